// A timer proxy: a fixed number of command slots whose callbacks run on the
// proxy's worker pool once per period. One timer thread exists while at least
// one slot is registered; a slot whose previous run is still going is skipped
// for that period. A slot's callback runs under its slot lock, so it never
// overlaps its own unregistration.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Base/Utils/CCoreSignal.h"
#include "Base/Utils/CMemberBase.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "zpr/ZprRuntime.h"

namespace Wirekit {

class CTimerProxy : public CMemberBase
{
public:
    explicit CTimerProxy(uint32_t dwSlots);
    ~CTimerProxy() override;

    int Start(void *pParam) override;
    int Stop() override;

    int Register(const TIMER_PROXY_REGISTER *pRecord);
    int Unregister(uint32_t dwIndex);
    int ResourcesCreated() const { return m_bResources; }
    void EnterCall() { ++m_iInCall; }
    void LeaveCall() { --m_iInCall; }

private:
    struct Slot
    {
        std::recursive_mutex m_lock;
        int m_iCommand = -1;
        void *m_pUser = nullptr;
        TimerProxyCallback m_fnCallback = nullptr;
        int m_bBusy = 0;
        int m_iIndex = 0;
        CTimerProxy *m_pProxy = nullptr;
    };

    static unsigned int TimerThread(void *pArg);
    static void *WorkItem(void *pArg);
    void StopTimerThread();

    int m_iRegistrations = 0;
    std::recursive_mutex m_proxyLock;
    CCoreSignal m_exit;
    uqzpr::ZPR_HANDLE m_hTimerThread = nullptr;
    std::unique_ptr<Slot[]> m_pSlots;
    int m_bResources = 0;
    int m_iSlotCount = 0;
    uint32_t m_dwPeriod = 1000;
    TimerProxyPeriodFunc m_fnPeriod = nullptr;
    uint8_t m_byWorkers = 128;
    std::atomic<int> m_iInCall{0};
    std::atomic<int> m_bExit{0};
};

} // namespace Wirekit
