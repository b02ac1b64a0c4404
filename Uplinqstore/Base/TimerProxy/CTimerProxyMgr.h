// Handle table of the timer proxies (16 slots). The core base creates it when it
// starts and destroys it when it stops; the proxies themselves and their
// CoreBase_ exports come with the timer-proxy work and are not offered yet:
// creating a member fails with error 41.
#pragma once

#include "Base/Utils/CMemberMgrBase.h"

namespace Wirekit {

class CTimerProxyMgr : public CMemberMgrBase
{
public:
    static constexpr unsigned int kCapacity = 16;
    CTimerProxyMgr() : CMemberMgrBase(kCapacity) {}

protected:
    CMemberBase *NewMemoryObject(const void *pParam) override;
};

} // namespace Wirekit
