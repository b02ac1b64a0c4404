#pragma once
#include "CVlmMainFrame.h"

namespace Velmora {

// What the running program's main window asks before quitting: the public
// listener's release transfers and the data library's terminal upgrades
// (UpgradePortManager, whose listener ports are closed when the operator
// quits during an upgrade). Any thread.
CVlmMainFrame::SQuitChecks ProgramQuitChecks();

} // namespace Velmora
