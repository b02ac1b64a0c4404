#include "Base/Link/CLinkTCPTLS.h"

namespace Wirekit {

int CLinkTCPTLS::OpenLink()
{
    return CLinkTCP::OpenLink(); // NOLINT(bugprone-parent-virtual-call): plain until STARTTLS is engaged
}

int CLinkTCPTLS::SendData(const char *pData, uint32_t dwLen, uint32_t dwTimeout)
{
    return m_bEngaged != 0 ? CLinkTCPSSL::SendData(pData, dwLen, dwTimeout)
                           // NOLINTNEXTLINE(bugprone-parent-virtual-call): plain until STARTTLS is engaged
                           : CLinkTCP::SendData(pData, dwLen, dwTimeout);
}

int CLinkTCPTLS::RecvData(char *pBuffer, uint32_t dwSize, uint32_t *pReceived, uint32_t dwTimeout, int bReturnEarly)
{
    return m_bEngaged != 0 ? CLinkTCPSSL::RecvData(pBuffer, dwSize, pReceived, dwTimeout, bReturnEarly)
                           // NOLINTNEXTLINE(bugprone-parent-virtual-call): plain until STARTTLS is engaged
                           : CLinkBase::RecvData(pBuffer, dwSize, pReceived, dwTimeout, bReturnEarly);
}

int CLinkTCPTLS::ChangeToTls()
{
    m_bEngaged = 1;
    return DoClientHandshake();
}

} // namespace Wirekit
