// Styled time editor. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CTimeEdit). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QTimeEdit>

namespace Loomkit {

class LOOMKIT_EXPORT CTimeEdit : public QTimeEdit
{
    Q_OBJECT
public:
    explicit CTimeEdit(QWidget* pParent = nullptr);
};

} // namespace Loomkit
