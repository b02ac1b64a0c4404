/*
 * Runs registered callbacks periodically: a timer thread wakes once per period and queues the
 * occupied slots to a thread pool it owns. The first Register creates that thread and the last
 * Unregister ends it, counted by m_iRegistrations under m_proxyLock. Each slot's own lock covers
 * its fields and its running callback. Start has to come before the first Register, because the
 * thread reads the period and the worker count when it begins.
 */
#include "Base/TimerProxy/CTimerProxy.h"

#include <new>

#include "Base/Utils/CoreLog.h"

using namespace uqzpr;

namespace Wirekit {

CTimerProxy::CTimerProxy(uint32_t dwSlots) : m_pSlots(new (std::nothrow) Slot[dwSlots == 0 ? 1 : dwSlots])
{
    if (m_pSlots == nullptr || m_exit.Create() == 0) {
        CORE_LOG_ERR("Create m_semExit ZPR_MUTEX_T failed! error:%d", ZPR_GetSystemLastError());
        SetCoreLastError(CORE_ERR_RESOURCE);
        return;
    }
    // For a request of 0 slots the count stays 0, so Register rejects every index although one
    // element was allocated.
    m_iSlotCount = static_cast<int>(dwSlots);
    for (int i = 0; i < m_iSlotCount; ++i) {
        m_pSlots[i].m_iIndex = i;
        m_pSlots[i].m_pProxy = this;
    }
    m_bResources = 1;
}

CTimerProxy::~CTimerProxy()
{
    m_bExit = 1;
    {
        std::lock_guard<std::recursive_mutex> lock(m_proxyLock);
        StopTimerThread();
    }
    m_exit.Destroy();
}

int CTimerProxy::Start(void *pParam)
{
    auto *p = static_cast<const TIMER_PROXY_PARAM *>(pParam);
    if (p == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // A period of 200 becomes 1000. The floor applies to this initial period only; values from
    // fnPeriod are used as returned.
    m_dwPeriod = p->dwPeriod < 1000 ? 1000 : p->dwPeriod;
    m_fnPeriod = p->fnPeriod;
    m_byWorkers = p->byWorkers;
    return 1;
}

// Waits only for calls counted by EnterCall; the timer thread runs on until the last Unregister or
// the destructor.
int CTimerProxy::Stop()
{
    while (m_iInCall != 0) {
        ZPR_Sleep(5);
    }
    return 1;
}

// Callers hold m_proxyLock during the wait, which works because TimerThread itself never takes
// that lock.
void CTimerProxy::StopTimerThread()
{
    if (m_hTimerThread != nullptr) {
        m_exit.Post();
        ZPR_Thread_Wait(m_hTimerThread);
        m_hTimerThread = nullptr;
    }
}

int CTimerProxy::Register(const TIMER_PROXY_REGISTER *pRecord)
{
    if (pRecord == nullptr || m_bResources == 0 || pRecord->dwCommandIndex >= static_cast<uint32_t>(m_iSlotCount) ||
        pRecord->fnCallback == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(m_proxyLock);
        if (m_iRegistrations == 0 && m_hTimerThread == nullptr) {
            m_hTimerThread = ZPR_Thread_Create(&CTimerProxy::TimerThread, this, 0);
            if (m_hTimerThread == nullptr) {
                CORE_LOG_ERR("Create thread failed! error:%d", ZPR_GetSystemLastError());
                SetCoreLastError(CORE_ERR_RESOURCE);
                return 0;
            }
        }
        // Counted before the slot is taken, so that a concurrent Unregister of another slot cannot
        // bring the count to 0 and stop the thread.
        ++m_iRegistrations;
    }
    Slot &slot = m_pSlots[pRecord->dwCommandIndex];
    std::unique_lock<std::recursive_mutex> slotLock(slot.m_lock);
    if (slot.m_iCommand == -1) {
        slot.m_iCommand = static_cast<int>(pRecord->dwCommandIndex);
        slot.m_pUser = pRecord->pUserData;
        slot.m_fnCallback = pRecord->fnCallback;
        slot.m_bBusy = 0;
        return 1;
    }
    // The slot is let go before m_proxyLock is requested, as in Unregister, so neither method
    // holds both locks itself.
    slotLock.unlock();
    CORE_LOG_ERR("TimerProxy RigisterCommandIndex. [%d] is unRigister.", static_cast<int>(pRecord->dwCommandIndex));
    SetCoreLastError(CORE_ERR_RESOURCE);
    CoreAssert();
    std::lock_guard<std::recursive_mutex> lock(m_proxyLock);
    if (--m_iRegistrations == 0) {
        StopTimerThread();
    }
    return 0;
}

int CTimerProxy::Unregister(uint32_t dwIndex)
{
    if (m_bResources == 0 || dwIndex >= static_cast<uint32_t>(m_iSlotCount)) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    Slot &slot = m_pSlots[dwIndex];
    {
        // Taking this lock waits for a callback running on a worker, so once the slot is cleared
        // the old user pointer is no longer passed out. Work still queued at that point finds -1
        // and does nothing.
        std::lock_guard<std::recursive_mutex> slotLock(slot.m_lock);
        if (slot.m_iCommand == -1) {
            CORE_LOG_ERR("TimerProxy UnRigisterCommandIndex. [%d] had be unregistered.", static_cast<int>(dwIndex));
            SetCoreLastError(CORE_ERR_PARAM);
            CoreAssert();
            return 0;
        }
        slot.m_iCommand = -1;
        slot.m_fnCallback = nullptr;
        slot.m_pUser = nullptr;
        slot.m_bBusy = 0;
    }
    std::lock_guard<std::recursive_mutex> lock(m_proxyLock);
    if (--m_iRegistrations == 0) {
        StopTimerThread();
    }
    return 1;
}

unsigned int CTimerProxy::TimerThread(void *pArg)
{
    auto *pThis = static_cast<CTimerProxy *>(pArg);
    // 0 and values above 128 give 128 workers; 8 gives 8.
    const int iWorkers = pThis->m_byWorkers == 0 || pThis->m_byWorkers > 128 ? 128 : pThis->m_byWorkers;
    ZPR_THREADPOOLFLEX hPool = ZPR_ThreadPoolFlex_Create(iWorkers, 30000, &CTimerProxy::WorkItem, 0x20000);
    if (hPool == nullptr) {
        CORE_LOG_ERR("Create Thread Pool. syserr:%d", ZPR_GetSystemLastError());
        return 0;
    }
    uint32_t dwPeriod = pThis->m_dwPeriod;
    for (;;) {
        // A non-zero wait result means the exit signal was posted, 0 that a period passed.
        if (pThis->m_exit.TimedWait(dwPeriod) != 0 || pThis->m_bExit != 0) {
            break;
        }
        if (pThis->m_fnPeriod != nullptr) {
            dwPeriod = pThis->m_fnPeriod();
        }
        for (int i = 0; i < pThis->m_iSlotCount; ++i) {
            Slot &slot = pThis->m_pSlots[i];
            // A slot whose callback is running holds its lock: it counts as busy.
            std::unique_lock<std::recursive_mutex> slotLock(slot.m_lock, std::try_to_lock);
            if (slotLock.owns_lock() && slot.m_iCommand == -1) {
                continue;
            }
            if (!slotLock.owns_lock() || slot.m_bBusy != 0) {
                CORE_LOG_ERR("TimerProxy work is processing.[%d]", i);
                continue;
            }
            // Set before queueing and while the slot lock is held, so even a worker that starts at
            // once clears it only afterwards.
            slot.m_bBusy = 1;
            if (ZPR_ThreadPoolFlex_Work(hPool, &slot) != 0) {
                slot.m_bBusy = 0;
                CORE_LOG_ERR("%d ZPR_ThreadPoolFlex_Work failed! error:%d", i, ZPR_GetSystemLastError());
            }
        }
    }
    ZPR_ThreadPoolFlex_Destroy(hPool);
    return 0;
}

void *CTimerProxy::WorkItem(void *pArg)
{
    auto *pSlot = static_cast<Slot *>(pArg);
    std::lock_guard<std::recursive_mutex> slotLock(pSlot->m_lock);
    if (pSlot->m_iCommand != -1 && pSlot->m_fnCallback != nullptr) {
        pSlot->m_fnCallback(pSlot->m_pUser);
        pSlot->m_bBusy = 0;
    }
    return nullptr;
}

} // namespace Wirekit
