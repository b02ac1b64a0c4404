#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDevice.h"

namespace Datacourt {

// A screen terminal of CScreenDeviceManager (see CBaseDevice for the rules).
class DATACOURT_EXPORT CScreenDevice : public CBaseDevice
{
public:
    CScreenDevice(int nId, const DeviceParam& param);
    ~CScreenDevice() override;

    // 1 horizontal, 2 vertical screen, as the terminal reported it.
    int getScreenIntallType() const;
};

} // namespace Datacourt
