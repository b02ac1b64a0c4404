/*
 * Parks one worker thread on request through two flags: m_bFreezeRequested, set by the controlling
 * side, and m_bFrozen, set by the worker inside CheckFreeze. Freeze raises the request and waits
 * for the worker to park; Unfreeze clears it and waits for the worker to leave. The mutex guards
 * these decisions but is not held while polling. NoMoreCheck clears m_bChecking, which ends the
 * waits and turns later calls away until SignalToFreeze sets it again.
 */
#include "Base/Utils/CMultiThreadControl.h"

#include <atomic>

#include "Base/Utils/CObjectBase.h"
#include "Base/MemoryMgr/MemoryClasses.h"
#include "Base/Utils/CoreLog.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

class CMultiThreadControlPrivate : public CObjectBasePrivate
{
public:
    CMultiThreadControlPrivate() { m_bValid = ZPR_MutexCreate(&m_lock) == 0 ? 1 : 0; }
    ~CMultiThreadControlPrivate() override
    {
        if (m_bValid != 0) {
            ZPR_MutexDestroy(&m_lock);
        }
    }
    int m_bValid = 0;
    std::atomic<int> m_bFreezeRequested{0};
    std::atomic<int> m_bFrozen{0};
    std::atomic<int> m_bChecking{1};
    ZPR_MUTEX_T m_lock;
    unsigned int m_dwSleepMs = 5;
};
static_assert(sizeof(CMultiThreadControlPrivate) <= kThreadControlPrivateSize,
              "the private record must fit its memory class");

CMultiThreadControl::CMultiThreadControl() : m_pPrivate(new (MEMORY_CLASS_THREAD_CONTROL) CMultiThreadControlPrivate)
{
}

CMultiThreadControl::~CMultiThreadControl()
{
    delete m_pPrivate;
}

int CMultiThreadControl::CheckResource()
{
    return (m_pPrivate != nullptr && m_pPrivate->m_bValid != 0) ? 1 : 0;
}

void CMultiThreadControl::SignalToFreeze()
{
    if (CheckResource() == 0) {
        return;
    }
    m_pPrivate->m_bChecking = 1;
    m_pPrivate->m_bFreezeRequested = 1;
}

void CMultiThreadControl::Freeze()
{
    if (CheckResource() == 0 || m_pPrivate->m_bChecking == 0) {
        return;
    }
    CMultiThreadControlPrivate *p = m_pPrivate;
    ZPR_MutexLock(&p->m_lock);
    // A pending request or a parked worker ends the call at once, so a Freeze after SignalToFreeze
    // does not wait for the parking.
    if (p->m_bFreezeRequested != 0 || p->m_bFrozen != 0) {
        ZPR_MutexUnlock(&p->m_lock);
        return;
    }
    p->m_bFreezeRequested = 1;
    // CheckFreeze needs the mutex to set m_bFrozen, so polling with it held would keep the worker
    // from parking.
    ZPR_MutexUnlock(&p->m_lock);
    while (p->m_bFrozen == 0 && p->m_bChecking != 0) {
        ZPR_Sleep(p->m_dwSleepMs);
    }
}

void CMultiThreadControl::CheckFreeze()
{
    if (CheckResource() == 0 || m_pPrivate->m_bChecking == 0) {
        return;
    }
    CMultiThreadControlPrivate *p = m_pPrivate;
    ZPR_MutexLock(&p->m_lock);
    if (p->m_bFreezeRequested == 0 || p->m_bFrozen != 0) {
        ZPR_MutexUnlock(&p->m_lock);
        return;
    }
    p->m_bFrozen = 1;
    ZPR_MutexUnlock(&p->m_lock);
    while (p->m_bFreezeRequested != 0 && p->m_bChecking != 0) {
        ZPR_Sleep(p->m_dwSleepMs);
    }
    ZPR_MutexLock(&p->m_lock);
    p->m_bFrozen = 0;
    ZPR_MutexUnlock(&p->m_lock);
}

void CMultiThreadControl::Unfreeze()
{
    if (CheckResource() == 0 || m_pPrivate->m_bChecking == 0) {
        return;
    }
    CMultiThreadControlPrivate *p = m_pPrivate;
    ZPR_MutexLock(&p->m_lock);
    p->m_bFreezeRequested = 0;
    if (p->m_bFrozen == 0) {
        ZPR_MutexUnlock(&p->m_lock);
        return;
    }
    ZPR_MutexUnlock(&p->m_lock);
    // Waiting for the worker to leave keeps the next Freeze from seeing the old m_bFrozen and
    // returning early.
    while (p->m_bFrozen != 0 && p->m_bChecking != 0) {
        ZPR_Sleep(p->m_dwSleepMs);
    }
}

void CMultiThreadControl::NoMoreCheck()
{
    if (CheckResource() == 0) {
        return;
    }
    // Once the worker stops calling CheckFreeze, a Freeze waiting for it would poll forever
    // without this.
    m_pPrivate->m_bChecking = 0;
    m_pPrivate->m_bFreezeRequested = 0;
}

} // namespace Wirekit
