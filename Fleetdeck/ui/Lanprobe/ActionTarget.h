// Where a dialog of one of the discovery panel's actions sends: the address
// (and discovery port) the panel decided for the action's serial
// (LanprobeFrame::targetOf: the operator's pick, or the one address that
// claims it), and the check the dialog runs right before each sending. The
// check answers false, the operator told why, when the serial's target
// moved since the decision (another address claimed it, it moved, its row
// left): then nothing is sent. GUI thread.
#pragma once
#include <Lanprobe/Lanprobe.h>

#include <functional>

namespace Fleetdeck {

struct SActionAt
{
    LANPROBE_ENDPOINT at{};
    std::function<bool()> fnStands;
};

} // namespace Fleetdeck
