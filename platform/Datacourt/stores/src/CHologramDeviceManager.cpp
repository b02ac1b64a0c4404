/*
 * Gives the base device registry a hologram-typed face. Lookup and creation run in
 * CBaseDeviceManager, and the methods here cast the result to CHologramDevice. Those casts are
 * unchecked: they rely on makeDevice building that very type, so the two must change together.
 */
#include "Datacourt/CHologramDeviceManager.h"

#include "Datacourt/CScreenDeviceManager.h"

#include <Keel/CSingleton.h>

namespace Datacourt {

CHologramDeviceManager::CHologramDeviceManager()
    : CBaseDeviceManager("CHologramDeviceManager", DeviceCategory::HologramDevice, "HologramDevice")
{
}

CHologramDeviceManager::~CHologramDeviceManager() = default;

std::shared_ptr<CHologramDevice> CHologramDeviceManager::findDeviceByID(int nId) const
{
    // A null result from the base stays null through static_pointer_cast, here and in the other
    // lookups.
    return std::static_pointer_cast<CHologramDevice>(findBaseByID(nId));
}

std::shared_ptr<CHologramDevice> CHologramDeviceManager::findDeviceByDevAccount(const std::string& strAccount) const
{
    return std::static_pointer_cast<CHologramDevice>(findBaseByAccount(strAccount));
}

std::shared_ptr<CHologramDevice> CHologramDeviceManager::findDeviceByDevIp(const std::string& strIp) const
{
    return std::static_pointer_cast<CHologramDevice>(findBaseByIp(strIp));
}

std::shared_ptr<CHologramDevice> CHologramDeviceManager::findDeviceByDevHandle(long lHandle) const
{
    return std::static_pointer_cast<CHologramDevice>(findBaseByHandle(lHandle));
}

std::shared_ptr<CHologramDevice> CHologramDeviceManager::createDevice(const std::string& strName,
                                                                      const DeviceParam& param)
{
    return std::static_pointer_cast<CHologramDevice>(createBase(strName, param));
}

std::shared_ptr<CBaseDevice> CHologramDeviceManager::makeDevice(int nId, const DeviceParam& param) const
{
    return std::make_shared<CHologramDevice>(nId, param);
}

// The peer registry handed to the base class is the screen device manager's singleton instance.
const CBaseDeviceManager* CHologramDeviceManager::otherRegistry() const
{
    return Keel::CSingleton<CScreenDeviceManager>::Instance();
}

} // namespace Datacourt
