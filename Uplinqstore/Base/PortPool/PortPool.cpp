/*
 * Keeps a queue of local ports and hands out one that a short-lived probe socket can bind.
 * SetRange fills the queue; a port taken by GetPort stays out of it until ReturnPort puts it at
 * the back or the range is set again.
 */
#include "Base/PortPool/PortPool.h"

#include "Base/Utils/CoreLog.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

PortPool::PortPool(bool bTcp, AddressSource fnAddress) : m_bTcp(bTcp), m_fnAddress(std::move(fnAddress))
{
}

int PortPool::SetRange(uint16_t wStart, uint16_t wEnd)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_queue.Clear();
    if (wEnd < wStart) {
        return -1;
    }
    // The counter is wider than a port, since a 16-bit one would wrap to 0 after 65535 and never
    // end the loop. A full queue cuts the range short: 10000 to 10999 keeps only 10000 to 10598.
    for (unsigned int uPort = wStart; uPort <= wEnd; ++uPort) {
        if (m_queue.Push(static_cast<int>(uPort)) == 0) {
            break;
        }
    }
    return 0;
}

uint16_t PortPool::GetPort(int iFamily)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int iCount = m_queue.Size();
    if (iCount == 0) {
        return 0;
    }
    const ZPR_SOCK_T probe = ZPR_CreateSocket(iFamily == ZPR_AF_INET6 ? ZPR_AF_INET6 : ZPR_AF_INET,
                                              m_bTcp ? SOCK_STREAM : SOCK_DGRAM, m_bTcp ? IPPROTO_TCP : IPPROTO_UDP);
    if (probe == ZPR_INVALID_SOCKET) {
        return 0;
    }
    uint16_t wResult = 0;
    // The count is fixed beforehand and failed ports go to the back, so each queued port is tried
    // at most once.
    for (int i = 0; i < iCount; ++i) {
        const auto wPort = static_cast<uint16_t>(m_queue.Front());
        m_queue.Pop();
        ZPR_ADDR_T addr{};
        if (m_fnAddress && m_fnAddress(iFamily, wPort, &addr) && ZPR_Bind(probe, &addr) == 0) {
            if (m_bTcp) {
                CORE_LOG_DBG("Get tcp port %d", wPort);
            } else {
                CORE_LOG_DBG("Get udp port %d", wPort);
            }
            wResult = wPort;
            break;
        }
        m_queue.Push(wPort);
    }
    // Closing the probe gives up its binding, so that the caller can bind the port itself.
    ZPR_CloseSocket(probe);
    if (wResult == 0) {
        SetCoreLastError(CORE_ERR_NO_PORT);
    }
    return wResult;
}

void PortPool::ReturnPort(uint16_t wPort)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_queue.Push(wPort);
}

void PortPool::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_queue.Clear();
}

} // namespace Wirekit
