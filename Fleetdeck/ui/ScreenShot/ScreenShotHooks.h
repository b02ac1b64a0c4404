#pragma once
#include <QtGlobal>

#include <functional>

namespace Fleetdeck {

// What the screenshot service needs of the world outside it: whether a
// terminal exists, the screenshot command itself, and a monotonic clock.
// registry() answers the data library's screen-terminal registry, the port
// configuration's (mapped) schedule port and the steady clock; tests give
// their own. The functions are called on the requesting thread (terminal;
// the command too when the request waits for it), on the service's sender
// threads (the command of a request that does not wait) and on the service
// thread (clock).
struct SScreenShotHooks
{
    // True when a terminal has the id; false sets the thread's last error.
    std::function<bool(int idDevice)> hasTerminal;
    // Sends the command with the request index; true when the terminal took
    // it, false with the thread's last error set.
    std::function<bool(int idDevice, int iIndex)> sendCommand;
    // Milliseconds of a clock that never goes back.
    std::function<qint64()> clockMs;

    static SScreenShotHooks registry();
};

} // namespace Fleetdeck
