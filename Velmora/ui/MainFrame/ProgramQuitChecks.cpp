/*
 * Fills the main window's quit checks with functions that look up the data library's objects at
 * the moment of asking, not when the set is built.
 */
#include "ProgramQuitChecks.h"

#include <Datacourt/CUplinqPublicListener.h>
#include <Datacourt/UpgradePortManager.h>
#include <Keel/CSingleton.h>

namespace Velmora {

CVlmMainFrame::SQuitChecks ProgramQuitChecks()
{
    CVlmMainFrame::SQuitChecks checks;
    checks.isReleaseTransferActive = [] {
        // Without a listener instance the answer is "not running", and Instance() is not called.
        return Datacourt::CUplinqPublicListener::HasInstance() &&
            Datacourt::CUplinqPublicListener::Instance()->isTaskActive();
    };
    checks.isTerminalUpgrading = [] {
        return Keel::CSingleton<Datacourt::UpgradePortManager>::Instance()->isTerminalUpgrading();
    };
    checks.closeAllUpgradeListenerPorts = [] {
        Keel::CSingleton<Datacourt::UpgradePortManager>::Instance()->closeAllListenerPort();
    };
    return checks;
}

} // namespace Velmora
