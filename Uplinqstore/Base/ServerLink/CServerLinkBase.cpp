/*
 * Holds what TCP and UDP listening links share: taking the parameters, binding, stopping and
 * passing data to the user's callback. Start copies the record, then has the derived class open
 * the socket, size its buffers and start receiving. The socket number is atomic, with -1 for
 * closed, so closing can be repeated and can come from several threads.
 */
#include "Base/ServerLink/CServerLinkBase.h"

#include <cstring>

#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "Base/Utils/CoreLog.h"

using namespace uqzpr;

namespace Wirekit {

CServerLinkBase::CServerLinkBase() = default;

CServerLinkBase::~CServerLinkBase()
{
    // The derived part is already gone here, so only the base version can run.
    CServerLinkBase::CloseLink();
    StopRecvThread();
}

void CServerLinkBase::TakeParam(const SERVER_LINK_PARAM *pParam)
{
    std::memset(m_szAddr, 0, sizeof(m_szAddr));
    if (pParam->szListenAddr != nullptr) {
        std::strncpy(m_szAddr, pParam->szListenAddr, sizeof(m_szAddr) - 1);
    }
    m_wPort = pParam->wPort;
    // IPv4 text has no colon, so an empty or missing address counts as IPv4.
    m_bIPv6 = std::strchr(m_szAddr, ':') != nullptr ? 1 : 0;
    m_iFamily = m_bIPv6 != 0 ? ZPR_AF_INET6 : ZPR_AF_INET;
    // The record's value wins, then the library default, then 5000; the idle timeout below has no
    // such last step and may stay 0.
    m_dwRecvTime = pParam->dwRecvTime != 0 ? pParam->dwRecvTime : CoreBase_GetDefaultRecvTimeOut();
    if (m_dwRecvTime == 0) {
        m_dwRecvTime = 5000;
    }
    m_dwIdleTimeout = pParam->dwIdleTimeout != 0 ? pParam->dwIdleTimeout : CoreBase_GetServerLinkIdleTimeout();
}

int CServerLinkBase::Start(void *pParam)
{
    auto *p = static_cast<const SERVER_LINK_PARAM *>(pParam);
    if (p == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    TakeParam(p);
    if (OpenLink() == 0) {
        return 0;
    }
    // Not fatal: the link still starts and only notes the failure.
    if (SetBuffSize(p->dwSendBufFactor, p->dwRecvBufFactor) == 0) {
        m_bResource = 1;
    }
    m_fnCallback = p->fnCallback;
    m_pUserData = p->pUserData;
    m_byHandOver = p->byHandOver; // before the accept thread can read it
    if (StartSever() == 0) {
        CloseLink();
        return 0;
    }
    return 1;
}

int CServerLinkBase::Stop()
{
    // Shutting the socket down first gives a thread blocked on it the chance to return; waiting
    // first could hang.
    CloseLink();
    StopRecvThread();
    return 1;
}

void CServerLinkBase::StopRecvThread()
{
    m_bRecvStop = 1;
    if (m_hRecvThread != nullptr) {
        ZPR_Thread_Wait(m_hRecvThread);
        // Cleared so that the destructor does not wait again on a thread that Stop has already
        // joined.
        m_hRecvThread = nullptr;
    }
}

int CServerLinkBase::CloseLink()
{
    // The exchange gives the number to one caller only. A second close could otherwise hit an
    // unrelated socket that has since received the same number.
    const int iSocket = m_iSocket.exchange(-1);
    if (iSocket != -1) {
        ZPR_Shutdown(iSocket, SHUT_RDWR);
        ZPR_CloseSocket(iSocket);
    }
    return 1;
}

int CServerLinkBase::BindListenAddr()
{
    ZPR_ADDR_T addr{};
    const char *szAddr = m_szAddr[0] == '\0' ? (m_bIPv6 != 0 ? "::" : "0.0.0.0") : m_szAddr;
    if (ZPR_MakeAddrByString(m_iFamily, szAddr, m_wPort, &addr) != 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        CloseLink();
        return 0;
    }
    // Address reuse has to be set before the bind to affect it.
    ZPR_SetReuseAddr(m_iSocket, 1);
    if (ZPR_Bind(m_iSocket, &addr) != 0) {
        if (IsTcp()) {
            CORE_LOG_ERR("CServerLinkTCP::OpenLink() bind socket failed, syserror[%d]", ZPR_GetSystemLastError());
        } else {
            CORE_LOG_ERR("CServerLinkUDP bind socket[%d] error, syserror[%d]", m_iSocket.load(),
                         ZPR_GetSystemLastError());
        }
        SetCoreLastError(72);
        CloseLink();
        return 0;
    }
    return 1;
}

uint16_t CServerLinkBase::GetBoundPort() const
{
    ZPR_ADDR_T local{};
    if (m_iSocket == -1 || ZPR_GetAddrBySockFd(m_iSocket, &local, nullptr) != 0) {
        return 0;
    }
    return ZPR_GetAddrPort(&local);
}

int CServerLinkBase::CallBack(SERVER_LINK_DATA *pData)
{
    if (m_fnCallback == nullptr) {
        CoreAssert();
        return 0;
    }
    return m_fnCallback(m_pUserData, pData);
}

} // namespace Wirekit
