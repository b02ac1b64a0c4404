#include "Base/Utils/CCtrlBase.h"

#include <atomic>
#include <new>

#include "Base/Utils/CoreLog.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

class CCtrlBasePrivate
{
public:
    ZPR_MUTEX_T m_lock;
    int m_bValid = 0;
    std::atomic<uint32_t> m_dwInitCount{0};
    // Exported calls inside the module; int so that GetUseCount can hand out its address.
    int m_iUseCount = 0;
};

namespace {
// Modules the calling thread is inside (nested exports are counted once).
thread_local int t_iCallDepth = 0;
} // namespace

CCtrlBase::CCtrlBase() : m_pPrivate(new (std::nothrow) CCtrlBasePrivate)
{
    if (m_pPrivate != nullptr && ZPR_MutexCreate(&m_pPrivate->m_lock) == 0) {
        m_pPrivate->m_bValid = 1;
    }
}

CCtrlBase::~CCtrlBase()
{
    if (m_pPrivate != nullptr && m_pPrivate->m_bValid != 0) {
        ZPR_MutexDestroy(&m_pPrivate->m_lock);
    }
    delete m_pPrivate;
}

int CCtrlBase::CheckConstructResource() const
{
    if (m_pPrivate == nullptr || m_pPrivate->m_bValid == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    return 1;
}

int CCtrlBase::Init()
{
    if (CheckConstructResource() == 0) {
        return 0;
    }
    ZPR_MutexLock(&m_pPrivate->m_lock);
    if (m_pPrivate->m_dwInitCount.load() == 0 && InitAllResource() == 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        ZPR_MutexUnlock(&m_pPrivate->m_lock);
        return 0;
    }
    m_pPrivate->m_dwInitCount.fetch_add(1);
    ZPR_MutexUnlock(&m_pPrivate->m_lock);
    return 1;
}

int CCtrlBase::Fini()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_bValid == 0) {
        SetCoreLastError(CORE_ERR_NOT_INIT);
        return 0;
    }
    ZPR_MutexLock(&m_pPrivate->m_lock);
    if (m_pPrivate->m_dwInitCount.load() == 0) {
        ZPR_MutexUnlock(&m_pPrivate->m_lock);
        SetCoreLastError(CORE_ERR_SUCCESS);
        return 0;
    }
    if (m_pPrivate->m_dwInitCount.fetch_sub(1) == 1) {
        // New calls see the count 0 and stay out; wait for those already inside.
        WaitUseCountEqual0(nullptr);
        ReleaseAllResource();
    }
    ZPR_MutexUnlock(&m_pPrivate->m_lock);
    return 1;
}

int CCtrlBase::CheckInit()
{
    if (CheckConstructResource() == 0) {
        return 0;
    }
    if (m_pPrivate->m_dwInitCount.load() == 0) {
        SetCoreLastError(CORE_ERR_NOT_INIT);
        return 0;
    }
    if (__atomic_load_n(&m_pPrivate->m_iUseCount, __ATOMIC_SEQ_CST) < 0) {
        CoreAssert();
        return 0;
    }
    return 1;
}

int CCtrlBase::Lock()
{
    if (CheckConstructResource() == 0) {
        return 0;
    }
    return ZPR_MutexLock(&m_pPrivate->m_lock) == 0 ? 1 : 0;
}

int CCtrlBase::UnLock()
{
    if (CheckConstructResource() == 0) {
        return 0;
    }
    return ZPR_MutexUnlock(&m_pPrivate->m_lock) == 0 ? 1 : 0;
}

int *CCtrlBase::GetUseCount()
{
    return m_pPrivate != nullptr ? &m_pPrivate->m_iUseCount : nullptr;
}

void CCtrlBase::WaitUseCountEqual0(void *)
{
    while (__atomic_load_n(&m_pPrivate->m_iUseCount, __ATOMIC_SEQ_CST) > 0) {
        ZPR_Sleep(5);
    }
}

CCtrlBase::CCallScope::CCallScope(CCtrlBase &ctrl) : m_ctrl(ctrl), m_bIn(false), m_bCounted(false)
{
    if (t_iCallDepth > 0) {
        // Already inside: the outer call keeps the module alive.
        m_bIn = ctrl.CheckInit() != 0;
        return;
    }
    int *pUse = ctrl.GetUseCount();
    if (pUse == nullptr) {
        ctrl.CheckConstructResource();
        return;
    }
    // Count in first, then check: a concurrent last Fini either sees this call
    // in its wait, or this call sees the count 0 and leaves again.
    __atomic_add_fetch(pUse, 1, __ATOMIC_SEQ_CST);
    if (ctrl.CheckInit() == 0) {
        __atomic_sub_fetch(pUse, 1, __ATOMIC_SEQ_CST);
        return;
    }
    m_bCounted = true;
    m_bIn = true;
    ++t_iCallDepth;
}

CCtrlBase::CCallScope::~CCallScope()
{
    if (m_bCounted) {
        --t_iCallDepth;
        __atomic_sub_fetch(m_ctrl.GetUseCount(), 1, __ATOMIC_SEQ_CST);
    }
}

} // namespace Wirekit
