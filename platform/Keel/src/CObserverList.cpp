#include <Keel/CObserverList.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace Keel {

// m_mutexList guards the entries only and is never held while an observer
// runs. m_mutexDelivery is held for a whole delivery; a removal takes it
// too, which makes a removal on another thread wait for the running
// delivery. It is recursive, so a removal from inside a delivery on the
// delivering thread goes through at once.
struct CObserverList::SPrivate
{
    std::recursive_mutex m_mutexDelivery;
    mutable std::mutex m_mutexList;
    std::vector<void*> m_vecObservers;

    bool IsRegistered(void* pObserver) const
    {
        std::lock_guard<std::mutex> lock(m_mutexList);
        return std::find(m_vecObservers.begin(), m_vecObservers.end(), pObserver) != m_vecObservers.end();
    }
};

CObserverList::CObserverList() : m_pPrivate(new SPrivate)
{
}

CObserverList::~CObserverList() = default;

bool CObserverList::Register(void* pObserver)
{
    if (pObserver == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutexList);
    m_pPrivate->m_vecObservers.push_back(pObserver);
    return true;
}

bool CObserverList::Unregister(void* pObserver)
{
    std::lock_guard<std::recursive_mutex> delivery(m_pPrivate->m_mutexDelivery);
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutexList);
    std::vector<void*>& vecObservers = m_pPrivate->m_vecObservers;
    const auto it = std::find(vecObservers.begin(), vecObservers.end(), pObserver);
    if (it != vecObservers.end()) {
        vecObservers.erase(it);
    }
    return true;
}

void CObserverList::Notify(const std::function<void(void*)>& deliver)
{
    std::lock_guard<std::recursive_mutex> delivery(m_pPrivate->m_mutexDelivery);
    std::vector<void*> vecSnapshot;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->m_mutexList);
        vecSnapshot = m_pPrivate->m_vecObservers;
    }
    for (void* pObserver : vecSnapshot) {
        // Skips an observer removed by an earlier observer of this pass.
        if (m_pPrivate->IsRegistered(pObserver)) {
            deliver(pObserver);
        }
    }
}

int CObserverList::Count() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->m_mutexList);
    return static_cast<int>(m_pPrivate->m_vecObservers.size());
}

} // namespace Keel
