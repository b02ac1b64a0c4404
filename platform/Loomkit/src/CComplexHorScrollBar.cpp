/*
 * Scroll bar turned horizontal, since QScrollBar starts out vertical.
 */
#include <Loomkit/CComplexHorScrollBar.h>

namespace Loomkit {

CComplexHorScrollBar::CComplexHorScrollBar(QWidget* pParent) : QScrollBar(pParent)
{
    setOrientation(Qt::Horizontal);
}

} // namespace Loomkit
