/*
 * A frameless scroll area that replaces both of Qt's scroll bars with the toolkit's own and takes
 * ownership of them.
 */
#include <Loomkit/CScrollArea.h>
#include <Loomkit/CComplexHorScrollBar.h>
#include <Loomkit/CComplexVerScrollBar.h>

namespace Loomkit {

CScrollArea::CScrollArea(QWidget* pParent) : QScrollArea(pParent)
{
    setVerticalScrollBar(new CComplexVerScrollBar(this));
    setHorizontalScrollBar(new CComplexHorScrollBar(this));
    setFrameShape(QFrame::NoFrame);
}

} // namespace Loomkit
