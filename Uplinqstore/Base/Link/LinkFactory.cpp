/*
 * Turns a link condition into a started link: the connect type picks the class, the condition's
 * fields are copied into a start record, and Start opens it. A caller gets either a started link,
 * which it gives back through DestroyLinkObject, or null with the last error set.
 */
#include "Base/Link/LinkFactory.h"

#include <cstring>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Link/CLinkMcast.h"
#include "Base/Link/CLinkTCP.h"
#include "Base/Link/CLinkUDP.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

namespace {

template<typename T, typename... Args>
CLinkBase *NewIn(int bPool, Args... args)
{
    // Checked when compiling for heap links too, so a link class that grows to 1600 bytes, say,
    // stops the build.
    static_assert(sizeof(T) <= 1520, "links fit the link memory class");
    return new (bPool != 0 ? MEMORY_CLASS_LINK : MEMORY_CLASS_HEAP) T(args...);
}

CLinkBase *NewLinkOfType(const tagLinkCondEx *pCond, int bPool)
{
    switch (pCond->dwConnectType) {
    case CONNECT_TCP: return NewIn<CLinkTCP>(bPool);
    case CONNECT_UDP: return NewIn<CLinkUDP>(bPool);
    case CONNECT_MCAST: return NewIn<CLinkMcast>(bPool);
    default: return NewSpecialLink(pCond, bPool);
    }
}

} // namespace

CLinkBase *CreateLinkByCond(const tagLinkCondEx *pCond, int bPool, const char *szLocalIP)
{
    tagConnectCond struStart{};
    struStart.szRemoteIP = pCond->szRemoteIP;
    // Strings and the extension's pointers are copied as pointers only, so the caller's buffers
    // must stay valid while Start runs.
    struStart.wRemotePort = pCond->wRemotePort;
    struStart.szSecondIP = pCond->szSecondIP;
    struStart.wSecondPort = pCond->wSecondPort;
    struStart.szLocalIP = szLocalIP;
    struStart.dwConnectTimeout = pCond->dwConnectTimeout;
    struStart.dwRecvTimeout = pCond->dwRecvTimeout;
    struStart.dwSendTimeout = pCond->dwSendTimeout;
    struStart.dwCommand = pCond->dwCommand;
    struStart.dwSocketMode = pCond->dwSocketMode;
    struStart.iSocket = pCond->iSocket;
    struStart.struExt = pCond->struExt;
    CLinkBase *pLink = NewLinkOfType(pCond, bPool);
    if (pLink == nullptr) {
        CORE_LOG_ERR("new CLink exception!!");
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    if (pLink->Start(&struStart) == 0) {
        // Saved first because closing and deleting the link may overwrite the last error; it is
        // put back afterwards so the caller sees why Start failed.
        const uint32_t dwError = GetCoreBaseGlobalCtrl()->GetLastError();
        pLink->SetLinkForceClose();
        delete pLink;
        SetCoreLastError(static_cast<int>(dwError));
        return nullptr;
    }
    return pLink;
}

void DestroyLinkObject(CLinkBase *pLink)
{
    pLink->Stop();
    delete pLink;
}

} // namespace Wirekit
