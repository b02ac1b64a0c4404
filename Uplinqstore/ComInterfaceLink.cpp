// The CoreBase_ exports of the client links (link manager) and the split sends.
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Link/CLinkBase.h"
#include "Base/Link/LinkFactory.h"
#include "Base/Utils/CoreLog.h"
#include "ComInterfaceEnter.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "zpr/ZprRuntime.h"

using namespace uqzpr;
using namespace Wirekit;

// Hands out client links as opaque pointers and forwards sends, receives and queries to the
// CLinkBase behind them. A link comes from one of the two create calls, is used through the other
// link exports and ends with CoreBase_DestroyLink, after which the pointer must not be used again.
// The split sends work on a bare socket and need neither a link nor an initialised core base. The
// Socks5 exports share one allow list, guarded by a mutex.
void *CoreBase_CreateLink(const void *pCond, int bPool, const char *szLocalIP)
{
    CORE_ENTER(nullptr)
    if (pCond == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    // CreateLinkByCond expects the extended condition, so the plain one is copied into its base
    // part. The added fields keep their initial values instead of being read from beyond the
    // caller's smaller structure.
    tagLinkCondEx struCond{};
    static_cast<tagLinkCond &>(struCond) = *static_cast<const tagLinkCond *>(pCond);
    return CreateLinkByCond(&struCond, bPool, szLocalIP);
}

// The pointer must refer to a full tagLinkCondEx. It is cast unchecked, so a plain tagLinkCond
// belongs in CoreBase_CreateLink.
void *CoreBase_CreateLinkEx(const void *pCondEx, int bPool, const char *szLocalIP)
{
    CORE_ENTER(nullptr)
    if (pCondEx == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return nullptr;
    }
    return CreateLinkByCond(static_cast<const tagLinkCondEx *>(pCondEx), bPool, szLocalIP);
}

int CoreBase_DestroyLink(void *pLink)
{
    CORE_ENTER(0)
    if (pLink == nullptr) {
        CoreAssert();
        return 0;
    }
    DestroyLinkObject(static_cast<CLinkBase *>(pLink));
    return 1;
}

int CoreBase_SendDataByLink(void *pLink, const char *pData, uint32_t dwLen, uint32_t dwTimeout)
{
    CORE_ENTER(-1)
    const int iSent = pLink != nullptr ? static_cast<CLinkBase *>(pLink)->SendData(pData, dwLen, dwTimeout) : -1;
    // Compared as signed numbers, so that a failed send of -1 counts as short. If 60 of 100 bytes
    // go out, the shortfall is logged, the last error becomes 8 and 60 is returned, leaving the
    // rest to the caller.
    if (iSent < static_cast<int>(dwLen)) {
        CORE_LOG_INF("Link[%d] Send data(%d) is not wanted(%d).",
                     pLink != nullptr ? static_cast<CLinkBase *>(pLink)->GetSock() : -1, iSent,
                     static_cast<int>(dwLen));
        SetCoreLastError(8);
    }
    return iSent;
}

int CoreBase_RecvDataByLink(void *pLink, char *pBuffer, uint32_t dwSize, uint32_t *pReceived, int bReturnEarly)
{
    CORE_ENTER(0)
    if (pLink == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    // Passes 0 as the timeout argument, where CoreBase_RecvDataByLinkWithTimeout passes the
    // dwTimeout of its parameter block.
    return static_cast<CLinkBase *>(pLink)->RecvData(pBuffer, dwSize, pReceived, 0, bReturnEarly);
}

int CoreBase_RecvDataByLinkWithTimeout(void *pLink, char *pBuffer, uint32_t dwSize, uint32_t *pReceived,
                                       const void *pRecvParam)
{
    CORE_ENTER(0)
    if (pLink == nullptr || pRecvParam == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    auto *pParam = static_cast<const tagRecvParam *>(pRecvParam);
    return static_cast<CLinkBase *>(pLink)->RecvData(pBuffer, dwSize, pReceived, pParam->dwTimeout,
                                                     static_cast<int>(pParam->dwReturnEarly));
}

int CoreBase_ResetLink(void *pLink)
{
    CORE_ENTER(0)
    if (pLink == nullptr) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    return static_cast<CLinkBase *>(pLink)->ResetConnect();
}

int CoreBase_GetLinkParam(void *pLink, uint32_t dwType, const void *pIn, uint32_t dwInLen, void *pOut,
                          uint32_t dwOutLen)
{
    CORE_ENTER(0)
    if (pLink == nullptr) {
        CoreAssert();
        return 0;
    }
    return static_cast<CLinkBase *>(pLink)->GetLinkParam(dwType, pIn, dwInLen, pOut, dwOutLen);
}

int CoreBase_GetSockByLink(void *pLink)
{
    CORE_ENTER(-1)
    if (pLink == nullptr) {
        CoreAssert();
        return -1;
    }
    return static_cast<CLinkBase *>(pLink)->GetSock();
}

int CoreBase_ChangeConnectTypeByLink(void *pLink)
{
    CORE_ENTER(0)
    if (pLink == nullptr) {
        CoreAssert();
        return 0;
    }
    return SwitchLinkToTls(static_cast<CLinkBase *>(pLink));
}

// Sends the data in pieces of at most 1460 bytes: 3000 bytes go out as 1460, 1460 and 80. A piece
// sent only in part is continued from where it stopped. A result of 0 ends the loop with the count
// so far, while an error gives -1 even if earlier pieces were sent.
int CoreBase_SplittingSend(int iSocket, const char *pData, int iLen)
{
    if (iSocket < 0 || pData == nullptr || iLen <= 0) {
        return -1;
    }
    int iTotal = 0;
    while (iTotal < iLen) {
        const int iPiece = iLen - iTotal < 1460 ? iLen - iTotal : 1460;
        const int iSent = ZPR_Send(iSocket, pData + iTotal, iPiece);
        if (iSent < 0) {
            return -1;
        }
        if (iSent == 0) {
            break;
        }
        iTotal += iSent;
    }
    return iTotal;
}

// Like CoreBase_SplittingSend, but with one time budget for all pieces, and a piece sent only in
// part ends the loop. A timeout of -1 means no budget; with 0 nothing is sent and the result is 0.
int CoreBase_SplittingSendWithTimeout(int iSocket, const char *pData, int iLen, int iTimeoutMs)
{
    if (iSocket < 0 || pData == nullptr || iLen <= 0) {
        return -1;
    }
    int iTotal = 0;
    int iLeft = iTimeoutMs;
    while (iTotal < iLen) {
        if (iTimeoutMs != -1 && iLeft <= 0) {
            break;
        }
        const int iPiece = iLen - iTotal < 1460 ? iLen - iTotal : 1460;
        const uint32_t dwStart = ZPR_GetTimeTick();
        const int iSent = ZPR_SendWithTimeout(iSocket, pData + iTotal, iPiece, iLeft);
        if (iSent < 0) {
            return -1;
        }
        iTotal += iSent;
        if (iSent == 0 || iSent < iPiece) {
            break;
        }
        if (iTimeoutMs != -1) {
            // Takes the time of this piece off the budget: with 1000 ms and a first piece of 300
            // ms, the next may use 700. The unsigned subtraction stays right when the tick counter
            // wraps.
            iLeft -= static_cast<int>(ZPR_GetTimeTick() - dwStart);
        }
    }
    return iTotal;
}

namespace {

std::mutex g_allowLock;
std::vector<std::string> g_allowList; // guarded by g_allowLock

// Each rfind with position 0 is a starts-with test. The match is on text, so the peer must be a
// numeric address, with the IPv6 loopback in its short form.
bool IsLoopback(const std::string &strPeer)
{
    return strPeer.rfind("127.", 0) == 0 || strPeer == "::1" || strPeer.rfind("::ffff:127.", 0) == 0;
}

} // namespace

int CoreBase_SetSocks5AllowList(const char *szList)
{
    std::vector<std::string> list;
    std::istringstream in(szList != nullptr ? szList : "");
    std::string strItem;
    while (std::getline(in, strItem, ',')) {
        const size_t uStart = strItem.find_first_not_of(' ');
        const size_t uEnd = strItem.find_last_not_of(' ');
        if (uStart != std::string::npos) {
            list.push_back(strItem.substr(uStart, uEnd - uStart + 1));
        }
    }
    std::lock_guard<std::mutex> lock(g_allowLock);
    // The new list is parsed before the lock is taken, so readers wait only for the swap. The old
    // entries are freed after the lock is released, because list was declared before it.
    g_allowList.swap(list);
    return 1;
}

int CoreBase_IsSocks5PeerAllowed(const char *szPeer)
{
    if (szPeer == nullptr) {
        return 0;
    }
    const std::string strPeer(szPeer);
    if (IsLoopback(strPeer)) {
        return 1;
    }
    std::lock_guard<std::mutex> lock(g_allowLock);
    for (const std::string &strAllowed : g_allowList) {
        // Entries match by exact text, so ranges and other spellings of the same address do not
        // count.
        if (strAllowed == strPeer) {
            return 1;
        }
    }
    return 0;
}
