#include "Base/TimerProxy/CTimerProxyMgr.h"

#include "Base/Utils/CoreLog.h"

namespace Wirekit {

CMemberBase *CTimerProxyMgr::NewMemoryObject(const void *)
{
    SetCoreLastError(CORE_ERR_RESOURCE);
    return nullptr;
}

} // namespace Wirekit
