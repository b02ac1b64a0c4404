/*
 * A progress bar that shows its text, centred.
 */
#include <Loomkit/CProgressBar.h>

namespace Loomkit {

CProgressBar::CProgressBar(QWidget* pParent) : QProgressBar(pParent)
{
    setTextVisible(true);
    setAlignment(Qt::AlignCenter);
}

} // namespace Loomkit
