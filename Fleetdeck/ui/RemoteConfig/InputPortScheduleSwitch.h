#pragma once
#include "CPlanEditorFrame.h"

namespace Fleetdeck {

// The input-source plan editor of the device page. GUI thread.
class InputPortScheduleSwitch : public CPlanEditorFrame
{
    Q_OBJECT
public:
    InputPortScheduleSwitch(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
};

} // namespace Fleetdeck
