/*
 * Scroll bar set vertical explicitly, matching QScrollBar's own default.
 */
#include <Loomkit/CComplexVerScrollBar.h>

namespace Loomkit {

CComplexVerScrollBar::CComplexVerScrollBar(QWidget* pParent) : QScrollBar(pParent)
{
    setOrientation(Qt::Vertical);
}

} // namespace Loomkit
