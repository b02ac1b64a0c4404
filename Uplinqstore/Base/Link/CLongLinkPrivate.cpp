/*
 * Forwards link calls straight to the protocol object held as a member, and ties the end of the
 * base class's threads to the life of that object.
 */
#include "Base/Link/CLongLinkPrivate.h"

namespace Wirekit {

CLongLinkPrivate::CLongLinkPrivate() = default;

CLongLinkPrivate::~CLongLinkPrivate()
{
    // The threads end before the embedded protocol object goes.
    EndThreads();
}

int CLongLinkPrivate::SetLinkForceClose()
{
    return m_protocol.SetLinkForceClose();
}

int CLongLinkPrivate::GetRemoteAddr(char *pAddr, uint16_t *pPort, uint32_t dwSize)
{
    return m_protocol.GetRemoteAddr(pAddr, pPort, dwSize);
}

int CLongLinkPrivate::GetLocalIPInfo(tagProIPAddrInfo *pInfo)
{
    return m_protocol.GetLocalIPInfo(pInfo);
}

// Both threads are waited for before the link is destroyed, since either may still be using it.
// The send thread gets no exit signal here, so its function must return by itself.
int CLongLinkPrivate::Stop()
{
    StopSendThread();
    StopRecvThread();
    if (m_protocol.HasCreateLink() != 0) {
        m_protocol.DestroyLink();
    }
    return 1;
}

int CLongLinkPrivate::CreateProxyLink(int iSocket)
{
    return m_protocol.CreateProxyLink(iSocket);
}

int CLongLinkPrivate::EnlargeBufferSize(uint32_t dwSendFactor, uint32_t dwRecvFactor)
{
    return m_protocol.EnlargeBufferSize(dwSendFactor, dwRecvFactor);
}

int CLongLinkPrivate::SendNakeData(const __DATA_BUF *pData, uint32_t dwTimeout)
{
    return m_protocol.SendNakeData(pData, dwTimeout);
}

} // namespace Wirekit
