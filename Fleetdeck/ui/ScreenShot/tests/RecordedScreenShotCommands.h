#pragma once
// Test helper: the process-wide screenshot service on recording hooks for
// the life of the object (every terminal exists; commands are recorded and
// taken unless refused), the registry's hooks again afterwards.
#include "ui/ScreenShot/CScreenShotObject.h"

#include <Datacourt/DatacourtError.h>

#include <atomic>
#include <mutex>
#include <vector>

class RecordedScreenShotCommands
{
public:
    RecordedScreenShotCommands()
    {
        Fleetdeck::SScreenShotHooks hooks = Fleetdeck::SScreenShotHooks::registry();
        hooks.hasTerminal = [](int) { return true; };
        hooks.sendCommand = [this](int idDevice, int) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ids.push_back(idDevice);
            if (m_bRefuse)
                Datacourt::SetLastError(Datacourt::ErrDeviceOffline);
            return !m_bRefuse;
        };
        Fleetdeck::CScreenShotObject::Instance()->setHooks(hooks);
    }
    ~RecordedScreenShotCommands()
    {
        Fleetdeck::CScreenShotObject::Instance()->setHooks(Fleetdeck::SScreenShotHooks::registry());
    }
    RecordedScreenShotCommands(const RecordedScreenShotCommands&) = delete;
    RecordedScreenShotCommands& operator=(const RecordedScreenShotCommands&) = delete;

    // Device ids of the commands sent so far, those handed to the service's
    // sender threads included.
    std::vector<int> ids()
    {
        Fleetdeck::CScreenShotObject::Instance()->waitForSentCommands();
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ids;
    }
    void setRefuse(bool bRefuse) { m_bRefuse = bRefuse; }

private:
    std::mutex m_mutex;
    std::vector<int> m_ids;
    std::atomic<bool> m_bRefuse{false};
};
