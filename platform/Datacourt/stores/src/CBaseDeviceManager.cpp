/*
 * Owns the devices of one category, keeps them in step with a database table and finds them by id,
 * account, address or login handle. The list is changed on the GUI thread under a unique lock,
 * while lookups take a shared lock and may come from other threads. A change updates the list and
 * its indexes, then the store and, if needed, the published key snapshot, and finally the
 * observers, who are called with the registry lock released. Creating a device needs a started
 * registry; starting first empties it and then loads the table.
 */
#include "Datacourt/CBaseDeviceManager.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/DeviceManagerEvent.h"
#include "Datacourt/ScreenDeviceEvent.h"

#include "DatabaseSchema.h"
#include "DcLog.h"
#include "DevicePrivate.h"
#include "DeviceStore.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <unordered_set>

namespace Datacourt {

namespace {

// Without an application object there is no GUI thread to compare with, so every thread passes.
bool onGuiThread()
{
    QCoreApplication* pApp = QCoreApplication::instance();
    return !pApp || QThread::currentThread() == pApp->thread();
}

// A key of another kind, or an empty one, counts as no code.
bool hasAuthCode(const DeviceParam& param)
{
    return param.eKeyKind == DeviceKeyKind::AuthCode && !param.strKey.empty();
}

// The authentication codes of a registry at one moment; never changed once published.
struct SKeySnapshot
{
    std::unordered_map<std::string, std::string> byAccount; // the first device of each account, when it has a code
    std::unordered_set<std::string> coded;                  // accounts of every device with a code
};

} // namespace

// The indexes are keyed by values held in the devices, so changing an account, address or handle
// means moving its index entry under the same unique lock.
struct CBaseDeviceManager::SPrivate
{
    explicit SPrivate(const char* szTable) : store(szTable) { }

    // Guards the list, the indexes and nNextId; taken before a device's own mutex.
    mutable std::shared_mutex mutex;
    std::vector<std::shared_ptr<CBaseDevice>> devices; // registry order
    std::unordered_map<int, std::shared_ptr<CBaseDevice>> byId;
    std::unordered_map<std::string, std::shared_ptr<CBaseDevice>> byAccount; // non-empty accounts
    std::unordered_map<long, std::shared_ptr<CBaseDevice>> byHandle;         // online devices
    // Non-empty addresses; each list in registry order, so that its first
    // device is the one a scan of the registry would find.
    std::unordered_map<std::string, std::vector<std::shared_ptr<CBaseDevice>>> byIp;
    int nNextId = 1;
    // Replaced whole by the GUI thread; keysMutex guards only the pointer.
    mutable std::mutex keysMutex;
    std::shared_ptr<const SKeySnapshot> pKeys = std::make_shared<const SKeySnapshot>();
    CDeviceStore store; // GUI thread only
    // Target of the calls handed to the GUI thread; they die with the registry.
    QObject context;

    // Finds the device by a scan of the list. The result is the row number given to observers and
    // holds only until the list next changes.
    int rowOf(const CBaseDevice* pDevice) const
    {
        for (size_t i = 0; i < devices.size(); ++i)
            if (devices[i].get() == pDevice)
                return static_cast<int>(i);
        return -1;
    }
    template<class Key>
    static std::shared_ptr<CBaseDevice> lookUp(const std::unordered_map<Key, std::shared_ptr<CBaseDevice>>& index,
                                               const Key& key)
    {
        const auto it = index.find(key);
        return it == index.end() ? nullptr : it->second;
    }
    // The entry goes only if it belongs to this device. Loaded rows may share an account, with the
    // index naming the first; removing the second must leave that entry alone.
    template<class Key>
    static void unindex(std::unordered_map<Key, std::shared_ptr<CBaseDevice>>& index, const Key& key,
                        const CBaseDevice* pDevice)
    {
        const auto it = index.find(key);
        if (it != index.end() && it->second.get() == pDevice)
            index.erase(it);
    }
    // Under the unique lock; the device is listed. A device appended to the
    // registry goes last; a readdressed one takes its place by registry order.
    void indexAddress(const std::shared_ptr<CBaseDevice>& pDevice, const std::string& strIp, bool bAppended)
    {
        if (strIp.empty())
            return;
        auto& list = byIp[strIp];
        auto it = list.end();
        // An appended device has the highest row, so the end of the list is its place. Otherwise
        // the device goes before the first one with a higher row: with rows 0 and 5 listed, row 3
        // lands between them.
        if (!bAppended) {
            const int nRow = rowOf(pDevice.get());
            it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return rowOf(p.get()) > nRow; });
        }
        list.insert(it, pDevice);
    }
    void unindexAddress(const std::string& strIp, const CBaseDevice* pDevice)
    {
        const auto it = byIp.find(strIp);
        if (it == byIp.end())
            return;
        auto& list = it->second;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == pDevice; }),
                   list.end());
        // No empty list stays in the index, as findBaseByIp() takes the front of whatever list it
        // finds.
        if (list.empty())
            byIp.erase(it);
    }
    // Under the unique lock.
    void add(const std::shared_ptr<CBaseDevice>& pDevice)
    {
        // The getters used here lock the device's mutex, so the caller must not hold it. The order
        // matches the rule of registry first, device second.
        devices.push_back(pDevice);
        byId.emplace(pDevice->getID(), pDevice);
        const std::string strAccount = pDevice->getDevAccount();
        if (!strAccount.empty())
            byAccount.emplace(strAccount, pDevice); // the first of equal accounts is found
        indexAddress(pDevice, pDevice->getDevIp(), true);
    }
    // Takes the device out of the list and the indexes under the caller's unique lock. Owner,
    // deleted flag, store and observers are left to the caller, because stopping and deleting
    // treat them differently.
    void remove(int nRow)
    {
        // This copy keeps the device alive after its list entry is erased, since its values are
        // still needed as index keys.
        const std::shared_ptr<CBaseDevice> pDevice = devices[static_cast<size_t>(nRow)];
        unindexAddress(pDevice->getDevIp(), pDevice.get());
        devices.erase(devices.begin() + nRow);
        byId.erase(pDevice->getID());
        unindex(byAccount, pDevice->getDevAccount(), pDevice.get());
        unindex(byHandle, pDevice->getLoginHandle(), pDevice.get());
    }
};

CBaseDeviceManager::CBaseDeviceManager(const char* szName, int nCategory, const char* szTable)
    : CManagerShell(szName), m_nCategory(nCategory), m_pPrivate(new SPrivate(szTable))
{
}

CBaseDeviceManager::~CBaseDeviceManager()
{
    // Others may still hold these devices. With the owner cleared, a later setLoginHandle()
    // changes the device alone instead of calling into a registry that is gone.
    for (const auto& pDevice : m_pPrivate->devices) {
        std::lock_guard<std::mutex> lock(pDevice->m_pPrivate->mutex);
        pDevice->m_pPrivate->pOwner = nullptr;
    }
}

// Maps a number to one of the two device categories; anything else, including the value for all
// devices, becomes NoneDevice.
int CBaseDeviceManager::convertDeviceType(int nDeviceType)
{
    switch (nDeviceType) {
    case DeviceCategory::ScreenDevice: return DeviceCategory::ScreenDevice;
    case DeviceCategory::HologramDevice: return DeviceCategory::HologramDevice;
    default: return DeviceCategory::NoneDevice;
    }
}

bool CBaseDeviceManager::initManager()
{
    if (!onGuiThread())
        return failWith(ErrWrongThread, QStringLiteral("devices: start refused off the GUI thread"));
    qRegisterMetaType<DeviceParam>("Datacourt::DeviceParam");
    qRegisterMetaType<DeviceManagerEvent>("Datacourt::DeviceManagerEvent");
    qRegisterMetaType<ScreenDeviceEvent>("Datacourt::ScreenDeviceEvent");
    // Queued calls run in the thread their target object lives in, so the context has to belong to
    // the GUI thread for applyLoginHandle() to hand work over.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        m_pPrivate->context.moveToThread(pApp->thread());
    // A repeated start begins from an empty list, so no row is loaded twice. If the store then
    // fails to open, the registry stays empty.
    unInitManager();
    std::vector<std::pair<int, DeviceParam>> rows;
    if (!m_pPrivate->store.open(rows))
        return false;
    for (const auto& row : rows) {
        std::shared_ptr<CBaseDevice> pDevice = makeDevice(row.first, row.second);
        pDevice->m_pPrivate->pOwner = this;
        {
            std::unique_lock<std::shared_mutex> lock(m_pPrivate->mutex);
            m_pPrivate->add(pDevice);
            // The next id ends up one above the highest loaded id, whatever the row order: ids 4,
            // 9 and 2 give 10.
            m_pPrivate->nNextId = std::max(m_pPrivate->nNextId, row.first + 1);
        }
        const int nRow = static_cast<int>(m_pPrivate->devices.size()) - 1;
        // The lock is released before observers are called, because they may look devices up and
        // the shared mutex cannot be taken again by the thread holding it.
        NotifyObservers([&](CDeviceManagerObserver* p) { p->onDeviceInserted(nRow, pDevice); });
    }
    // One snapshot after the loop covers all loaded devices and is ready before the manager
    // starts.
    publishKeys();
    logInfo(QStringLiteral("devices: %1 loaded %2 devices").arg(m_pPrivate->store.table()).arg(rows.size()));
    return startManager();
}

// Empties the registry without deleting anything from the table. The stopping hook runs while the
// devices are still listed, and pending store work is flushed before the store closes.
bool CBaseDeviceManager::unInitManager()
{
    if (!onGuiThread())
        return failWith(ErrWrongThread, QStringLiteral("devices: stop refused off the GUI thread"));
    onStopping();
    m_pPrivate->store.flush();
    m_pPrivate->store.close();
    for (;;) {
        std::shared_ptr<CBaseDevice> pDevice;
        {
            std::unique_lock<std::shared_mutex> lock(m_pPrivate->mutex);
            if (m_pPrivate->devices.empty())
                break;
            // Removal from the back leaves the other rows where they are, so each row number
            // reported to observers is right at that moment.
            pDevice = m_pPrivate->devices.back();
            m_pPrivate->remove(static_cast<int>(m_pPrivate->devices.size()) - 1);
        }
        {
            std::lock_guard<std::mutex> lock(pDevice->m_pPrivate->mutex);
            // Only the owner is cleared. The deleted flag stays as it was, so a holder can tell a
            // stopped registry from a deleted device.
            pDevice->m_pPrivate->pOwner = nullptr;
        }
        const int nRow = static_cast<int>(m_pPrivate->devices.size());
        NotifyObservers([&](CDeviceManagerObserver* p) { p->onDeviceRemoved(nRow, pDevice->getID()); });
    }
    m_pPrivate->nNextId = 1;
    publishKeys();
    return stopManager();
}

// Adds to the vector without clearing it, which lets getAllDevices() collect two registries into
// one result.
void CBaseDeviceManager::appendDevices(std::vector<std::shared_ptr<CBaseDevice>>& vecOut) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->mutex);
    vecOut.insert(vecOut.end(), m_pPrivate->devices.begin(), m_pPrivate->devices.end());
}

// Screens come before holograms whichever registry is asked, and a category outside the known ones
// gives an empty list. For all devices the registries are locked one after the other, so the
// result is not a single moment of both.
void CBaseDeviceManager::getAllDevices(std::vector<std::shared_ptr<CBaseDevice>>& vecOut, int nCategory) const
{
    vecOut.clear();
    const CBaseDeviceManager* pScreens = m_nCategory == DeviceCategory::ScreenDevice ? this : otherRegistry();
    const CBaseDeviceManager* pHolograms = m_nCategory == DeviceCategory::HologramDevice ? this : otherRegistry();
    if (nCategory == DeviceCategory::ScreenDevice || nCategory == DeviceCategory::AllDevice)
        pScreens->appendDevices(vecOut);
    if (nCategory == DeviceCategory::HologramDevice || nCategory == DeviceCategory::AllDevice)
        pHolograms->appendDevices(vecOut);
}

std::string CBaseDeviceManager::authKeyOfAccount(const std::string& strAccount) const
{
    std::shared_ptr<const SKeySnapshot> pKeys;
    {
        // The lock covers only the copy of the pointer. The search runs on a snapshot that no
        // longer changes and that this copy keeps alive, without waiting for the registry's mutex.
        std::lock_guard<std::mutex> lock(m_pPrivate->keysMutex);
        pKeys = m_pPrivate->pKeys;
    }
    const auto it = pKeys->byAccount.find(strAccount);
    return it == pKeys->byAccount.end() ? std::string() : it->second;
}

// Rebuilds the snapshot when the change can alter it, and must run after the list has changed. The
// coded accounts matter even for a device without a code: if it is the first of an account whose
// second device has one, deleting it makes the second first and its code becomes the answer.
void CBaseDeviceManager::publishKeysIfTouched(const DeviceParam& before, const DeviceParam& after)
{
    std::shared_ptr<const SKeySnapshot> pKeys;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->keysMutex);
        pKeys = m_pPrivate->pKeys;
    }
    const bool bTouched = hasAuthCode(before) || hasAuthCode(after) || pKeys->coded.count(before.strDevAccount) ||
        pKeys->coded.count(after.strDevAccount);
    if (bTouched)
        publishKeys();
}

void CBaseDeviceManager::publishKeys()
{
    // Only the GUI thread changes the list, so it reads it here without the lock.
    auto pKeys = std::make_shared<SKeySnapshot>();
    std::unordered_set<std::string> seen;
    for (const auto& pDevice : m_pPrivate->devices) {
        const DeviceParam param = pDevice->getDeviceParam();
        if (param.strDevAccount.empty())
            continue; // no terminal proves itself without an account
        // The account is marked as seen before the code is checked, so a first device without a
        // code hides the codes of later devices with the same account.
        const bool bFirst = seen.insert(param.strDevAccount).second;
        if (!hasAuthCode(param))
            continue;
        pKeys->coded.insert(param.strDevAccount);
        if (bFirst)
            pKeys->byAccount.emplace(param.strDevAccount, param.strKey);
    }
    // Only the pointer is exchanged under the lock. Readers that already took the old snapshot
    // finish with it.
    std::lock_guard<std::mutex> lock(m_pPrivate->keysMutex);
    m_pPrivate->pKeys = std::move(pKeys);
}

int CBaseDeviceManager::deviceCount(int nCategory) const
{
    std::vector<std::shared_ptr<CBaseDevice>> devices;
    getAllDevices(devices, nCategory);
    return static_cast<int>(devices.size());
}

std::shared_ptr<CBaseDevice> CBaseDeviceManager::findBaseByID(int nId) const
{
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->mutex);
    return SPrivate::lookUp(m_pPrivate->byId, nId);
}

std::shared_ptr<CBaseDevice> CBaseDeviceManager::findBaseByAccount(const std::string& strAccount) const
{
    // Empty accounts are not indexed and never match, which is why createBase() and modifyDevice()
    // accept several devices without an account.
    if (strAccount.empty())
        return nullptr;
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->mutex);
    return SPrivate::lookUp(m_pPrivate->byAccount, strAccount);
}

std::shared_ptr<CBaseDevice> CBaseDeviceManager::findBaseByIp(const std::string& strIp) const
{
    if (strIp.empty())
        return nullptr;
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->mutex);
    const auto it = m_pPrivate->byIp.find(strIp);
    // The front is the earliest device in registry order with this address.
    return it == m_pPrivate->byIp.end() ? nullptr : it->second.front();
}

std::shared_ptr<CBaseDevice> CBaseDeviceManager::findBaseByHandle(long lHandle) const
{
    // Negative handles mean offline and are not indexed, so asking for -1 does not return some
    // offline device.
    if (lHandle < 0)
        return nullptr;
    std::shared_lock<std::shared_mutex> lock(m_pPrivate->mutex);
    return SPrivate::lookUp(m_pPrivate->byHandle, lHandle);
}

// Refuses with null off the GUI thread, while stopped, for an empty name or for a taken account.
// Otherwise the device gets the next id and goes to the end of the list.
std::shared_ptr<CBaseDevice> CBaseDeviceManager::createBase(const std::string& strName, const DeviceParam& param)
{
    if (!onGuiThread()) {
        failWith(ErrWrongThread, QStringLiteral("devices: create refused off the GUI thread"));
        return nullptr;
    }
    if (!isManagerStarted()) {
        failWith(ErrNotInitialised, QStringLiteral("devices: create while the registry is stopped"));
        return nullptr;
    }
    if (strName.empty()) {
        failWith(ErrInvalidArgument, QStringLiteral("devices: create refused: empty name"));
        return nullptr;
    }
    // Checking before taking the unique lock is enough, because the list changes only on this
    // thread and nothing can take the account in between.
    if (findBaseByAccount(param.strDevAccount)) {
        failWith(ErrDeviceExists,
                 QStringLiteral("devices: create refused: account %1 is taken")
                     .arg(QString::fromStdString(param.strDevAccount)));
        return nullptr;
    }
    DeviceParam stored = param;
    // The name argument and the registry's own category replace whatever the parameters carry.
    stored.strName = strName;
    stored.nCategory = m_nCategory;
    std::shared_ptr<CBaseDevice> pDevice;
    int nRow = 0;
    {
        std::unique_lock<std::shared_mutex> lock(m_pPrivate->mutex);
        pDevice = makeDevice(m_pPrivate->nNextId++, stored);
        pDevice->m_pPrivate->pOwner = this;
        m_pPrivate->add(pDevice);
        nRow = static_cast<int>(m_pPrivate->devices.size()) - 1;
    }
    m_pPrivate->store.put(pDevice);
    // There is no earlier state to compare, so the new parameters serve as both.
    publishKeysIfTouched(stored, stored);
    NotifyObservers([&](CDeviceManagerObserver* p) { p->onDeviceInserted(nRow, pDevice); });
    return pDevice;
}

// Takes the device out of the registry first and marks it afterwards. Code still holding it can go
// on reading it and sees isDeleted() return true.
bool CBaseDeviceManager::deleteDevice(int nId)
{
    if (!onGuiThread())
        return failWith(ErrWrongThread, QStringLiteral("devices: delete refused off the GUI thread"));
    std::shared_ptr<CBaseDevice> pDevice;
    int nRow = -1;
    {
        std::unique_lock<std::shared_mutex> lock(m_pPrivate->mutex);
        pDevice = SPrivate::lookUp(m_pPrivate->byId, nId);
        // The row is read before the removal, because observers need the position the device had.
        nRow = pDevice ? m_pPrivate->rowOf(pDevice.get()) : -1;
        if (nRow < 0)
            return failWith(ErrDeviceNotFound, QStringLiteral("devices: delete of unknown device %1").arg(nId));
        m_pPrivate->remove(nRow);
    }
    {
        std::lock_guard<std::mutex> lock(pDevice->m_pPrivate->mutex);
        pDevice->m_pPrivate->bDeleted = true;
        pDevice->m_pPrivate->pOwner = nullptr;
    }
    m_pPrivate->store.remove(nId);
    // The publishing comes after the removal, so that the rebuilt snapshot no longer counts this
    // device.
    const DeviceParam gone = pDevice->getDeviceParam();
    publishKeysIfTouched(gone, gone);
    NotifyObservers([&](CDeviceManagerObserver* p) { p->onDeviceRemoved(nRow, nId); });
    return true;
}

// Replaces a device's parameters. An operator's change must have a name and may set key and port;
// any other change keeps the stored key, key kind and port, and an empty name keeps the old one.
// The remaining fields, work state included, are taken as passed, so values a caller leaves at
// their defaults overwrite the stored ones.
bool CBaseDeviceManager::modifyDevice(int nId, const DeviceParam& param, bool bByOperator)
{
    if (!onGuiThread())
        return failWith(ErrWrongThread, QStringLiteral("devices: modify refused off the GUI thread"));
    const std::shared_ptr<CBaseDevice> pDevice = findBaseByID(nId);
    if (!pDevice)
        return failWith(ErrDeviceNotFound, QStringLiteral("devices: modify of unknown device %1").arg(nId));
    if (bByOperator && param.strName.empty())
        return failWith(ErrInvalidArgument, QStringLiteral("devices: modify of %1 refused: empty name").arg(nId));
    const std::shared_ptr<CBaseDevice> pOther = findBaseByAccount(param.strDevAccount);
    // Finding the device itself is no conflict; that is the usual case when the account stays the
    // same.
    if (pOther && pOther != pDevice)
        return failWith(ErrDeviceExists,
                        QStringLiteral("devices: modify of %1 refused: account %2 is taken")
                            .arg(nId)
                            .arg(QString::fromStdString(param.strDevAccount)));
    DeviceParam before;
    DeviceParam after;
    {
        std::unique_lock<std::shared_mutex> registryLock(m_pPrivate->mutex);
        // Registry first, then device, as everywhere. With this mutex held the device's locking
        // getters cannot be called, so the code below works on the stored parameters directly.
        std::lock_guard<std::mutex> lock(pDevice->m_pPrivate->mutex);
        DeviceParam& stored = pDevice->m_pPrivate->param;
        before = stored;
        // The old account and address are the keys of the existing index entries, so both indexes
        // are moved before the stored parameters are overwritten.
        if (param.strDevAccount != stored.strDevAccount) {
            SPrivate::unindex(m_pPrivate->byAccount, stored.strDevAccount, pDevice.get());
            if (!param.strDevAccount.empty())
                m_pPrivate->byAccount.emplace(param.strDevAccount, pDevice);
        }
        if (param.strIp != stored.strIp) {
            m_pPrivate->unindexAddress(stored.strIp, pDevice.get());
            m_pPrivate->indexAddress(pDevice, param.strIp, false);
        }
        DeviceParam next = param;
        next.nCategory = m_nCategory;
        if (next.strName.empty())
            next.strName = stored.strName;
        if (!bByOperator) {
            next.strKey = stored.strKey;
            next.eKeyKind = stored.eKeyKind;
            next.nPort = stored.nPort;
        }
        stored = next;
        after = next;
    }
    // Changes to name, address or other fields cannot affect the snapshot and skip the check.
    if (before.strDevAccount != after.strDevAccount || before.strKey != after.strKey ||
        before.eKeyKind != after.eKeyKind)
        publishKeysIfTouched(before, after);
    changed(pDevice, true);
    return true;
}

bool CBaseDeviceManager::updateDeviceAlarm(int nId, const DeviceAlarm& alarm)
{
    if (!onGuiThread())
        return failWith(ErrWrongThread, QStringLiteral("devices: alarm update refused off the GUI thread"));
    const std::shared_ptr<CBaseDevice> pDevice = findBaseByID(nId);
    if (!pDevice)
        return failWith(ErrDeviceNotFound, QStringLiteral("devices: alarm of unknown device %1").arg(nId));
    bool bStore = false;
    {
        std::lock_guard<std::mutex> lock(pDevice->m_pPrivate->mutex);
        pDevice->m_pPrivate->alarm = alarm;
        const int nWorkState = alarm.bAlarm ? 0 : 1;
        // The store is written only when the work state flips. From state 1, three alarms in a row
        // cause one write, the first, though observers hear of all three.
        bStore = pDevice->m_pPrivate->param.nWorkState != nWorkState;
        pDevice->m_pPrivate->param.nWorkState = nWorkState;
    }
    changed(pDevice, bStore);
    return true;
}

bool CBaseDeviceManager::updateDeviceInfo(int nId, const DeviceInfo& info)
{
    if (!onGuiThread())
        return failWith(ErrWrongThread, QStringLiteral("devices: information update refused off the GUI thread"));
    const std::shared_ptr<CBaseDevice> pDevice = findBaseByID(nId);
    if (!pDevice)
        return failWith(ErrDeviceNotFound, QStringLiteral("devices: information of unknown device %1").arg(nId));
    {
        std::lock_guard<std::mutex> lock(pDevice->m_pPrivate->mutex);
        pDevice->m_pPrivate->info = info;
    }
    // Observers are told, but nothing is written to the store.
    changed(pDevice, false);
    return true;
}

// Sets the handle, keeps the handle index in step and announces a switch between online and
// offline. A call from another thread is queued, so the caller may still read the old handle after
// it returns.
void CBaseDeviceManager::applyLoginHandle(const std::shared_ptr<CBaseDevice>& pDevice, long lHandle)
{
    if (!onGuiThread()) {
        // The call holds its own reference to the device. Tying it to the context means it is
        // dropped when the registry is destroyed, so the captured pointer is not used afterwards.
        QMetaObject::invokeMethod(
            &m_pPrivate->context, [this, pDevice, lHandle] { applyLoginHandle(pDevice, lHandle); },
            Qt::QueuedConnection);
        return;
    }
    {
        std::unique_lock<std::shared_mutex> lock(m_pPrivate->mutex);
        // The device may have left the registry while the call was queued. Pointers are compared
        // because ids restart after a stop, and the same id may by then belong to another device.
        // An unlisted device still gets its handle, but no index entry and no notice.
        const bool bListed = SPrivate::lookUp(m_pPrivate->byId, pDevice->getID()) == pDevice;
        // The old handle is the key of the index entry, so this has to come before setHandle()
        // replaces it.
        if (bListed)
            SPrivate::unindex(m_pPrivate->byHandle, pDevice->getLoginHandle(), pDevice.get());
        const bool bChanged = pDevice->m_pPrivate->setHandle(lHandle);
        // Assignment lets the latest login own a handle. A change from 7 to 9 moves the entry, yet
        // returns below because the device was online before and after.
        if (bListed && pDevice->getLoginHandle() >= 0)
            m_pPrivate->byHandle[pDevice->getLoginHandle()] = pDevice;
        if (!bChanged || !bListed)
            return;
    }
    // Runs outside the block above, since changed() takes the registry's lock itself.
    changed(pDevice, false);
    onOnlineChanged(pDevice, pDevice->isOnline());
}

// Called on the GUI thread after the observers, with the registry lock released, and only for
// listed devices whose online state has switched.
void CBaseDeviceManager::onOnlineChanged(const std::shared_ptr<CBaseDevice>&, bool)
{
}

// Common last step of a device change, called with no registry or device lock held. The row is
// looked up afresh, and a device no longer listed is neither stored nor announced, which keeps a
// deleted one from being written back.
void CBaseDeviceManager::changed(const std::shared_ptr<CBaseDevice>& pDevice, bool bStore)
{
    int nRow = -1;
    {
        std::shared_lock<std::shared_mutex> lock(m_pPrivate->mutex);
        nRow = m_pPrivate->rowOf(pDevice.get());
    }
    if (nRow < 0)
        return;
    if (bStore)
        m_pPrivate->store.put(pDevice);
    const int nId = pDevice->getID();
    NotifyObservers([&](CDeviceManagerObserver* p) { p->onDeviceUpdated(nRow, nId); });
}

} // namespace Datacourt
