/*
 * Binds the screenshot service's hooks to the data library. The lambdas capture nothing and look
 * up the registries on each call, so a kept copy of the hooks still sees the current terminals and
 * port settings.
 */
#include "ScreenShotHooks.h"

#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>

#include <chrono>

namespace Fleetdeck {

SScreenShotHooks SScreenShotHooks::registry()
{
    SScreenShotHooks hooks;
    hooks.hasTerminal = [](int idDevice) {
        if (Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(idDevice))
            return true;
        KEEL_LOG_ERROR("Screenshot of terminal %d not asked for: no such terminal.", idDevice);
        Datacourt::SetLastError(Datacourt::ErrDeviceNotFound);
        return false;
    };
    hooks.sendCommand = [](int idDevice, int iIndex) {
        // Looked up again: a command on a sender thread runs after the hasTerminal check, and the
        // terminal may have left the registry in between.
        const auto pDevice = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance()->findDeviceByID(idDevice);
        if (!pDevice) {
            Datacourt::SetLastError(Datacourt::ErrDeviceNotFound);
            return false;
        }
        const auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
        // With enableMap set the terminal is given externSchedulePort, otherwise schedulePort;
        // both are read anew for each command.
        const int iPort = pPorts->enableMap ? pPorts->externSchedulePort : pPorts->schedulePort;
        return pDevice->doScreenShotCommand(iIndex, iPort);
    };
    hooks.clockMs = [] {
        return qint64(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
    return hooks;
}

} // namespace Fleetdeck
