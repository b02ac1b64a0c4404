/*
 * Shares a fixed set of upgrade ports among terminals, each port serving one package at a time.
 * addUpgradeTask assigns a terminal to a port, openPortFor starts listening there, and the
 * library's callback then matches an incoming connection to a task by its peer address and hands
 * out the package path. connectionOf gives the matched handle and slot for polling. Removing a
 * task leaves its port open until closeIdleListenerPort, closeAllListenerPort or a task with
 * another package closes it. One mutex guards listeners and tasks, and listeners are stopped after
 * it is released.
 */
#include "Datacourt/UpgradePortManager.h"

#include "Datacourt/CPortConfigManager.h"
#include "Datacourt/CScreenDeviceManager.h"
#include "Datacourt/CSystemManager.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/TerminalUpgradeProcessTask.h"

#include "DcLog.h"
#include "PublishListen.h"

#include <Keel/CSingleton.h>
#include <Uplinqstore/UplinqInfoPublish.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Datacourt {

namespace {

constexpr int kPorts = PortConfigurationStruct::kUpgradePortCount;

} // namespace

struct UpgradePortManager::SPrivate
{
    struct SListener
    {
        // Leads from the callback's user pointer back to the shared state. The listener's address
        // is handed to the library, so listeners must stay in place while open, which the array
        // inside the heap-allocated SPrivate ensures.
        SPrivate* d = nullptr;
        int nIndex = 0;
        int nHandle = -1;
        int nHeldPort = 0;
        std::string strPackage; // empty: the port serves nothing
    };

    struct STask
    {
        QSharedPointer<TerminalUpgradeProcessTask> pTask;
        int nListener = 0;
        std::string strPeer; // the terminal's address, known once its port is opened
        int nSlot = -1;
    };

    SPrivate()
    {
        for (int i = 0; i < kPorts; ++i) {
            listeners[i].d = this;
            listeners[i].nIndex = i;
        }
    }

    static int callback(int nSlot, uint32_t nType, void*, uint32_t, void* pOut, uint32_t nOutLen, void* pUser)
    {
        auto* pListener = static_cast<SListener*>(pUser);
        // The size check comes before the cast, because onConnect writes into pOut as a
        // NET_UIPS_UPGRADE_DESC. Returning 0 refuses the request and 1 serves it.
        if (nType != NET_UIPS_CB_UPGRADE || nOutLen != sizeof(NET_UIPS_UPGRADE_DESC)) {
            logError(QStringLiteral("upgrade listener: callback type %1 not served").arg(nType));
            return 0;
        }
        return pListener->d->onConnect(*pListener, nSlot, *static_cast<NET_UIPS_UPGRADE_DESC*>(pOut));
    }

    // Matches a connection to the upgrade of the terminal at its address.
    int onConnect(SListener& listener, int nSlot, NET_UIPS_UPGRADE_DESC& desc)
    {
        char szPeer[128] = {};
        // openPortFor holds this lock from opening the port until the peer address is stored, so a
        // connection arriving in between waits here and then finds the handle and the address in
        // place.
        std::lock_guard<std::mutex> lock(mutex);
        const bool bPeer = NET_UIPS_GetPeerAddress(listener.nHandle, nSlot, szPeer, sizeof(szPeer)) == 1;
        for (auto& [iDeviceId, task] : tasks) {
            // A task's strPeer is empty until openPortFor fills it, so a terminal that is merely
            // registered does not match a known address. Without a peer address nothing matches
            // and the connection is refused.
            if (!bPeer || task.nListener != listener.nIndex || task.strPeer != szPeer)
                continue;
            if (listener.strPackage.size() >= sizeof(desc.szPath)) {
                logError(QStringLiteral("upgrade listener: the package path is too long"));
                return 0;
            }
            std::memcpy(desc.szPath, listener.strPackage.c_str(), listener.strPackage.size() + 1);
            // A terminal that connects again replaces its slot, so polling follows the newest
            // connection.
            task.nSlot = nSlot;
            logInfo(QStringLiteral("upgrade listener on port %1: terminal %2 (%3) connected")
                        .arg(listener.nHeldPort)
                        .arg(iDeviceId)
                        .arg(QString::fromLatin1(szPeer)));
            return 1;
        }
        logError(QStringLiteral("upgrade listener on port %1: connection from %2 refused: no upgrade for it")
                     .arg(listener.nHeldPort)
                     .arg(bPeer ? QString::fromLatin1(szPeer) : QStringLiteral("an unknown address")));
        return 0;
    }

    bool busy(int nListener) const
    {
        for (const auto& entry : tasks)
            if (entry.second.nListener == nListener)
                return true;
        return false;
    }

    // Takes the listeners to close out of the table (under the lock).
    std::vector<std::pair<int, int>> takeListeners(bool bIdleOnly)
    {
        std::vector<std::pair<int, int>> closing; // handle, held port
        for (SListener& listener : listeners) {
            if (bIdleOnly && busy(listener.nIndex))
                continue;
            if (listener.nHandle >= 0)
                closing.emplace_back(listener.nHandle, listener.nHeldPort);
            listener.nHandle = -1;
            listener.nHeldPort = 0;
            listener.strPackage.clear();
        }
        return closing;
    }

    static void close(const std::vector<std::pair<int, int>>& closing)
    {
        for (const auto& [nHandle, nPort] : closing) {
            NET_UIPS_StopInfoPublisListen(nHandle);
            // Balances the NET_UIPS_Init that openPublishListener made for this handle.
            NET_UIPS_Fini();
            Keel::CSingleton<CPortConfigManager>::Instance()->setPortHeldByClient(nPort, false);
            logInfo(QStringLiteral("upgrade listener on port %1 closed").arg(nPort));
        }
    }

    // Opens the listener (under the lock); false (logged) when the port cannot be opened.
    bool open(SListener& listener, int nPort)
    {
        std::string strAddress = Keel::CSingleton<CSystemManager>::Instance()->getLocalServerIp();
        if (strAddress.empty())
            strAddress = Keel::CSingleton<CPortConfigManager>::Instance()->getIPAddress();
        // Port 0 is refused here although openPublishListener accepts it, because nHeldPort
        // records the requested number and would not show the one the system picked. Both faults
        // give ErrInvalidPort, which the upgrade task reports as PortOccupied.
        if (strAddress.size() >= sizeof(NET_UIPS_LISTEN_PARAM::szListenAddr) || nPort < 1 || nPort > 65535)
            return failWith(ErrInvalidPort, QStringLiteral("upgrade listener: address or port %1 invalid").arg(nPort));
        const int nHandle = openPublishListener(QStringLiteral("upgrade listener"), strAddress, nPort,
                                                &SPrivate::callback, &listener, 1, ErrInvalidPort);
        if (nHandle < 0)
            return false;
        listener.nHandle = nHandle;
        listener.nHeldPort = nPort;
        Keel::CSingleton<CPortConfigManager>::Instance()->setPortHeldByClient(nPort, true);
        logInfo(QStringLiteral("upgrade listener open on %1:%2").arg(QString::fromStdString(strAddress)).arg(nPort));
        return true;
    }

    mutable std::mutex mutex;
    std::array<SListener, kPorts> listeners;
    std::map<int, STask> tasks;
};

UpgradePortManager::UpgradePortManager() : CManagerShell("UpgradePortManager"), m_pPrivate(std::make_unique<SPrivate>())
{
}

UpgradePortManager::~UpgradePortManager()
{
    closeAllListenerPort();
}

// Tests the package in order from path to content and returns the first fault found, logging it.
// The result holds for the moment of the call, as the file is not kept open.
UpgradePortManager::PackageFault UpgradePortManager::checkPackage(const std::string& strPath)
{
    const QString strShown = QString::fromLocal8Bit(strPath.c_str());
    const auto fault = [&](PackageFault eFault, const QString& strWhy) {
        logError(QStringLiteral("upgrade package %1: %2").arg(strShown, strWhy));
        return eFault;
    };
    if (strPath.empty())
        return fault(PackageFault::Missing, QStringLiteral("no path"));
    // A path as long as szPath is refused as well, since onConnect copies the terminator with it.
    if (strPath.size() >= sizeof(NET_UIPS_UPGRADE_DESC::szPath))
        return fault(PackageFault::PathTooLong,
                     QStringLiteral("the path is longer than %1 bytes").arg(sizeof(NET_UIPS_UPGRADE_DESC::szPath) - 1));
    struct stat info
    { };
    if (::stat(strPath.c_str(), &info) != 0) {
        // Saved at once, because later calls may change errno.
        const int nError = errno;
        return fault(nError == ENOENT || nError == ENOTDIR ? PackageFault::Missing : PackageFault::Unreadable,
                     QString::fromLocal8Bit(std::strerror(nError)));
    }
    // The listener would wait forever on a pipe and read nothing from a folder.
    if (!S_ISREG(info.st_mode))
        return fault(PackageFault::NotAFile, QStringLiteral("not a regular file"));
    // Opening the file is the real test of read permission, which stat does not give. O_NONBLOCK
    // keeps the call from hanging if the path has become a pipe since the stat.
    const int nFile = ::open(strPath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (nFile < 0)
        return fault(PackageFault::Unreadable, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(nFile);
    if (info.st_size <= 0)
        return fault(PackageFault::Empty, QStringLiteral("the file is empty"));
    // The largest accepted size is 4294967295 bytes; one byte more no longer fits in 32 bits.
    if (static_cast<unsigned long long>(info.st_size) > 0xFFFFFFFFULL)
        return fault(PackageFault::TooLarge, QStringLiteral("%1 bytes do not fit the length word").arg(info.st_size));
    return PackageFault::None;
}

bool UpgradePortManager::initManager()
{
    return startManager();
}

bool UpgradePortManager::unInitManager()
{
    closeAllListenerPort();
    return stopManager();
}

// Reserves a port for the terminal without opening it; openPortFor does that later. A terminal can
// hold one task at a time, so a second one is refused until deleteUpgradeTask removes the first.
bool UpgradePortManager::addUpgradeTask(int iDeviceId, const QSharedPointer<TerminalUpgradeProcessTask>& pTask)
{
    if (!pTask || pTask->param().iDeviceId != iDeviceId || pTask->param().strFilePath.empty())
        return failWith(ErrInvalidArgument,
                        QStringLiteral("upgrade of terminal %1: no task, or a task without package").arg(iDeviceId));
    std::vector<std::pair<int, int>> closing;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        if (m_pPrivate->tasks.count(iDeviceId) != 0)
            return failWith(ErrInvalidArgument, QStringLiteral("terminal %1 is being upgraded already").arg(iDeviceId));
        const std::string& strPackage = pTask->param().strFilePath;
        int nChosen = -1;
        for (const SPrivate::SListener& listener : m_pPrivate->listeners) {
            // A busy port with the same package wins over an idle one, which keeps idle ports free
            // for other packages. If port 0 is idle and port 1 is busy with this package, nChosen
            // is first 0, then becomes 1 and the search ends.
            if (listener.strPackage == strPackage && m_pPrivate->busy(listener.nIndex)) {
                nChosen = listener.nIndex;
                break;
            }
            if (nChosen < 0 && !m_pPrivate->busy(listener.nIndex))
                nChosen = listener.nIndex;
        }
        if (nChosen < 0)
            return failWith(
                ErrInvalidPort,
                QStringLiteral("upgrade of terminal %1: every upgrade port serves another package").arg(iDeviceId));
        SPrivate::SListener& listener = m_pPrivate->listeners[nChosen];
        // If the chosen port already has this package, its listener stays open and is used again.
        if (listener.strPackage != strPackage) {
            // An idle listener still open for another package is reopened for this one.
            if (listener.nHandle >= 0)
                closing.emplace_back(listener.nHandle, listener.nHeldPort);
            listener.nHandle = -1;
            listener.nHeldPort = 0;
            listener.strPackage = strPackage;
        }
        m_pPrivate->tasks[iDeviceId] = SPrivate::STask{pTask, nChosen, std::string(), -1};
        logInfo(QStringLiteral("upgrade of terminal %1 registered on upgrade port %2").arg(iDeviceId).arg(nChosen + 1));
    }
    // Done before returning, so that the old listener has let go of the port when the caller goes
    // on to openPortFor.
    SPrivate::close(closing);
    return true;
}

// The listener is left open on purpose of reuse: a later task with the same package can take it
// without a new listen.
void UpgradePortManager::deleteUpgradeTask(int iDeviceId)
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    if (m_pPrivate->tasks.erase(iDeviceId) != 0)
        logInfo(QStringLiteral("upgrade of terminal %1 removed").arg(iDeviceId));
}

int UpgradePortManager::getUpgradeTaskNume() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return static_cast<int>(m_pPrivate->tasks.size());
}

void UpgradePortManager::closeIdleListenerPort()
{
    std::vector<std::pair<int, int>> closing;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        closing = m_pPrivate->takeListeners(true);
    }
    SPrivate::close(closing);
}

bool UpgradePortManager::isTerminalUpgrading() const
{
    return getUpgradeTaskNume() > 0;
}

// Dropping the tasks as well makes connectionOf return false for upgrades still being polled, so
// they see no further progress.
void UpgradePortManager::closeAllListenerPort()
{
    std::vector<std::pair<int, int>> closing;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        closing = m_pPrivate->takeListeners(false);
        m_pPrivate->tasks.clear();
    }
    SPrivate::close(closing);
}

// Opens the terminal's port if needed and gives the number the terminal must connect to. With
// mapping on that is the external one: for upgradePorts 9001 and externUpgradePorts 19001 at the
// same index, the listener binds 9001 and the terminal is told 19001.
bool UpgradePortManager::openPortFor(int iDeviceId, int* pPortToTell)
{
    const auto pDevice = Keel::CSingleton<CScreenDeviceManager>::Instance()->findDeviceByID(iDeviceId);
    const PortConfigurationStruct ports = Keel::CSingleton<CPortConfigManager>::Instance()->getPortConfigParam();
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    const auto it = m_pPrivate->tasks.find(iDeviceId);
    if (it == m_pPrivate->tasks.end() || !pDevice || pPortToTell == nullptr)
        return failWith(ErrDeviceNotFound, QStringLiteral("upgrade of terminal %1 is not registered").arg(iDeviceId));
    SPrivate::SListener& listener = m_pPrivate->listeners[it->second.nListener];
    // Terminals with the same package share a listener, so it may be open already. It then keeps
    // the port it was opened on, even if the configuration has changed, which is why nHeldPort is
    // what gets told without mapping.
    if (listener.nHandle < 0 && !m_pPrivate->open(listener, ports.upgradePorts[listener.nIndex]))
        return false;
    it->second.strPeer = pDevice->getDevIp();
    // Forgets the slot of an earlier attempt, so connectionOf returns false until the terminal
    // connects anew.
    it->second.nSlot = -1;
    *pPortToTell = ports.enableMap ? ports.externUpgradePorts[listener.nIndex] : listener.nHeldPort;
    return true;
}

// False means that there is no connection to poll yet, or no longer; it sets no error, and the
// outputs stay untouched.
bool UpgradePortManager::connectionOf(int iDeviceId, int* pHandle, int* pSlot) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    const auto it = m_pPrivate->tasks.find(iDeviceId);
    if (it == m_pPrivate->tasks.end() || it->second.nSlot < 0 || pHandle == nullptr || pSlot == nullptr)
        return false;
    const SPrivate::SListener& listener = m_pPrivate->listeners[it->second.nListener];
    if (listener.nHandle < 0)
        return false;
    *pHandle = listener.nHandle;
    *pSlot = it->second.nSlot;
    return true;
}

// Ports that are reserved by a task but not yet opened do not count.
int UpgradePortManager::openListenerCount() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    int nOpen = 0;
    for (const SPrivate::SListener& listener : m_pPrivate->listeners)
        nOpen += listener.nHandle >= 0 ? 1 : 0;
    return nOpen;
}

} // namespace Datacourt
