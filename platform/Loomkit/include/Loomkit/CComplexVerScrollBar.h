// Styled vertical scroll bar with step arrows. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CComplexVerScrollBar). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QScrollBar>

namespace Loomkit {

class LOOMKIT_EXPORT CComplexVerScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CComplexVerScrollBar(QWidget* pParent = nullptr);
};

} // namespace Loomkit
