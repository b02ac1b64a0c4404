#pragma once

#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>

namespace Fleetdeck {

// The process-wide screen terminal registry the device pages share.
inline Datacourt::CScreenDeviceManager* screens()
{
    return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
}

// Size of the background work group that runs the pages' terminal calls.
constexpr int kWorkers = 8;

} // namespace Fleetdeck
