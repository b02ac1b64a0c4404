// Styled check box. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CCheckBox). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QCheckBox>

namespace Loomkit {

class LOOMKIT_EXPORT CCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CCheckBox(QWidget* pParent = nullptr);
    explicit CCheckBox(const QString& strText, QWidget* pParent = nullptr);
};

} // namespace Loomkit
