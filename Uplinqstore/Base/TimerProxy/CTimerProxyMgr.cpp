/*
 * Creates the member object behind a timer proxy handle, sized by the slot count in the caller's
 * parameter record; a null record or a failed allocation sets the last error and yields null.
 */
#include "Base/TimerProxy/CTimerProxyMgr.h"

#include "Base/TimerProxy/CTimerProxy.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

CMemberBase *CTimerProxyMgr::NewMemoryObject(const void *pParam)
{
    auto *p = static_cast<const TIMER_PROXY_PARAM *>(pParam);
    if (p == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    auto *pProxy = new (MEMORY_CLASS_HEAP) CTimerProxy(p->dwSlotCount);
    if (pProxy == nullptr) {
        CORE_LOG_ERR("new CTimerProxy exception!!");
        SetCoreLastError(CORE_ERR_RESOURCE);
    }
    return pProxy;
}

} // namespace Wirekit
