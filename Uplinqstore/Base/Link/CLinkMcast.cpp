/*
 * Sends to a multicast group and keeps the socket's membership of it. The group is m_szSecondIP at
 * m_wSecondPort, and its address is built again from those two fields for joining, sending and
 * leaving. OpenLink picks a local address, creates the socket, binds it to the group's port and
 * then joins; on failure it calls Stop. The local address stays in m_byLocalAddr, because Stop has
 * to name the same membership when it leaves.
 */
#include "Base/Link/CLinkMcast.h"

#include <cstring>

#include <netinet/in.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

CLinkMcast::CLinkMcast()
{
    m_iLinkKind = 2;
}

int CLinkMcast::OpenLink()
{
    // The local address is the one the caller named, else the chosen one of the
    // family, at the group's port.
    ZPR_ADDR_T local{};
    // The conversion is part of the condition, so an IPv4 text that does not parse falls through
    // to the last branch and the chosen address is used instead of failing.
    if (m_iFamily == ZPR_AF_INET && m_szLocalIP[0] != '\0' &&
        ZPR_MakeAddrByString(ZPR_AF_INET, m_szLocalIP, m_wSecondPort, &local) == 0) {
        // named by the caller
    } else if (m_iFamily == ZPR_AF_INET6) {
        uint8_t byAddr[16] = {};
        GetCoreBaseGlobalCtrl()->GetLocalIPv6Address(byAddr);
        ZPR_MakeAddr6(byAddr, m_wSecondPort, &local);
    } else {
        char szLocal[16] = {};
        GetCoreBaseGlobalCtrl()->GetLocalIPv4String(szLocal);
        ZPR_MakeAddrByString(ZPR_AF_INET, szLocal, m_wSecondPort, &local);
    }
    // Kept for Stop. The copy takes the size of ZPR_ADDR_T, which must therefore not outgrow the
    // 28 bytes of m_byLocalAddr.
    std::memcpy(m_byLocalAddr, &local, sizeof(local));
    if (CreateSocket() == 0) {
        Stop();
        return 0;
    }
    ZPR_ADDR_T bindAddr{};
    ZPR_MakeAddrByString(m_iFamily, nullptr, m_wSecondPort, &bindAddr);
    ZPR_ADDR_T group{};
    const int iGroupFamily = m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET;
    const unsigned int uThis = static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this));
    CORE_LOG_DBG(
        "[INorvProtocolInstance::CreateMCastConnection]this=%#x, socket=%d, join multi-cast group[%s, %d] [%s %d]",
        uThis, m_iSocket, m_szSecondIP, m_wSecondPort, m_szRemoteIP, m_wRemotePort);
    if (ZPR_Bind(m_iSocket, &bindAddr) != 0) {
        CORE_LOG_ERR("[INorvProtocolInstance::CreateMCastConnection]this=%#x, socket=%d, bind[%s, %d] before join "
                     "multi-cast group failed, sys_err=%d",
                     uThis, m_iSocket, m_szSecondIP, m_wSecondPort, ZPR_GetSystemLastError());
        SetCoreLastError(72);
        Stop();
        return 0;
    }
    if (ZPR_MakeAddrByString(iGroupFamily, m_szSecondIP, m_wSecondPort, &group) != 0 ||
        ZPR_JoinMultiCastGroup(m_iSocket, &local, &group) != 0) {
        CORE_LOG_ERR("[INorvProtocolInstance::CreateMCastConnection]this=%#x, socket=%d, join multi-cast group[%s, %d] "
                     "failed, sys_err=%d",
                     uThis, m_iSocket, m_szSecondIP, m_wSecondPort, ZPR_GetSystemLastError());
        // The error is set after Stop, so nothing the clean-up does can replace code 70.
        Stop();
        SetCoreLastError(70);
        return 0;
    }
    if (m_iFamily == ZPR_AF_INET) {
        // Sends leave on the interface of the membership.
        setsockopt(m_iSocket, IPPROTO_IP, IP_MULTICAST_IF, &local.sin4.sin_addr, sizeof(local.sin4.sin_addr));
    }
    return 1;
}

// Leaving needs an open socket, so it comes before CloseLink. After a failed bind there is no
// membership yet; the result of leaving is ignored and the link still closes.
int CLinkMcast::Stop()
{
    if (m_iSocket != -1) {
        ZPR_ADDR_T group{};
        if (ZPR_MakeAddrByString(m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET, m_szSecondIP, m_wSecondPort, &group) == 0) {
            ZPR_LeaveMultiCastGroup(m_iSocket, reinterpret_cast<ZPR_ADDR_T *>(m_byLocalAddr), &group);
        }
    }
    CloseLink();
    return 1;
}

// The time-out is not used. Returns the result of ZPR_SendTo, or -1 for a null or empty buffer;
// when the result differs from dwLen the last error is set too, so callers should compare it with
// dwLen.
int CLinkMcast::SendData(const char *pData, uint32_t dwLen, uint32_t)
{
    if (pData == nullptr || dwLen == 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    ZPR_ADDR_T group{};
    ZPR_MakeAddrByString(m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET, m_szSecondIP, m_wSecondPort, &group);
    const int iSent = ZPR_SendTo(m_iSocket, pData, static_cast<int>(dwLen), &group);
    if (iSent != static_cast<int>(dwLen)) {
        CORE_LOG_ERR("CLinkMcast ZPR_SendTo data len != need len, sys_err=%d, this=%#x, socket=%d, iRet=%d",
                     ZPR_GetSystemLastError(), static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_iSocket,
                     iSent);
        SetCoreLastError(LINK_STATUS_SEND);
    }
    return iSent;
}

} // namespace Wirekit
