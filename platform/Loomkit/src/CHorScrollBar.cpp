/*
 * A scroll bar that is set to horizontal on construction.
 */
#include <Loomkit/CHorScrollBar.h>

namespace Loomkit {

CHorScrollBar::CHorScrollBar(QWidget* pParent) : QScrollBar(pParent)
{
    setOrientation(Qt::Horizontal);
}

} // namespace Loomkit
