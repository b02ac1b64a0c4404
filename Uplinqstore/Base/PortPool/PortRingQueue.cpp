/*
 * Ring buffer whose head marks the slot before the oldest port and whose tail marks the newest, so
 * equal indexes mean empty and one slot stays unused to tell full from empty.
 */
#include "Base/PortPool/PortRingQueue.h"

namespace Wirekit {

int PortRingQueue::Push(int iPort)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const int iNext = (m_iTail + 1) % kSlots;
    if (iNext == m_iHead) {
        return 0;
    }
    m_aiSlot[iNext] = iPort;
    m_iTail = iNext;
    return 1;
}

int PortRingQueue::Front()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_iHead == m_iTail ? 0 : m_aiSlot[(m_iHead + 1) % kSlots];
}

void PortRingQueue::Pop()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_iHead != m_iTail) {
        m_iHead = (m_iHead + 1) % kSlots;
    }
}

int PortRingQueue::Size()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    // Adding kSlots keeps the difference positive after a wrap: head 598 and tail 2 give 4.
    return (m_iTail - m_iHead + kSlots) % kSlots;
}

void PortRingQueue::Clear()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_iHead = m_iTail;
}

} // namespace Wirekit
