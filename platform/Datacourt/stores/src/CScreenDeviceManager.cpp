/*
 * Keeps the registry of screen devices on top of the base manager, which does the lookups and
 * creation. When a device goes online or offline, the observed copies of it are notified; coming
 * online also starts a read of the terminal's information on a thread pool. The result returns
 * through a queued call to the GUI thread and is merged only if the device still exists under the
 * same login handle. Login and logout go straight to the shared login table.
 */
#include "Datacourt/CScreenDeviceManager.h"

#include "Datacourt/CHologramDeviceManager.h"
#include "Datacourt/ScreenDeviceDelegate.h"

#include "CDeviceLoginTable.h"

#include <Keel/CSingleton.h>

#include <QObject>
#include <QThreadPool>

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

// The device-information reads in flight: they run on the pool and hand
// their result to the GUI thread through the context, made there on first
// use; both go before the registry does.
struct CScreenDeviceManager::SInformationReads
{
    QThreadPool pool;
    std::unique_ptr<QObject> pContext;

    ~SInformationReads()
    {
        // Jobs use the context through a raw pointer, so they must end before it is destroyed.
        // Destroying it then discards results that are still queued, whose code would otherwise
        // run on a manager that is gone.
        pool.waitForDone();
        pContext.reset();
    }
};

CScreenDeviceManager::CScreenDeviceManager()
    : CBaseDeviceManager("CScreenDeviceManager", DeviceCategory::ScreenDevice, "ScreenDevice"), m_pCopies(new SCopies),
      m_pInformationReads(new SInformationReads)
{
}

CScreenDeviceManager::~CScreenDeviceManager() = default;

std::shared_ptr<CScreenDevice> CScreenDeviceManager::findDeviceByID(int nId) const
{
    // The unchecked cast, here and in the lookups below, relies on this registry holding only the
    // type that makeDevice builds. A null result stays null.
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

bool CScreenDeviceManager::loginDevice(long& lLoginHandle, const LoginParam& param, Keel::Error::ErrorCode& error)
{
    return CDeviceLoginTable::instance().login(lLoginHandle, param, error);
}

bool CScreenDeviceManager::logoutDevice(long lLoginHandle, Keel::Error::ErrorCode& error)
{
    return CDeviceLoginTable::instance().logout(lLoginHandle, error);
}

// Returns null for an unknown id. The returned pointer is owned by the list: the caller must not
// delete it, and must hand it to destroyDeviceCopy when done.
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

void CScreenDeviceManager::destroyDeviceCopy(ScreenDeviceDelegate* pCopy)
{
    std::lock_guard<std::mutex> lock(m_pCopies->mutex);
    auto& copies = m_pCopies->copies;
    // Compares addresses only, so a null or already removed pointer erases nothing. A delivery in
    // progress holds its own reference, so the object can outlive this call for a moment.
    copies.erase(std::remove_if(copies.begin(), copies.end(), [pCopy](const auto& p) { return p.get() == pCopy; }),
                 copies.end());
}

void CScreenDeviceManager::onStopping()
{
    // Blocks until the started reads have returned, so it can take as long as a terminal command
    // still waiting for its answer.
    m_pInformationReads->pool.waitForDone();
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
    // The matching copies are collected under the lock and notified after its release. An observer
    // may therefore create or destroy a copy from its callback without deadlocking on this mutex.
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
    // Runs after the notification, so observers hear that the device is online before its
    // information has been refreshed.
    if (bOnline)
        readInformation(std::static_pointer_cast<CScreenDevice>(pDevice));
}

void CScreenDeviceManager::readInformation(const std::shared_ptr<CScreenDevice>& pDevice)
{
    SInformationReads& reads = *m_pInformationReads;
    // A QObject belongs to the thread that makes it, and queued results run in that thread. The
    // first call must therefore come from the GUI thread.
    if (!reads.pContext)
        reads.pContext = std::make_unique<QObject>();
    QObject* pContext = reads.pContext.get();
    // The job keeps no reference to the device: a deleted device goes at once.
    const int nId = pDevice->getID();
    // Taken now so that the result can later be tied to this login and no other.
    const long lHandle = pDevice->getLoginHandle();
    reads.pool.start([this, pContext, nId, lHandle] {
        DeviceInfo read;
        // A failed read queues nothing, and the device keeps the information it had.
        if (!CScreenDevice::readDeviceInformation(lHandle, read))
            return;
        QMetaObject::invokeMethod(
            pContext,
            [this, nId, lHandle, read] {
                // A terminal that went offline or came back meanwhile has its own read.
                const std::shared_ptr<CScreenDevice> pDevice = findDeviceByID(nId);
                // For example, a read started under handle 7 is dropped if the device now has
                // handle 9, or is no longer registered.
                if (!pDevice || pDevice->getLoginHandle() != lHandle)
                    return;
                // Starts from the current info and overwrites just the six fields a read fills, so
                // changes made to the other fields while the read ran are kept.
                DeviceInfo info = pDevice->getDeviceInfo();
                info.strHardwareVersion = read.strHardwareVersion;
                info.strSystemVersion = read.strSystemVersion;
                info.nScreenWidth = read.nScreenWidth;
                info.nScreenHeight = read.nScreenHeight;
                info.nInstallType = read.nInstallType;
                info.bInformationRead = read.bInformationRead;
                updateDeviceInfo(nId, info);
            },
            Qt::QueuedConnection);
    });
}

} // namespace Datacourt
