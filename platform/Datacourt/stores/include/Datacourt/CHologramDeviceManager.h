#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CBaseDeviceManager.h"
#include "Datacourt/CHologramDevice.h"

namespace Datacourt {

// Registry of the hologram devices (table "HologramDevice"). One per
// process (Keel::CSingleton); see CBaseDeviceManager for threads and storage.
class DATACOURT_EXPORT CHologramDeviceManager : public CBaseDeviceManager
{
public:
    CHologramDeviceManager();
    ~CHologramDeviceManager() override;

    // Null when no device matches.
    std::shared_ptr<CHologramDevice> findDeviceByID(int nId) const;
    std::shared_ptr<CHologramDevice> findDeviceByDevAccount(const std::string& strAccount) const;
    std::shared_ptr<CHologramDevice> findDeviceByDevIp(const std::string& strIp) const;
    std::shared_ptr<CHologramDevice> findDeviceByDevHandle(long lHandle) const;
    // GUI thread; null (with the last error) when refused.
    std::shared_ptr<CHologramDevice> createDevice(const std::string& strName, const DeviceParam& param);

protected:
    std::shared_ptr<CBaseDevice> makeDevice(int nId, const DeviceParam& param) const override;
    const CBaseDeviceManager* otherRegistry() const override;
};

} // namespace Datacourt
