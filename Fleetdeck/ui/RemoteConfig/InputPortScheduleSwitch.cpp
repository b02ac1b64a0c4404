#include "InputPortScheduleSwitch.h"

namespace Fleetdeck {

InputPortScheduleSwitch::InputPortScheduleSwitch(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CPlanEditorFrame(pShade, pParent, QStringLiteral("InputPortScheduleSwitch"))
{
}

} // namespace Fleetdeck
