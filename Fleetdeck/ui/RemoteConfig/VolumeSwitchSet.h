#pragma once
#include "CPlanEditorFrame.h"

namespace Fleetdeck {

// The volume plan editor of the device page. GUI thread.
class VolumeSwitchSet : public CPlanEditorFrame
{
    Q_OBJECT
public:
    VolumeSwitchSet(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
};

} // namespace Fleetdeck
