#pragma once
#include <QString>

namespace Velmora {

// The program's restart of itself after a port reconfiguration.
//
// The main window checks that the program file can be started again
// (CanRestart) and, when it can, requests the restart and quits the event
// loop; the entry point then shuts everything down in order and, as its very
// last step, starts the new instance (StartNewInstance). The new instance is
// marked by VELMORA_RESTARTED in its environment, so its single-instance test
// waits for this process to end instead of refusing to start.
// GUI thread only.
namespace ProgramRestart {

// True when the program file exists and may be executed; otherwise false
// with the reason in pReason (when given).
bool CanRestart(QString* pReason = nullptr);

void Request();
bool IsRequested();

// Starts the program file again, detached, in the current working folder;
// false (and logged) when it cannot be started.
bool StartNewInstance();

} // namespace ProgramRestart

} // namespace Velmora
