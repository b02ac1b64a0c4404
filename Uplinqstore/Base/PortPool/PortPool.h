// Pools of local ports for client links (TCP and UDP): a port is handed out
// only after a probe socket could bind it on the chosen local address.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "Base/PortPool/PortRingQueue.h"

namespace Wirekit {

class PortPool
{
public:
    // Fills the probe address for a family (2 IPv4, 23 IPv6) and port; false leaves it unbindable.
    using AddressSource = std::function<bool(int iFamily, uint16_t wPort, void *pAddr)>;

    PortPool(bool bTcp, AddressSource fnAddress);
    PortPool(const PortPool &) = delete;
    PortPool &operator=(const PortPool &) = delete;

    int SetRange(uint16_t wStart, uint16_t wEnd);
    // A port, or 0 when none can be had (empty queue, probe socket failure, or no
    // queued port bindable; in the last case the ports keep their order).
    uint16_t GetPort(int iFamily);
    void ReturnPort(uint16_t wPort);
    void Clear();
    int Size() { return m_queue.Size(); }

private:
    bool m_bTcp;
    AddressSource m_fnAddress;
    PortRingQueue m_queue;
    std::recursive_mutex m_lock;
};

} // namespace Wirekit
