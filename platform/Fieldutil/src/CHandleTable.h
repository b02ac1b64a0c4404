// A fixed-capacity table that hands out handles for shared objects
// (listeners, clients). Thread-safe; the lowest free slot is reused, but a
// handle carries its slot's generation (handle = generation * capacity +
// slot), which moves on when the slot is freed: a late call on a closed
// handle finds nothing rather than the slot's next object. Handles stay
// within 0..INT32_MAX; the generation wraps after INT32_MAX / capacity uses.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace Fieldutil {

template<class T>
class CHandleTable
{
public:
    explicit CHandleTable(size_t nCapacity)
        : m_vecSlots(nCapacity), m_nGenerations(nCapacity ? INT32_MAX / nCapacity : 1)
    {
    }

    // Answers the handle, or -1 when every slot is taken.
    int32_t Add(std::shared_ptr<T> pObject)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_vecSlots.size(); ++i) {
            if (!m_vecSlots[i].pObject) {
                m_vecSlots[i].pObject = std::move(pObject);
                return static_cast<int32_t>(m_vecSlots[i].nGeneration * m_vecSlots.size() + i);
            }
        }
        return -1;
    }

    std::shared_ptr<T> Find(int32_t lHandle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t i = IndexOf(lHandle);
        return i < m_vecSlots.size() ? m_vecSlots[i].pObject : nullptr;
    }

    std::shared_ptr<T> Remove(int32_t lHandle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const size_t i = IndexOf(lHandle);
        if (i >= m_vecSlots.size())
            return nullptr;
        Retire(m_vecSlots[i]);
        return std::move(m_vecSlots[i].pObject);
    }

    std::vector<std::shared_ptr<T>> RemoveAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<T>> vecObjects;
        for (SSlot &slot : m_vecSlots) {
            if (slot.pObject) {
                Retire(slot);
                vecObjects.push_back(std::move(slot.pObject));
            }
        }
        return vecObjects;
    }

private:
    struct SSlot
    {
        std::shared_ptr<T> pObject;
        size_t nGeneration = 0;
    };

    // The occupied slot the handle names in its current generation; size() when none.
    size_t IndexOf(int32_t lHandle) const
    {
        if (lHandle < 0 || m_vecSlots.empty())
            return m_vecSlots.size();
        const size_t nHandle = static_cast<size_t>(lHandle);
        const size_t i = nHandle % m_vecSlots.size();
        const SSlot &slot = m_vecSlots[i];
        return slot.pObject && slot.nGeneration == nHandle / m_vecSlots.size() ? i : m_vecSlots.size();
    }

    void Retire(SSlot &slot) { slot.nGeneration = (slot.nGeneration + 1) % m_nGenerations; }

    mutable std::mutex m_mutex;
    std::vector<SSlot> m_vecSlots;
    const size_t m_nGenerations;
};

} // namespace Fieldutil
