/*
 * Sends datagrams to the remote address stored in the link, either straight through the socket or,
 * once asynchronous receiving has started, through the asynchronous I/O object.
 */
#include "Base/Link/CLinkUDP.h"

#include <cstring>

#include <netinet/in.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

CLinkUDP::CLinkUDP()
{
    m_iLinkKind = 1;
}

// The timeout argument is ignored. A direct send builds the peer address anew from the stored IP
// and port and returns the system's count, with LINK_STATUS_SEND set only when that is negative.
int CLinkUDP::SendData(const char *pData, uint32_t dwLen, uint32_t)
{
    if (pData == nullptr || dwLen == 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    if (m_bAsyncRecvStarted != 0) {
        return m_asyncIO.SendData(pData, dwLen) != 0 ? static_cast<int>(dwLen) : -1;
    }
    ZPR_ADDR_T remote{};
    ZPR_MakeAddrByString(m_iFamily, m_szRemoteIP, m_wRemotePort, &remote);
    const int iSent = ZPR_SendTo(m_iSocket, pData, static_cast<int>(dwLen), &remote);
    if (iSent != static_cast<int>(dwLen)) {
        CORE_LOG_ERR("CLinkTCP ZPR_Send data len != need len, sys_err=%d, this=%#x, socket=%d, iRet=%d",
                     ZPR_GetSystemLastError(), static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_iSocket,
                     iSent);
    }
    if (iSent < 0) {
        SetCoreLastError(LINK_STATUS_SEND);
    }
    return iSent;
}

} // namespace Wirekit
