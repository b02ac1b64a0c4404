#pragma once

#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>

namespace Dispatchly {

// The process-wide screen terminal registry the release pages read.
inline Datacourt::CScreenDeviceManager* screens()
{
    return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
}

} // namespace Dispatchly
