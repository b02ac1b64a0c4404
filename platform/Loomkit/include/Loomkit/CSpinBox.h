// Styled spin box. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CSpinBox). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QSpinBox>

namespace Loomkit {

class LOOMKIT_EXPORT CSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit CSpinBox(QWidget* pParent = nullptr);
};

} // namespace Loomkit
