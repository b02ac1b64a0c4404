#include "VolumeSwitchSet.h"

namespace Fleetdeck {

VolumeSwitchSet::VolumeSwitchSet(Loomkit::CShadeFrame* pShade, QWidget* pParent)
    : CPlanEditorFrame(pShade, pParent, QStringLiteral("VolumeSwitchSet"))
{
}

} // namespace Fleetdeck
