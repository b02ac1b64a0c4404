/*
 * Specialises the common device registry for screen devices and hands out observed copies of them.
 * Lookups and creation go to the base class and are cast back to the screen type. When a device
 * goes online or offline, onOnlineChanged passes the event to the copies made for that device. The
 * copy list has its own mutex, shared by creation, destruction and delivery.
 */
#include "Datacourt/CScreenDeviceManager.h"

#include "Datacourt/CHologramDeviceManager.h"
#include "Datacourt/ScreenDeviceDelegate.h"

#include <Keel/CSingleton.h>

#include <algorithm>
#include <mutex>

namespace Datacourt {

// The observed copies handed out; a copy is kept alive here (and by a
// running delivery) until destroyDeviceCopy.
struct CScreenDeviceManager::SCopies
{
    std::mutex mutex;
    std::vector<std::shared_ptr<ScreenDeviceDelegate>> copies;
};

CScreenDeviceManager::CScreenDeviceManager()
    : CBaseDeviceManager("CScreenDeviceManager", DeviceCategory::ScreenDevice, "ScreenDevice"), m_pCopies(new SCopies)
{
}

CScreenDeviceManager::~CScreenDeviceManager() = default;

// The static cast checks nothing at run time, so the registry must hold only CScreenDevice
// objects, which is what makeDevice builds. A null result stays null.
std::shared_ptr<CScreenDevice> CScreenDeviceManager::findDeviceByID(int nId) const
{
    return std::static_pointer_cast<CScreenDevice>(findBaseByID(nId));
}

std::shared_ptr<CScreenDevice> CScreenDeviceManager::findDeviceByDevAccount(const std::string& strAccount) const
{
    return std::static_pointer_cast<CScreenDevice>(findBaseByAccount(strAccount));
}

std::shared_ptr<CScreenDevice> CScreenDeviceManager::findDeviceByDevIp(const std::string& strIp) const
{
    return std::static_pointer_cast<CScreenDevice>(findBaseByIp(strIp));
}

std::shared_ptr<CScreenDevice> CScreenDeviceManager::findDeviceByDevHandle(long lHandle) const
{
    return std::static_pointer_cast<CScreenDevice>(findBaseByHandle(lHandle));
}

std::shared_ptr<CScreenDevice> CScreenDeviceManager::createDevice(const std::string& strName, const DeviceParam& param)
{
    return std::static_pointer_cast<CScreenDevice>(createBase(strName, param));
}

// Returns null for an unknown id. The raw pointer is owned by the list and stays valid until
// destroyDeviceCopy, so the caller must not delete it.
ScreenDeviceDelegate* CScreenDeviceManager::createDeviceCopy(int nId)
{
    std::shared_ptr<CScreenDevice> pDevice = findDeviceByID(nId);
    if (!pDevice)
        return nullptr;
    auto pCopy = std::make_shared<ScreenDeviceDelegate>(std::move(pDevice));
    std::lock_guard<std::mutex> lock(m_pCopies->mutex);
    m_pCopies->copies.push_back(pCopy);
    return pCopy.get();
}

// Matches by address, so a null or already removed pointer erases nothing.
void CScreenDeviceManager::destroyDeviceCopy(ScreenDeviceDelegate* pCopy)
{
    std::lock_guard<std::mutex> lock(m_pCopies->mutex);
    auto& copies = m_pCopies->copies;
    copies.erase(std::remove_if(copies.begin(), copies.end(), [pCopy](const auto& p) { return p.get() == pCopy; }),
                 copies.end());
}

std::shared_ptr<CBaseDevice> CScreenDeviceManager::makeDevice(int nId, const DeviceParam& param) const
{
    return std::make_shared<CScreenDevice>(nId, param);
}

const CBaseDeviceManager* CScreenDeviceManager::otherRegistry() const
{
    return Keel::CSingleton<CHologramDeviceManager>::Instance();
}

void CScreenDeviceManager::onOnlineChanged(const std::shared_ptr<CBaseDevice>& pDevice, bool bOnline)
{
    // Copies are collected under the lock but notified after it is released, so an observer may
    // create or destroy copies without deadlocking. The shared references keep a copy alive if it
    // is destroyed meanwhile.
    std::vector<std::shared_ptr<ScreenDeviceDelegate>> targets;
    {
        std::lock_guard<std::mutex> lock(m_pCopies->mutex);
        for (const auto& pCopy : m_pCopies->copies)
            if (pCopy->getDevice() == pDevice)
                targets.push_back(pCopy);
    }
    CDeviceObserver::Param param;
    param.nDeviceId = pDevice->getID();
    param.nKind = bOnline ? CDeviceObserver::CameOnline : CDeviceObserver::WentOffline;
    for (const auto& pCopy : targets)
        pCopy->notifyChanged(param);
}

} // namespace Datacourt
