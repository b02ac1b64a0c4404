// Handle table of the timer proxies (16 slots). The core base creates it when it
// starts and destroys it when it stops; a member is a CTimerProxy.
#pragma once

#include "Base/Utils/CMemberMgrBase.h"

namespace Wirekit {

class CTimerProxyMgr : public CMemberMgrBase
{
public:
    static constexpr unsigned int kCapacity = 16;
    CTimerProxyMgr() : CMemberMgrBase(kCapacity) { }

    int Create(const void *pParam) { return AllocIndex(pParam, const_cast<void *>(pParam)); }
    int Destroy(int iHandle) { return FreeIndex(iHandle, 1); }

protected:
    CMemberBase *NewMemoryObject(const void *pParam) override;
};

} // namespace Wirekit
