/*
 * Keeps one device's identity, parameters, reported state and login handle, and hands them out as
 * copies. Parameters, information, alarm and the deleted flag are read under the device's mutex,
 * while the handle is read without it. A handle of -1 means offline. Handle changes pass through
 * the owning registry while there is one, so that its handle index and observers keep up with the
 * device.
 */
#include "Datacourt/CBaseDevice.h"

#include "Datacourt/CBaseDeviceManager.h"

#include "DevicePrivate.h"

#include <QDateTime>

namespace Datacourt {

CBaseDevice::CBaseDevice(int nId, int nCategory, const DeviceParam& param) : m_pPrivate(new SPrivate)
{
    m_pPrivate->nId = nId;
    m_pPrivate->nCategory = nCategory;
    m_pPrivate->param = param;
}

CBaseDevice::~CBaseDevice() = default;

int CBaseDevice::getID() const
{
    return m_pPrivate->nId;
}

int CBaseDevice::getCategory() const
{
    return m_pPrivate->nCategory;
}

bool CBaseDevice::isOnline() const
{
    return m_pPrivate->lHandle.load() != -1;
}

long CBaseDevice::getLoginHandle() const
{
    return m_pPrivate->lHandle.load();
}

// The owner is fetched first and its lock released, because the registry locks its own mutex
// before the device's. A device without an owner changes its handle directly and nobody is
// notified.
void CBaseDevice::setLoginHandle(long lHandle)
{
    CBaseDeviceManager* pOwner = m_pPrivate->owner();
    if (pOwner)
        pOwner->applyLoginHandle(shared_from_this(), lHandle);
    else
        m_pPrivate->setHandle(lHandle);
}

void CBaseDevice::logout()
{
    setLoginHandle(-1);
}

std::string CBaseDevice::getOnlineTime() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    // isOnline() takes no lock, so it can be called with the mutex held. setHandle() changes
    // handle and time under this mutex, so an online device is not seen with the time of an
    // earlier login.
    return isOnline() ? m_pPrivate->strOnlineTime : std::string();
}

std::string CBaseDevice::getName() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->param.strName;
}

std::string CBaseDevice::getDevAccount() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->param.strDevAccount;
}

std::string CBaseDevice::getDevIp() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->param.strIp;
}

DeviceParam CBaseDevice::getDeviceParam() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->param;
}

std::string CBaseDevice::getAuthKey() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->param.eKeyKind == DeviceKeyKind::AuthCode ? m_pPrivate->param.strKey : std::string();
}

DeviceInfo CBaseDevice::getDeviceInfo() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->info;
}

DeviceAlarm CBaseDevice::getDeviceAlarm() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->alarm;
}

int CBaseDevice::getWorkState() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->param.nWorkState;
}

bool CBaseDevice::isDeleted() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->bDeleted;
}

bool CBaseDevice::SPrivate::setHandle(long lNewHandle)
{
    std::lock_guard<std::mutex> lock(mutex);
    const bool bWasOnline = lHandle.load() != -1;
    // Any negative handle is stored as -1, the one value the online tests compare with. Going from
    // -1 to 7 stamps the time and returns true; going from 7 to 9 keeps the old time and returns
    // false.
    lHandle.store(lNewHandle < 0 ? -1 : lNewHandle);
    const bool bOnline = lHandle.load() != -1;
    if (bOnline && !bWasOnline)
        strOnlineTime = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    return bOnline != bWasOnline;
}

CBaseDeviceManager* CBaseDevice::SPrivate::owner() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return pOwner;
}

} // namespace Datacourt
