#pragma once

#include <Datacourt/CHologramDeviceManager.h>
#include <Keel/CSingleton.h>

namespace Tapsuite {

// The process-wide hologram terminal registry the content pages share.
inline Datacourt::CHologramDeviceManager* registry()
{
    return Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance();
}

} // namespace Tapsuite
