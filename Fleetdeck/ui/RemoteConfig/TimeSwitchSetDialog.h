#pragma once
#include "CPlanEditorFrame.h"

namespace Fleetdeck {

// The power on/off plan editor of the device page. GUI thread.
class TimeSwitchSetDialog : public CPlanEditorFrame
{
    Q_OBJECT
public:
    TimeSwitchSetDialog(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
};

} // namespace Fleetdeck
