/*
 * Sends over a TCP socket and can hold the close back until the peer reacts. SendData goes through
 * m_asyncIO once asynchronous receive has started, otherwise straight to the socket in pieces.
 */
#include "Base/Link/CLinkTCP.h"

#include <cstring>

#include <netinet/in.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

CLinkTCP::CLinkTCP()
{
    m_iLinkKind = 0;
}

int CLinkTCP::SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout)
{
    if (pData == nullptr || dwLen == 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return -1;
    }
    // Link mode 2 with bySyncSend 1 keeps sending on the socket even while receiving
    // asynchronously.
    const bool bSync = m_struExt.byLinkMode == 2 && m_struExt.bySyncSend == 1;
    if (m_bAsyncRecvStarted != 0 && !bSync) {
        return m_asyncIO.SendData(pData, dwLen) != 0 ? static_cast<int>(dwLen) : -1;
    }
    // With dwTimeout 0, a stored time-out of 3000 gives 3000 and a stored 0 gives 5000.
    const uint32_t dwWait = dwTimeout != 0 ? dwTimeout : (m_dwSendTimeout != 0 ? m_dwSendTimeout : 5000);
    const int iSent =
        CoreBase_SplittingSendWithTimeout(m_iSocket, pData, static_cast<int>(dwLen), static_cast<int>(dwWait));
    if (iSent < 0) {
        SetCoreLastError(LINK_STATUS_SEND);
    }
    return iSent;
}

int CLinkTCP::WaitForClose()
{
    if (m_bForceClose != 0 || m_iSocket == -1 || m_struExt.byLinkMode != 2 || m_struExt.dwWaitCloseMs == 0) {
        return 0;
    }
    // The bytes are thrown away; returning early means the first data ends the wait.
    char byProbe[4];
    uint32_t dwGot = 0;
    DoRealRecvEx(m_iSocket, byProbe, sizeof(byProbe), &dwGot, m_struExt.dwWaitCloseMs, 1, nullptr, nullptr, 1);
    return 1;
}

} // namespace Wirekit
