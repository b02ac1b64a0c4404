/*
 * Owns one link and one receive buffer, and gives protocol code a single place to create, use and
 * drop the connection. Creation by address or by existing socket fills a full link condition and
 * hands it to the link factory, which supplies the object kept in m_pLink. Sending, receiving and
 * settings are then passed on to that link, and most calls answer 0 while there is none. Closing
 * keeps the link object, while destroying it clears the pointer.
 */
#include "Base/Link/CBaseProtocol.h"

#include <cstring>
#include <new>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Link/CLinkBase.h"
#include "Base/Link/CLinkTCPSocks5Server.h"
#include "Base/Link/LinkFactory.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>

namespace Wirekit {

// The non-throwing allocation leaves a null buffer when memory runs out, so construction still
// succeeds; RecvData then reports status 9, and the closing methods skip their wipe.
CBaseProtocol::CBaseProtocol() : m_pBuffer(new (std::nothrow) char[kBufferSize]())
{
}

CBaseProtocol::~CBaseProtocol()
{
    // Tested here instead of calling DestroyLink, which asserts when there is no link; having none
    // is normal at destruction.
    if (m_pLink != nullptr) {
        DestroyLinkObject(m_pLink);
        m_pLink = nullptr;
    }
    delete[] m_pBuffer;
}

int CBaseProtocol::IsAsync()
{
    // The && binds tighter than the ?:, so 1 needs both a link from CreateGeneralLink and the
    // global asynchronous setting.
    return m_bGeneral != 0 && GetCoreBaseGlobalCtrl()->IsUseAysn() != 0 ? 1 : 0;
}

int CBaseProtocol::CreateGeneralLink(const tagLinkCondEx *pCond, int)
{
    if (pCond == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    m_pLink = CreateLinkByCond(pCond, 1, nullptr);
    if (m_pLink == nullptr) {
        return 0;
    }
    // Set only once the link exists, so a failed creation does not turn on IsAsync.
    m_bGeneral = 1;
    return 1;
}

int CBaseProtocol::CreateLinkEx(const char *szAddress, uint16_t wPort, const tagLinkCondSimpleEx *pCond,
                                uint32_t dwCommand)
{
    if (pCond == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        CORE_LOG_ERR("Interim_CreateLinkByIP pLinkCond is NULL");
        return 0;
    }
    tagLinkCondEx cond{};
    cond.szRemoteIP = szAddress;
    cond.wRemotePort = wPort;
    cond.dwCommand = dwCommand;
    cond.dwConnectTimeout = pCond->dwConnectTimeout;
    cond.dwRecvTimeout = pCond->dwRecvTimeout;
    cond.dwSendTimeout = pCond->dwSendTimeout;
    const uint32_t dwType = pCond->dwLinkType;
    // Only these four types are copied across; any other value leaves dwConnectType as the
    // value-initialised condition has it.
    if (dwType == 10 || dwType == 12 || dwType == 13 || dwType == 17) {
        cond.dwConnectType = dwType;
        if (dwType == 12 || dwType == 13) {
            // Only the low byte is kept: an index of 0x105 becomes 5.
            cond.bySocks5Index = static_cast<uint8_t>(pCond->dwSocks5Index & 0xFF);
        }
    }
    cond.struExt = pCond->struExt;
    m_pLink = CreateLinkByCond(&cond, 1, nullptr);
    return m_pLink != nullptr ? 1 : 0;
}

int CBaseProtocol::CreateLinkEx(uint32_t dwCommand, uint32_t, const tagLinkCondSimpleEx *pCond)
{
    if (pCond == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        CORE_LOG_ERR("Interim_CreateLinkByIP pLinkCond is NULL");
        return 0;
    }
    // Address and port come from the condition itself; the other overload then does the real work.
    return CreateLinkEx(pCond->szRemoteIP, pCond->wRemotePort, pCond, dwCommand);
}

int CBaseProtocol::CreateLink(const char *szAddress, uint16_t wPort, const tagLinkCondSimple *pCond, uint32_t dwCommand)
{
    if (pCond == nullptr) {
        // A null condition is passed on so that CreateLinkEx sets the error and writes the log
        // entry.
        return CBaseProtocol::CreateLinkEx(szAddress, wPort, static_cast<const tagLinkCondSimpleEx *>(nullptr),
                                           dwCommand);
    }
    tagLinkCondSimpleEx cond{};
    // Copies just the base part; fields that the extended form adds keep their value-initialised
    // state.
    static_cast<tagLinkCondSimple &>(cond) = *pCond;
    return CBaseProtocol::CreateLinkEx(szAddress, wPort, &cond, dwCommand);
}

int CBaseProtocol::CreateLink(uint32_t dwCommand, uint32_t dwLinkType, const tagLinkCondSimple *pCond)
{
    if (pCond == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    tagLinkCondSimpleEx cond{};
    static_cast<tagLinkCondSimple &>(cond) = *pCond;
    return CreateLinkEx(dwCommand, dwLinkType, &cond);
}

int CBaseProtocol::CreateOnSocket(int iSocket, uint32_t dwType)
{
    tagLinkCondEx cond{};
    cond.dwConnectType = dwType;
    // The condition carries a socket and no remote address, with the mode set to match.
    cond.dwSocketMode = 1;
    cond.iSocket = iSocket;
    m_pLink = CreateLinkByCond(&cond, 1, nullptr);
    return m_pLink != nullptr ? 1 : 0;
}

int CBaseProtocol::CreateProxyLink(int iSocket)
{
    return CreateOnSocket(iSocket, CONNECT_SOCKS5_SERVER);
}

int CBaseProtocol::CreatePushLink(int iSocket)
{
    return CreateOnSocket(iSocket, CONNECT_TCP);
}

int CBaseProtocol::CloseLink()
{
    if (m_pLink == nullptr) {
        return 0;
    }
    // The object stays in m_pLink, so HasCreateLink still answers 1 and Reconnect can be used
    // afterwards.
    m_pLink->CloseLink();
    if (m_pBuffer != nullptr) {
        std::memset(m_pBuffer, 0, m_dwBufferSize);
    }
    return 1;
}

int CBaseProtocol::DestroyLink()
{
    if (m_pLink == nullptr) {
        CoreAssert();
        return 0;
    }
    DestroyLinkObject(m_pLink);
    m_pLink = nullptr;
    // Data returned earlier by RecvData lives in this buffer, so callers must finish with it
    // before the link is closed or destroyed.
    if (m_pBuffer != nullptr) {
        std::memset(m_pBuffer, 0, m_dwBufferSize);
    }
    return 1;
}

CLinkBase *CBaseProtocol::GetLink()
{
    return m_pLink;
}

int CBaseProtocol::GetLinkParam(uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut, uint32_t dwOutLen)
{
    return m_pLink != nullptr ? m_pLink->GetLinkParam(dwType, pIn, dwInLen, pOut, dwOutLen) : 0;
}

int CBaseProtocol::SetLinkForceClose()
{
    return m_pLink != nullptr ? m_pLink->SetLinkForceClose() : 0;
}

int CBaseProtocol::GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize)
{
    if (m_pLink == nullptr) {
        return 0;
    }
    // The link's own result is not passed on; 1 means only that a link was there to ask.
    m_pLink->GetRemoteAddr(pAddr, pPort, dwSize);
    return 1;
}

// Returns the object's own buffer, even on failure, so the caller must look at status and count
// first and must not free it. The next receive reuses the same memory. Status is 0 for data, 9
// without a link or buffer, 10 when the receive succeeded with no bytes, and otherwise the last
// error.
char *CBaseProtocol::RecvData(uint32_t *pCount, uint32_t *pStatus)
{
    uint32_t dwGot = 0;
    uint32_t dwStatus = 0;
    if (m_pLink == nullptr || m_pBuffer == nullptr) {
        dwStatus = 9;
    } else if (m_pLink->RecvData(m_pBuffer, m_dwBufferSize, &dwGot, 0, 1) == 0) {
        // The last error is kept per thread, so it is read here at once, before another call on
        // this thread can replace it.
        dwStatus = GetCoreBaseGlobalCtrl()->GetLastError();
    } else if (dwGot == 0) {
        dwStatus = 10;
    }
    m_dwReceived = dwGot;
    if (pCount != nullptr) {
        *pCount = dwGot;
    }
    if (pStatus != nullptr) {
        *pStatus = dwStatus;
    }
    return m_pBuffer;
}

int CBaseProtocol::EnlargeBufferSize(uint32_t dwSendFactor, uint32_t dwRecvFactor)
{
    return m_pLink != nullptr ? m_pLink->SetBuffSize(dwSendFactor, dwRecvFactor) : 0;
}

int CBaseProtocol::GetLocalIPInfo(tagProIPAddrInfo *pInfo)
{
    if (m_pLink == nullptr) {
        CoreAssert();
        return 0;
    }
    return m_pLink->GetIPAddrInfo(pInfo);
}

int CBaseProtocol::GetProxyLinkDstAddr(uint8_t *pArea, uint16_t *pPort)
{
    // The cast gives null both for a missing link and for one of another type, so either case
    // answers 0.
    auto *pProxy = dynamic_cast<CLinkTCPSocks5Server *>(m_pLink);
    return pProxy != nullptr ? pProxy->GetProxyLinkDstAddr(pArea, pPort) : 0;
}

int CBaseProtocol::HasCreateLink()
{
    return m_pLink != nullptr ? 1 : 0;
}

int CBaseProtocol::Reconnect(const char *szAddress)
{
    if (m_pLink == nullptr) {
        return 0;
    }
    // The order matters: the link is stopped before its address changes, and ResetConnect then
    // runs with the new one. Only its result is returned.
    m_pLink->Stop();
    m_pLink->SetNewIP(szAddress);
    return m_pLink->ResetConnect();
}

int CBaseProtocol::SendNakeData(const __DATA_BUF *pData, uint32_t dwTimeout)
{
    if (pData == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        // Failure is -1 here, unlike the 0 used by the other methods, so callers must not test the
        // result as a plain true or false.
        return -1;
    }
    return CoreBase_SendDataByLink(m_pLink, pData->pData, pData->dwLen, dwTimeout);
}

int CBaseProtocol::SetRecvTimeout(uint32_t dwMs)
{
    return m_pLink != nullptr ? m_pLink->SetRecvTimeout(dwMs) : 0;
}

} // namespace Wirekit
