// Styled date-time editor with a calendar pop-up. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CDateTimeEdit). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QDateTimeEdit>

namespace Loomkit {

class LOOMKIT_EXPORT CDateTimeEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit CDateTimeEdit(QWidget* pParent = nullptr);
};

} // namespace Loomkit
