// Ring of candidate ports: 600 slots, at most 599 ports queued.
#pragma once

#include <mutex>

namespace Wirekit {

class PortRingQueue
{
public:
    static constexpr int kSlots = 600;

    int Push(int iPort);
    int Front();
    void Pop();
    int Size();
    void Clear();

private:
    std::recursive_mutex m_lock;
    int m_aiSlot[kSlots] = {};
    int m_iHead = 0;
    int m_iTail = 0;
};

} // namespace Wirekit
