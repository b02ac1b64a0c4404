// Styled slim vertical scroll bar. Behaves as its Qt base; its look comes from the
// toolkit's style sheet (selector Loomkit--CVerScrollBar). GUI thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QScrollBar>

namespace Loomkit {

class LOOMKIT_EXPORT CVerScrollBar : public QScrollBar
{
    Q_OBJECT
public:
    explicit CVerScrollBar(QWidget* pParent = nullptr);
};

} // namespace Loomkit
