/*
 * Creates the SOCKS5 and TLS links that the general factory hands on, and switches a plain link to
 * TLS later on request.
 */
#include "Base/Link/CLinkTCPSocks5.h"
#include "Base/Link/CLinkTCPSocks5Server.h"
#include "Base/Link/CLinkTCPSSL.h"
#include "Base/Link/CLinkTCPTLS.h"
#include "Base/Link/LinkFactory.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

namespace {

template<typename T, typename... Args>
CLinkBase *NewIn(tagMemoryClass eClass, Args... args)
{
    static_assert(sizeof(T) <= 1520, "links fit the link memory class");
    return new (eClass) T(args...);
}

} // namespace

CLinkBase *NewSpecialLink(const tagLinkCondEx *pCond, int bPool)
{
    const tagMemoryClass eClass = bPool != 0 ? MEMORY_CLASS_LINK : MEMORY_CLASS_HEAP;
    switch (pCond->dwConnectType) {
    case CONNECT_SOCKS5: return NewIn<CLinkTCPSocks5>(eClass, static_cast<uint32_t>(pCond->bySocks5Index));
    // This kind is created only in the link memory class. With bPool 0 the result is null, which
    // CreateLinkByCond reports as CORE_ERR_RESOURCE.
    case CONNECT_SOCKS5_SERVER: return bPool != 0 ? NewIn<CLinkTCPSocks5Server>(MEMORY_CLASS_LINK) : nullptr;
    case CONNECT_TCP_SSL: return NewIn<CLinkTCPSSL>(eClass);
    case CONNECT_TCP_TLS: return NewIn<CLinkTCPTLS>(eClass);
    default: return nullptr;
    }
}

int SwitchLinkToTls(CLinkBase *pLink)
{
    // The run-time check also turns away null and type 16 links: CLinkTCPSSL is the base of
    // CLinkTCPTLS, so it does not pass the cast.
    auto *pTls = dynamic_cast<CLinkTCPTLS *>(pLink);
    if (pTls == nullptr) {
        CORE_LOG_ERR("new pLinkTCPTLS failed!!");
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    return pTls->ChangeToTls();
}

} // namespace Wirekit
