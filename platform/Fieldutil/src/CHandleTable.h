// A fixed-capacity table that hands out small integer handles for shared
// objects (listeners, clients). Thread-safe; the lowest free slot is reused.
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
    explicit CHandleTable(size_t nCapacity) : m_vecSlots(nCapacity) { }

    // Answers the handle, or -1 when every slot is taken.
    int32_t Add(std::shared_ptr<T> pObject)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_vecSlots.size(); ++i) {
            if (!m_vecSlots[i]) {
                m_vecSlots[i] = std::move(pObject);
                return static_cast<int32_t>(i);
            }
        }
        return -1;
    }

    std::shared_ptr<T> Find(int32_t lHandle) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return IsValid(lHandle) ? m_vecSlots[static_cast<size_t>(lHandle)] : nullptr;
    }

    std::shared_ptr<T> Remove(int32_t lHandle)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!IsValid(lHandle))
            return nullptr;
        return std::move(m_vecSlots[static_cast<size_t>(lHandle)]);
    }

    std::vector<std::shared_ptr<T>> RemoveAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<std::shared_ptr<T>> vecObjects;
        for (auto &pSlot : m_vecSlots) {
            if (pSlot)
                vecObjects.push_back(std::move(pSlot));
        }
        return vecObjects;
    }

private:
    bool IsValid(int32_t lHandle) const { return lHandle >= 0 && static_cast<size_t>(lHandle) < m_vecSlots.size(); }

    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<T>> m_vecSlots;
};

} // namespace Fieldutil
