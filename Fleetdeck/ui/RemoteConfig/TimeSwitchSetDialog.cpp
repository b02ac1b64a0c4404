#include "TimeSwitchSetDialog.h"

namespace Fleetdeck {

TimeSwitchSetDialog::TimeSwitchSetDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CPlanEditorFrame(pShade, pParent, QStringLiteral("TimeSwitchSetDialog"))
{
}

} // namespace Fleetdeck
