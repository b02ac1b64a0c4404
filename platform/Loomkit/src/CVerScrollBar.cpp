/*
 * A QScrollBar that is set to vertical at construction.
 */
#include <Loomkit/CVerScrollBar.h>

namespace Loomkit {

CVerScrollBar::CVerScrollBar(QWidget* pParent) : QScrollBar(pParent)
{
    setOrientation(Qt::Vertical);
}

} // namespace Loomkit
