// The table of storage listeners (capacity 10) with the TLS settings that
// listeners started later use. Starts and TLS settings are serialised by the
// table's lock; work on one listener by its slot lock.
#pragma once

#include "Base/Utils/CMemberMgrBase.h"
#include <Uplinqstore/NetUssInterface.h>
#include "Module/SSListen/CSSListenBase.h"
#include "zpr/ZprRuntime.h"

namespace NETUplinq {

class CSSListenMgr : public Wirekit::CMemberMgrBase
{
public:
    static constexpr unsigned int kCapacity = 10;

    CSSListenMgr();
    ~CSSListenMgr() override;

    int32_t StartListen(const NET_USS_LISTEN_PARAM *pParam);
    int StopListen(int32_t lHandle);
    int SetHttpsParam(const NET_USS_HTTPS_PARAM *pParam);
    // The listener of a handle without taking its slot lock (request handlers).
    CSSListenBase *GetHttpListen(int32_t lHandle);

protected:
    Wirekit::CMemberBase *NewMemoryObject(const void *pParam) override;

private:
    NET_USS_HTTPS_PARAM m_struHttps{};
    uqzpr::ZPR_Mutex m_lock;
};

} // namespace NETUplinq
