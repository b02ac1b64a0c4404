/*
 * Holds the process-wide state of the networking core: settings, local addresses, port pools, log
 * handles and the last error. InitAllResource() brings up what these depend on step by step, and
 * ReleaseAllResource() takes it down again, also when a later start step fails, and puts the
 * settings back to their defaults. UpdataIP() fills the address tables that the getters copy from,
 * and the port pools call back into ProbeAddress() for the address in use. A housekeeping thread
 * does the once-a-second work on memory pools and logs. The free functions at the end reach the
 * same object through GetCoreBaseGlobalCtrl().
 */
#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "Base/CoreGlobalCtrl/CSecondClock.h"
#include "Base/MemoryMgr/MemoryMgr.h"
#include "Base/TimerProxy/CTimerProxyMgr.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "logmodule/CLogModule.h"

using namespace uqzpr;

namespace Wirekit {

namespace {
// The least time between two reads of the adapter list in UpdataIP().
constexpr uint64_t kIPReadIntervalMs = 4000;
// The position is the index that SetDllPath(), GetDllPath() and LoadDSo() take: 0 and 1 for the
// OpenSSL pair, 2 for the C library.
const char *const kDefaultLibPath[3] = {"libssl.so.3", "libcrypto.so.3", "libc.so.6"};
} // namespace

CCoreGlobalCtrlBase *GetCoreBaseGlobalCtrl()
{
    // Built on the first call, which C++ guarantees to happen once even with several threads, and
    // destroyed at process exit.
    static CCoreGlobalCtrlBase s_ctrl;
    return &s_ctrl;
}

// Both pools keep a callback that captures this, so the object must stay at one address for as
// long as they live.
CCoreGlobalCtrlBase::CCoreGlobalCtrlBase()
    : m_tcpPortPool(true, [this](int f, uint16_t p, void *a) { return ProbeAddress(f, p, a); }),
      m_udpPortPool(false, [this](int f, uint16_t p, void *a) { return ProbeAddress(f, p, a); })
{
    Reset();
}

CCoreGlobalCtrlBase::~CCoreGlobalCtrlBase()
{
    // A host that never called the last CoreBase_Fini still must not leave the
    // housekeeping thread running on this object while the process exits.
    if (m_hHousekeepThread != nullptr) {
        // The flag must be set before the wait, or the thread would never leave its loop and the
        // wait would not end.
        m_bHousekeepExit = 1;
        ZPR_Thread_Wait(m_hHousekeepThread);
        m_hHousekeepThread = nullptr;
    }
}

// Writes defaults over the fields without freeing anything, so whatever the pointers own has to be
// released first. It leaves m_bResourceCreated, the timer manager, the asynchronous queue and the
// port pools alone; ReleaseAllResource() deals with those itself.
void CCoreGlobalCtrlBase::Reset()
{
    std::memset(m_struLocalIPv4, 0, sizeof(m_struLocalIPv4));
    std::memset(m_struLocalIPv6, 0, sizeof(m_struLocalIPv6));
    m_dwIPv4Index = 0;
    m_dwIPv6Index = 0;
    m_iTlsIndex = -1;
    m_dwLastError = 0;
    m_dwConnectTimeout = 3500;
    m_dwConnectValue2 = 3;
    m_iNetworkEnvironment = 0;
    m_bBindLocalIP = 0;
    m_bTcpPortBind = 0;
    m_bUdpPortBind = 0;
    m_wTcpPortStart = m_wTcpPortEnd = m_wUdpPortStart = m_wUdpPortEnd = 0;
    m_dwOrderedPoolMaxBlock = 0;
    // Both release periods are in seconds, and 0 turns that release off: the ordered pool starts
    // with one release a minute, the class pools with none.
    m_dwOrderedPoolReleasePeriod = 60;
    m_dwClassPoolReleasePeriod = 0;
    m_dwRecvTimeA = m_dwRecvTimeB = m_dwRecvTimeC = m_dwRecvTimeDefault = 5000;
    m_fnCharConvert = nullptr;
    m_bUseAsync = 1;
    for (int i = 0; i < kLibPathCount; ++i) {
        std::snprintf(m_szLibPath[i], sizeof(m_szLibPath[i]), "%s", kDefaultLibPath[i]);
    }
    std::memset(m_struSocks5Proxy, 0, sizeof(m_struSocks5Proxy));
    m_pMainLog = nullptr;
    std::memset(m_pLogHandle, 0, sizeof(m_pLogHandle));
    m_hHousekeepThread = nullptr;
    m_bHousekeepExit = 0;
    m_dwOrderedPoolSeconds = m_dwClassPoolSeconds = 0;
    m_iInitCheckModule = 0;
    std::memset(m_struLogCfg, 0, sizeof(m_struLogCfg));
    std::memset(m_struCfgAbility, 0, sizeof(m_struCfgAbility));
    // The ability block is raw storage, so its first two 32-bit words are copied in as bytes. The
    // rest stays zero.
    const uint32_t aAbility[2] = {2048, 2048};
    std::memcpy(m_struCfgAbility, aAbility, sizeof(aAbility));
    // Zero means "never read", which lets the next UpdataIP() go ahead without waiting for the
    // interval.
    m_ullLastIPRead = 0;
}

// ---- start and stop ----------------------------------------------------------------

int CCoreGlobalCtrlBase::InitAllResource()
{
    if (ZPR_Init() != 0) {
        return 0;
    }
    // A second start without a release in between is refused: the running resources are torn down
    // as well, and the caller gets 0.
    if (m_bResourceCreated != 0) {
        CoreAssert();
        ReleaseAllResource();
        return 0;
    }
    // All four locks or none. If the third creation fails, the first two are destroyed here,
    // because ReleaseAllResource() touches the locks only once m_bResourceCreated is set.
    ZPR_MUTEX_T *apLock[] = {&m_lockIP, &m_lockIconv, &m_lockSSL, &m_lockLogHandle};
    for (size_t i = 0; i < sizeof(apLock) / sizeof(apLock[0]); ++i) {
        if (ZPR_MutexCreate(apLock[i]) != 0) {
            for (size_t j = 0; j < i; ++j) {
                ZPR_MutexDestroy(apLock[j]);
            }
            ZPR_Fini();
            return 0;
        }
    }
    // Must be set before AddLogHandle(), which refuses to work while it is 0. From here on
    // ReleaseAllResource() can undo a failed step.
    m_bResourceCreated = 1;
    // The main log comes before the other parts, so that messages from the later steps have
    // somewhere to go; until then WriteCoreLog() returns -6.
    m_pMainLog = new (std::nothrow) CLogModule;
    if (m_pMainLog == nullptr || AddLogHandle(m_pMainLog) < 0) {
        ReleaseAllResource();
        return 0;
    }
    if (m_iTlsIndex == -1 && (m_iTlsIndex = ZPR_TlsAlloc()) == -1) {
        ReleaseAllResource();
        return 0;
    }
    m_pTimerProxyMgr = new (std::nothrow) CTimerProxyMgr;
    if (m_pTimerProxyMgr == nullptr || m_pTimerProxyMgr->CheckResource() == 0 || MemoryMgr::Instance() == nullptr) {
        ReleaseAllResource();
        return 0;
    }
    if (m_bUseAsync == 1) {
        // The asynchronous receive of client links runs on one queue with a record store.
        m_hAsyncQueue = ZPR_AsyncIO_CreateQueue();
        if (m_hAsyncQueue == nullptr || ZPR_AsyncIO_UsePreMem(100000, 1) != 0) {
            ReleaseAllResource();
            return 0;
        }
    }
    // The thread starts after the memory manager and the log table, because HousekeepSecond() uses
    // both. The exit flag is cleared first, or a new thread would end at once.
    if (m_hHousekeepThread == nullptr) {
        m_bHousekeepExit = 0;
        m_hHousekeepThread = ZPR_Thread_Create(HousekeepRoutine, this, 0x40000);
        if (m_hHousekeepThread == nullptr) {
            ReleaseAllResource();
            return 0;
        }
    }
    // The result is ignored: a host without a usable address still starts, and a later call can
    // fill the tables.
    UpdataIP();
    return 1;
}

void CCoreGlobalCtrlBase::ReleaseAllResource()
{
    // The thread goes first, since it works with the memory manager, the log handles and their
    // lock, all of which are taken away below.
    if (m_hHousekeepThread != nullptr) {
        m_bHousekeepExit = 1;
        ZPR_Thread_Wait(m_hHousekeepThread);
        m_hHousekeepThread = nullptr;
    }
    delete m_pTimerProxyMgr;
    m_pTimerProxyMgr = nullptr;
    if (m_hAsyncQueue != nullptr) {
        ZPR_AsyncIO_DestroyQueueEx(m_hAsyncQueue);
        m_hAsyncQueue = nullptr;
    }
    if (m_bResourceCreated != 0) {
        ZPR_MutexLock(&m_lockLogHandle);
        for (CLogModule *&pLog : m_pLogHandle) {
            // Logs still in the table are owned and deleted here. The main log is in the table too
            // but is deleted separately below, so it is left out to avoid deleting it twice.
            if (pLog != nullptr && pLog != m_pMainLog) {
                delete pLog;
            }
            pLog = nullptr;
        }
        ZPR_MutexUnlock(&m_lockLogHandle);
    }
    // The member is cleared before the object is deleted, so a message written from here on finds
    // no main log and does not reach one that is being destroyed.
    CLogModule *pMain = m_pMainLog;
    m_pMainLog = nullptr;
    delete pMain;
    MemoryMgr::Destroy();
    // Once the slot is gone, SetLastError() and GetLastError() fall back to the shared
    // m_dwLastError.
    if (m_iTlsIndex != -1) {
        ZPR_TlsFree(m_iTlsIndex);
        m_iTlsIndex = -1;
    }
    if (m_bResourceCreated != 0) {
        ZPR_MutexDestroy(&m_lockIP);
        ZPR_MutexDestroy(&m_lockIconv);
        ZPR_MutexDestroy(&m_lockSSL);
        ZPR_MutexDestroy(&m_lockLogHandle);
        m_bResourceCreated = 0;
    }
    // Reset() clears the stored port ranges but not the pools built from them, so these are
    // emptied here.
    m_tcpPortPool.Clear();
    m_udpPortPool.Clear();
    // Runs after everything is freed, because it overwrites the pointers. Settings made earlier
    // are lost with it and have to be made again after the next start.
    Reset();
    ZPR_Fini();
}

unsigned int CCoreGlobalCtrlBase::HousekeepRoutine(void *pArg)
{
    auto *pCtrl = static_cast<CCoreGlobalCtrlBase *>(pArg);
    CSecondClock seconds(CSecondClock::Clock::now());
    while (pCtrl->m_bHousekeepExit == 0) {
        // The short sleep bounds how long a stop has to wait for this thread.
        ZPR_Sleep(10);
        // If several seconds have become due, each gets its own pass, so a due count of 3 runs
        // HousekeepSecond() three times. The exit flag is checked between passes so that a backlog
        // does not hold up a stop.
        for (uint32_t dwDue = seconds.Due(CSecondClock::Clock::now()); dwDue > 0 && pCtrl->m_bHousekeepExit == 0;
             --dwDue) {
            pCtrl->HousekeepSecond();
        }
    }
    return 0;
}

void CCoreGlobalCtrlBase::HousekeepSecond()
{
    MemoryMgr *pMgr = MemoryMgr::Instance();
    ++m_dwOrderedPoolSeconds;
    ++m_dwClassPoolSeconds;
    // With the release turned off, the counter is held at 0, so turning it on later starts a full
    // period.
    if (m_dwOrderedPoolReleasePeriod == 0) {
        m_dwOrderedPoolSeconds = 0;
    } else if (m_dwOrderedPoolSeconds >= m_dwOrderedPoolReleasePeriod) {
        if (pMgr != nullptr) {
            pMgr->ReleaseBoostMemPool(1);
        }
        m_dwOrderedPoolSeconds = 0;
    }
    if (m_dwClassPoolReleasePeriod == 0) {
        m_dwClassPoolSeconds = 0;
    } else if (m_dwClassPoolSeconds >= m_dwClassPoolReleasePeriod) {
        if (pMgr != nullptr) {
            pMgr->ReleaseMemPools();
        }
        m_dwClassPoolSeconds = 0;
    }
    // The lock is held over the whole walk, so RemoveLogHandle() cannot return while this pass may
    // still be using the log.
    if (ZPR_MutexLock(&m_lockLogHandle) == 0) {
        for (CLogModule *pLog : m_pLogHandle) {
            if (pLog != nullptr) {
                pLog->CheckLocalCfg();
            }
        }
        ZPR_MutexUnlock(&m_lockLogHandle);
    }
}

// ---- last error ---------------------------------------------------------------------

int CCoreGlobalCtrlBase::SetLastError(int iCode)
{
    // While the slot exists, each thread has its own last error. The code goes through uint32_t so
    // that a negative one is not sign-extended in the pointer: -1 is stored as 0xFFFFFFFF.
    if (m_iTlsIndex != -1) {
        return ZPR_TlsSetValue(m_iTlsIndex,
                               reinterpret_cast<void *>(static_cast<uintptr_t>(static_cast<uint32_t>(iCode))));
    }
    m_dwLastError = static_cast<uint32_t>(iCode);
    return iCode;
}

uint32_t CCoreGlobalCtrlBase::GetLastError()
{
    if (m_iTlsIndex != -1) {
        return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(ZPR_TlsGetValue(m_iTlsIndex)));
    }
    return m_dwLastError;
}

// ---- local addresses -----------------------------------------------------------------

int CCoreGlobalCtrlBase::UpdataIP()
{
    const uint64_t ullNow = ZPR_GetTimeTick64();
    // Inside the interval this answers 0 without reading anything. After a read at tick 10000,
    // calls up to 13999 return here and the one at 14000 reads again.
    if (m_ullLastIPRead != 0 && ullNow - m_ullLastIPRead < kIPReadIntervalMs) {
        return 0;
    }
    // Noted before the read, so a failed one also waits for the interval. A tick of 0 is stored as
    // 1, because 0 stands for "never read".
    m_ullLastIPRead = ullNow == 0 ? 1 : ullNow;
    ZPR_MutexLock(&m_lockIP);
    ZPR_ADAPTER_INFO *pList = nullptr;
    if (ZPR_GetAdapterInfo(&pList) != 0) {
        ZPR_MutexUnlock(&m_lockIP);
        SetCoreLastError(CORE_ERR_NO_LOCAL_ADDRESS);
        CORE_LOG_ERR("GetLocalIP failed in op[GetAdapterInfo]");
        return -1;
    }
    int iV4 = 0;
    for (ZPR_ADAPTER_INFO *p = pList; p != nullptr && iV4 < kMaxLocalAddresses; p = p->pNext) {
        for (ZPR_IPADDR_NODE *n = p->pIPv4List; n != nullptr && iV4 < kMaxLocalAddresses; n = n->pNext) {
            // The slot is cleared and filled in place, and iV4 moves on only after an address is
            // accepted. A skipped address therefore leaves no gap: the next candidate uses the
            // same slot.
            LocalIPv4Entry &entry = m_struLocalIPv4[iV4];
            std::memset(&entry, 0, sizeof(entry));
            char szText[16] = {};
            std::memcpy(szText, n->byPayload, 15);
            if (std::strcmp(szText, "127.0.0.1") == 0 || std::strcmp(szText, "0.0.0.0") == 0 ||
                CoreBase_CheckIPStr(szText) == 0) {
                continue;
            }
            std::memcpy(entry.szAddress, szText, sizeof(entry.szAddress));
            entry.dwAddress = ZPR_Ntohl(CoreBase_StrtoIpv4(szText));
            std::memcpy(entry.byMac, p->byHwAddr, 6);
            entry.byValid = 1;
            CORE_LOG_INF("GetLocalIP IPv4 No.%d [%#08x:%s]", iV4, entry.dwAddress, szText);
            ++iV4;
        }
    }
    if (iV4 < kMaxLocalAddresses) {
        std::memset(&m_struLocalIPv4[iV4], 0, sizeof(LocalIPv4Entry));
    }
    // Only logged, because an IPv6 address may still be found. The call fails at the end if both
    // families come out empty.
    if (iV4 == 0) {
        CORE_LOG_ERR("GetLocalIP failed to retrieve valid ip address");
    }
    static const uint8_t kLoopback6[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    int iV6 = 0;
    for (ZPR_ADAPTER_INFO *p = pList; p != nullptr && iV6 < kMaxLocalAddresses; p = p->pNext) {
        for (ZPR_IPADDR_NODE *n = p->pIPv6List; n != nullptr && iV6 < kMaxLocalAddresses; n = n->pNext) {
            LocalIPv6Entry &entry = m_struLocalIPv6[iV6];
            std::memset(&entry, 0, sizeof(entry));
            if (std::memcmp(n->byPayload, kLoopback6, 16) == 0) {
                continue;
            }
            std::memcpy(entry.byAddress, n->byPayload, 16);
            std::memcpy(entry.byMac, p->byHwAddr, 6);
            entry.byValid = 1;
            const uint8_t *b = entry.byAddress;
            CORE_LOG_INF(
                "GetLocalIP IPv6 No.%d [%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x]", iV6,
                b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
            ++iV6;
        }
    }
    if (iV6 < kMaxLocalAddresses) {
        std::memset(&m_struLocalIPv6[iV6], 0, sizeof(LocalIPv6Entry));
    }
    ZPR_FreeAdapterInfo(pList);
    ZPR_MutexUnlock(&m_lockIP);
    if (iV4 == 0 && iV6 == 0) {
        SetCoreLastError(CORE_ERR_NO_LOCAL_ADDRESS);
        return -1;
    }
    return 0;
}

namespace {

// Copies the valid entries' 16-byte addresses one after another into a
// 256-byte buffer and answers how many were copied.
template<class Entries, class AddressOf>
int CopyValidAddresses(const Entries &entries, uint8_t *pOut, AddressOf addressOf)
{
    // The buffer must hold 256 bytes, room for 16 addresses of 16 bytes, and is cleared whole
    // whatever the count.
    std::memset(pOut, 0, 256);
    int iCount = 0;
    for (const auto &entry : entries) {
        if (entry.byValid != 0) {
            // Packs without gaps: if entries 0 and 2 are the valid ones, they land at offsets 0
            // and 16.
            std::memcpy(pOut + 16 * iCount++, addressOf(entry), 16);
        }
    }
    return iCount;
}

} // namespace

int CCoreGlobalCtrlBase::GetLocalIP(char *pBuffer, int *pCount, int *pBind)
{
    if (pBuffer == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // A failed refresh does not fail this call. The table is reported as it stands, possibly with
    // a count of 0.
    UpdataIP();
    ZPR_MutexLock(&m_lockIP);
    const int iCount = CopyValidAddresses(m_struLocalIPv4, reinterpret_cast<uint8_t *>(pBuffer),
                                          [](const LocalIPv4Entry &entry) { return entry.szAddress; });
    ZPR_MutexUnlock(&m_lockIP);
    return ReportLocalAddressCount(iCount, pCount, pBind);
}

int CCoreGlobalCtrlBase::GetLocalIPv6(uint8_t *pBuffer, int *pCount, int *pBind)
{
    if (pBuffer == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    UpdataIP();
    ZPR_MutexLock(&m_lockIP);
    const int iCount =
        CopyValidAddresses(m_struLocalIPv6, pBuffer, [](const LocalIPv6Entry &entry) { return entry.byAddress; });
    ZPR_MutexUnlock(&m_lockIP);
    return ReportLocalAddressCount(iCount, pCount, pBind);
}

int CCoreGlobalCtrlBase::ReportLocalAddressCount(int iCount, int *pCount, int *pBind) const
{
    if (pCount != nullptr) {
        *pCount = iCount;
    }
    if (pBind != nullptr) {
        *pBind = m_bBindLocalIP;
    }
    // Replaces an error that the refresh before it may have set, since the callers report success
    // in that case.
    SetCoreLastError(CORE_ERR_SUCCESS);
    return 1;
}

int CCoreGlobalCtrlBase::GetLocalIPv4String(char *pOut)
{
    // This getter and the two after it return 0 for success and -1 for failure, unlike the setters
    // below, where 1 is success.
    if (pOut == nullptr || ZPR_MutexLock(&m_lockIP) != 0) {
        return -1;
    }
    // Copies the entry chosen by SetValidIP() or GetMacAddress(), so pOut needs 16 bytes.
    std::memcpy(pOut, m_struLocalIPv4[m_dwIPv4Index].szAddress, 16);
    ZPR_MutexUnlock(&m_lockIP);
    return 0;
}

int CCoreGlobalCtrlBase::GetLocalIPv4Address(uint32_t *pOut)
{
    if (pOut == nullptr || ZPR_MutexLock(&m_lockIP) != 0) {
        return -1;
    }
    *pOut = m_struLocalIPv4[m_dwIPv4Index].dwAddress;
    ZPR_MutexUnlock(&m_lockIP);
    return 0;
}

int CCoreGlobalCtrlBase::GetLocalIPv6Address(uint8_t *pOut)
{
    if (pOut == nullptr || ZPR_MutexLock(&m_lockIP) != 0) {
        return -1;
    }
    std::memcpy(pOut, m_struLocalIPv6[m_dwIPv6Index].byAddress, 16);
    ZPR_MutexUnlock(&m_lockIP);
    return 0;
}

int CCoreGlobalCtrlBase::SetValidIP(uint32_t dwIndex, int bBind)
{
    // The range check has to come first, as it guards the table access after it.
    if (dwIndex >= kMaxLocalAddresses || m_struLocalIPv4[dwIndex].byValid == 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    ZPR_MutexLock(&m_lockIP);
    m_dwIPv4Index = dwIndex;
    m_bBindLocalIP = bBind;
    ZPR_MutexUnlock(&m_lockIP);
    SetCoreLastError(CORE_ERR_SUCCESS);
    return 1;
}

int CCoreGlobalCtrlBase::SetLocalIPv6(uint32_t dwIndex, int bBind)
{
    if (dwIndex >= kMaxLocalAddresses || m_struLocalIPv6[dwIndex].byValid == 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    ZPR_MutexLock(&m_lockIP);
    m_dwIPv6Index = dwIndex;
    // The bind flag is shared by both address families, so the last of SetValidIP() and
    // SetLocalIPv6() decides it.
    m_bBindLocalIP = bBind;
    ZPR_MutexUnlock(&m_lockIP);
    SetCoreLastError(CORE_ERR_SUCCESS);
    return 1;
}

int CCoreGlobalCtrlBase::GetMacAddress(uint8_t *pMac, const uint8_t *pIPv6, uint32_t dwIPv4, int bIsIPv6)
{
    if (pMac == nullptr) {
        return 0;
    }
    // When a local address is bound, the chosen index stands and its hardware address is returned
    // whatever address was passed in.
    if (m_bBindLocalIP == 0) {
        // Addresses are compared over all 16 bytes (IPv6) or by number (IPv4).
        auto lookUp = [&]() {
            for (int i = 0; i < kMaxLocalAddresses; ++i) {
                if (bIsIPv6 != 0 ? (pIPv6 != nullptr && m_struLocalIPv6[i].byValid != 0 &&
                                    std::memcmp(m_struLocalIPv6[i].byAddress, pIPv6, 16) == 0)
                                 : (m_struLocalIPv4[i].byValid != 0 && m_struLocalIPv4[i].dwAddress == dwIPv4)) {
                    (bIsIPv6 != 0 ? m_dwIPv6Index : m_dwIPv4Index) = static_cast<uint32_t>(i);
                    return true;
                }
            }
            return false;
        };
        // UpdataIP() never puts the loopback address in the table, so a search could not find it;
        // the first entry is used instead.
        if (bIsIPv6 == 0 && dwIPv4 == 0x7F000001U) {
            m_dwIPv4Index = 0;
        } else if (!lookUp()) {
            // The address may be newer than the table, so it is refreshed, if the interval allows,
            // and searched once more. If there is still no match, the index stays and that entry's
            // hardware address is returned.
            UpdataIP();
            lookUp();
        }
    }
    ZPR_MutexLock(&m_lockIP);
    std::memcpy(pMac, bIsIPv6 != 0 ? m_struLocalIPv6[m_dwIPv6Index].byMac : m_struLocalIPv4[m_dwIPv4Index].byMac, 6);
    ZPR_MutexUnlock(&m_lockIP);
    return 1;
}

bool CCoreGlobalCtrlBase::ProbeAddress(int iFamily, uint16_t wPort, void *pAddr)
{
    auto *pOut = static_cast<ZPR_ADDR_T *>(pAddr);
    if (iFamily == ZPR_AF_INET) {
        // One byte more than the 16 the getter copies, so the text is terminated in any case.
        char szText[17] = {};
        GetLocalIPv4String(szText);
        return ZPR_MakeAddrByString(ZPR_AF_INET, szText, wPort, pOut) == 0;
    }
    if (iFamily == ZPR_AF_INET6) {
        uint8_t abyAddr[16] = {};
        GetLocalIPv6Address(abyAddr);
        return ZPR_MakeAddr6(abyAddr, wPort, pOut) == 0;
    }
    return false;
}

// ---- port pools and settings -------------------------------------------------------------

int CCoreGlobalCtrlBase::CreatePortPool(bool bTcp)
{
    uint16_t wStart = 0;
    uint16_t wEnd = 0;
    GetPortRange(bTcp, &wStart, &wEnd);
    // A zero at either end means that no range has been set, so there is nothing to build.
    if (wStart == 0 || wEnd == 0) {
        return -1;
    }
    return (bTcp ? m_tcpPortPool : m_udpPortPool).SetRange(wStart, wEnd);
}

void CCoreGlobalCtrlBase::SetPortRange(bool bTcp, uint16_t wStart, uint16_t wEnd)
{
    (bTcp ? m_wTcpPortStart : m_wUdpPortStart) = wStart;
    (bTcp ? m_wTcpPortEnd : m_wUdpPortEnd) = wEnd;
}

void CCoreGlobalCtrlBase::GetPortRange(bool bTcp, uint16_t *pStart, uint16_t *pEnd) const
{
    if (pStart != nullptr) {
        *pStart = bTcp ? m_wTcpPortStart : m_wUdpPortStart;
    }
    if (pEnd != nullptr) {
        *pEnd = bTcp ? m_wTcpPortEnd : m_wUdpPortEnd;
    }
}

int CCoreGlobalCtrlBase::SetSDKLocalCfg(int iType, const void *pIn)
{
    if (pIn == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    switch (iType) {
    case 0:
    case 1: {
        const bool bTcp = iType == 0;
        uint16_t aRange[2];
        // Copied as bytes because the caller's pointer has no type and may not be aligned.
        std::memcpy(aRange, pIn, sizeof(aRange));
        // Refuses a reversed range and one running from 0 to something else. The pair 0, 0 passes
        // and means "off", so a start of 0 below implies that both are 0.
        if (aRange[0] > aRange[1] || (aRange[0] == 0 && aRange[1] != 0)) {
            SetCoreLastError(CORE_ERR_PARAM);
            return 0;
        }
        // Must come before CreatePortPool(), which reads the range back from the members.
        SetPortRange(bTcp, aRange[0], aRange[1]);
        std::atomic<int> &bBind = bTcp ? m_bTcpPortBind : m_bUdpPortBind;
        if (aRange[0] == 0) {
            bBind = 0;
            (bTcp ? m_tcpPortPool : m_udpPortPool).Clear();
            return 1;
        }
        if (CreatePortPool(bTcp) == -1) {
            CORE_LOG_DBG(bTcp ? "CreateTcpPortPool failed" : "CreateUdpPortPool failed");
            return 0;
        }
        bBind = 1;
        return 1;
    }
    case 2: {
        uint32_t aValue[3];
        std::memcpy(aValue, pIn, sizeof(aValue));
        // The values are the block limit and the two release periods in seconds. The periods take
        // effect on the next housekeeping pass, while the limit is handed to the memory manager
        // below.
        m_dwOrderedPoolMaxBlock = aValue[0];
        m_dwOrderedPoolReleasePeriod = aValue[1];
        m_dwClassPoolReleasePeriod = aValue[2];
        MemoryMgr *pMgr = MemoryMgr::Instance();
        return pMgr != nullptr ? pMgr->SetBoostMemMaxBlockNum(1, aValue[0]) : 0;
    }
    // pIn points at a variable holding the function pointer, not at the function itself.
    case 13: std::memcpy(&m_fnCharConvert, pIn, sizeof(m_fnCharConvert)); return 1;
    case 14: std::memcpy(m_struSocks5Proxy, pIn, sizeof(m_struSocks5Proxy)); return 1;
    case 15: std::memcpy(m_struLogCfg, pIn, sizeof(m_struLogCfg)); return 1;
    default: SetCoreLastError(CORE_ERR_PARAM); return 0;
    }
}

int CCoreGlobalCtrlBase::GetSDKLocalCfg(int iType, void *pOut)
{
    if (pOut == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    switch (iType) {
    case 0:
    case 1: {
        uint16_t aRange[2];
        GetPortRange(iType == 0, &aRange[0], &aRange[1]);
        std::memcpy(pOut, aRange, sizeof(aRange));
        return 1;
    }
    case 2: {
        const uint32_t aValue[3] = {m_dwOrderedPoolMaxBlock, m_dwOrderedPoolReleasePeriod, m_dwClassPoolReleasePeriod};
        std::memcpy(pOut, aValue, sizeof(aValue));
        return 1;
    }
    case 13: std::memcpy(pOut, &m_fnCharConvert, sizeof(m_fnCharConvert)); return 1;
    case 14: std::memcpy(pOut, m_struSocks5Proxy, sizeof(m_struSocks5Proxy)); return 1;
    default: SetCoreLastError(CORE_ERR_PARAM); return 0;
    }
}

int CCoreGlobalCtrlBase::GetCfgAbility(void *pOut) const
{
    if (pOut == nullptr) {
        return 0;
    }
    // The caller's buffer must have room for 68 bytes.
    std::memcpy(pOut, m_struCfgAbility, 68);
    return 1;
}

int CCoreGlobalCtrlBase::SetConnectTimeOut(uint32_t dwTimeout, int iValue2)
{
    // Kept between 300 and 75000: 100 becomes 300, 3500 stays, and 90000 becomes 75000.
    m_dwConnectTimeout = dwTimeout < 300 ? 300 : (dwTimeout > 75000 ? 75000 : dwTimeout);
    m_dwConnectValue2 = iValue2;
    return 1;
}

int CCoreGlobalCtrlBase::GetConnectTimeOut(uint32_t *pTimeout, int *pValue2) const
{
    if (pTimeout != nullptr) {
        *pTimeout = m_dwConnectTimeout;
    }
    if (pValue2 != nullptr) {
        *pValue2 = m_dwConnectValue2;
    }
    return 0;
}

int CCoreGlobalCtrlBase::SetRecvTimeOut(uint32_t dwMs)
{
    // Raised to at least 1000, with no upper limit. All four times get the same value, so the
    // command groups in GetModuleRecvTime() do not differ after this call.
    const uint32_t dwValue = dwMs < 1000 ? 1000 : dwMs;
    m_dwRecvTimeA = m_dwRecvTimeB = m_dwRecvTimeC = m_dwRecvTimeDefault = dwValue;
    return 1;
}

uint32_t CCoreGlobalCtrlBase::GetModuleRecvTime(uint32_t dwCommand) const
{
    // Both ends of the ranges belong to them: 0x30003 gets the first time, while 0x30004 matches
    // no group and gets the default.
    if ((dwCommand >= 0x30000 && dwCommand <= 0x30003) || dwCommand == 0x111273 ||
        (dwCommand >= 0x130000 && dwCommand <= 0x130003)) {
        return m_dwRecvTimeA;
    }
    if (dwCommand == 0x30101 || dwCommand == 0x30102 || dwCommand == 0x30123 || dwCommand == 0x30124 ||
        dwCommand == 0x11610A) {
        return m_dwRecvTimeC;
    }
    if (dwCommand == 0x30400 || dwCommand == 0x111020 || dwCommand == 0x111021) {
        return m_dwRecvTimeB;
    }
    return m_dwRecvTimeDefault;
}

int CCoreGlobalCtrlBase::SetNetworkEnvironment(int iValue)
{
    if (iValue != 0 && iValue != 1) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    m_iNetworkEnvironment = iValue;
    return 1;
}

int CCoreGlobalCtrlBase::GetNetworkEnvironment(int *pOut) const
{
    if (pOut == nullptr) {
        return 0;
    }
    *pOut = m_iNetworkEnvironment;
    return 1;
}

int CCoreGlobalCtrlBase::SetDllPath(uint32_t dwIndex, const char *szPath)
{
    if (dwIndex >= kLibPathCount || szPath == nullptr) {
        return 0;
    }
    // A path too long for the field is cut and still terminated. The new path counts from the next
    // LoadDSo(); a library already loaded is not affected.
    std::snprintf(m_szLibPath[dwIndex], sizeof(m_szLibPath[dwIndex]), "%s", szPath);
    return 1;
}

const char *CCoreGlobalCtrlBase::GetDllPath(uint32_t dwIndex) const
{
    // Points into the object, so a later SetDllPath() or Reset() changes the text behind it.
    return dwIndex < kLibPathCount ? m_szLibPath[dwIndex] : nullptr;
}

// ---- run-time loaded libraries ----------------------------------------------------------------

int CCoreGlobalCtrlBase::SSLLibLock()
{
    // Before the start and after the release the lock does not exist, so the flag is tested first
    // and the call answers 0. Only an answer of 1 may be followed by the matching unlock.
    return (m_bResourceCreated != 0 && ZPR_MutexLock(&m_lockSSL) == 0) ? 1 : 0;
}

int CCoreGlobalCtrlBase::SSLLibUnlock()
{
    return (m_bResourceCreated != 0 && ZPR_MutexUnlock(&m_lockSSL) == 0) ? 1 : 0;
}

int CCoreGlobalCtrlBase::IconvLibLock()
{
    return (m_bResourceCreated != 0 && ZPR_MutexLock(&m_lockIconv) == 0) ? 1 : 0;
}

int CCoreGlobalCtrlBase::IconvLibUnlock()
{
    return (m_bResourceCreated != 0 && ZPR_MutexUnlock(&m_lockIconv) == 0) ? 1 : 0;
}

void *CCoreGlobalCtrlBase::LoadDSo(uint32_t dwIndex)
{
    if (dwIndex >= kLibPathCount) {
        return nullptr;
    }
    void *hLib = ZPR_LoadDSo(m_szLibPath[dwIndex]);
    if (hLib != nullptr) {
        CORE_LOG_INF("CCoreGlobalCtrlBase::LoadDSo, load [%s] with sdk path success and get handle[%#lx]",
                     m_szLibPath[dwIndex], static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hLib)));
    } else {
        CORE_LOG_ERR("CCoreGlobalCtrlBase::LoadDSo, load [%s] with sdk path failed and get handle[%#x]",
                     m_szLibPath[dwIndex], 0U);
    }
    // The handle is not kept here, so each call loads again and the caller has to look after the
    // result.
    return hLib;
}

int CCoreGlobalCtrlBase::GetSocks5ProxyParam(uint32_t dwIndex, void *pOut) const
{
    if (dwIndex >= 32 || pOut == nullptr) {
        return 0;
    }
    // Hands out one entry of the table that SetSDKLocalCfg() replaces as a whole with type 14.
    std::memcpy(pOut, m_struSocks5Proxy[dwIndex], sizeof(m_struSocks5Proxy[dwIndex]));
    return 1;
}

// ---- log handles -------------------------------------------------------------------------------

int CCoreGlobalCtrlBase::AddLogHandle(CLogModule *pLog)
{
    if (pLog == nullptr || m_bResourceCreated == 0) {
        return -1;
    }
    ZPR_MutexLock(&m_lockLogHandle);
    int iFree = -1;
    // One pass looks for both the first free slot and a duplicate. It does not stop at a free
    // slot, because the same log may sit further on, behind a slot that was emptied.
    for (int i = 0; i < kMaxLogHandles; ++i) {
        if (m_pLogHandle[i] == pLog) {
            ZPR_MutexUnlock(&m_lockLogHandle);
            CoreAssert();
            return -1;
        }
        if (m_pLogHandle[i] == nullptr && iFree < 0) {
            iFree = i;
        }
    }
    // With a full table nothing is stored and -1 is returned, so the log remains the caller's.
    if (iFree >= 0) {
        m_pLogHandle[iFree] = pLog;
    }
    ZPR_MutexUnlock(&m_lockLogHandle);
    return iFree;
}

// Takes the pointer out without deleting the log. Whoever deletes a registered log must call this
// first, or housekeeping would use it and ReleaseAllResource() would delete it again.
void CCoreGlobalCtrlBase::RemoveLogHandle(CLogModule *pLog)
{
    if (m_bResourceCreated == 0) {
        return;
    }
    ZPR_MutexLock(&m_lockLogHandle);
    for (CLogModule *&p : m_pLogHandle) {
        if (p == pLog) {
            p = nullptr;
        }
    }
    ZPR_MutexUnlock(&m_lockLogHandle);
}

CLogModule *CCoreGlobalCtrlBase::FindLogHandle(const void *pHandle)
{
    if (pHandle == nullptr || m_bResourceCreated == 0) {
        return nullptr;
    }
    CLogModule *pFound = nullptr;
    ZPR_MutexLock(&m_lockLogHandle);
    for (CLogModule *p : m_pLogHandle) {
        // Only the pointer values are compared, so a handle to a log that no longer exists is not
        // read and simply gives null.
        if (p != nullptr && p == pHandle) {
            pFound = p;
        }
    }
    ZPR_MutexUnlock(&m_lockLogHandle);
    return pFound;
}

uint16_t CCoreGlobalCtrlBase::GetLogFileCount() const
{
    uint16_t wCount = 0;
    // The count is the first two bytes of the block stored with type 15, in the machine's byte
    // order: 05 00 reads as 5 on a little-endian one. Until that is set it is 0.
    std::memcpy(&wCount, m_struLogCfg, sizeof(wCount));
    return wCount;
}

// ---- library-wide diagnostics --------------------------------------------------------------------

void SetCoreLastError(int iCode)
{
    GetCoreBaseGlobalCtrl()->SetLastError(iCode);
}

int CoreAssert()
{
    // Writes a log line and returns; execution goes on, so callers must handle the failure
    // themselves. The place passed on is this line, not the caller's.
    return WriteCoreLog(1, __FILE__, __LINE__, "happen fatal error!");
}

// The file and line arguments are unnamed and unused, so they do not appear in the message.
int WriteCoreLog(int iLevel, const char *, int, const char *szFormat, ...)
{
    CLogModule *pLog = GetCoreBaseGlobalCtrl()->GetMainLog();
    if (pLog == nullptr || szFormat == nullptr) {
        return -6;
    }
    char szMessage[1022];
    va_list args;
    va_start(args, szFormat);
    // Longer messages are cut to 1021 characters. In that case the result is the full length and
    // not negative, so the cut text is still written; -7 is left for formatting errors.
    const int iLen = std::vsnprintf(szMessage, sizeof(szMessage), szFormat, args);
    va_end(args);
    if (iLen < 0) {
        return -7;
    }
    return pLog->WriteLog(iLevel, szMessage);
}

} // namespace Wirekit
