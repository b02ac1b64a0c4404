#include <Keel/CWeakReference.h>

#include <mutex>

namespace Keel {

// Shared by an owner and its references. The recursive mutex is held while a
// task runs, so invalidation on another thread waits for it, and a task may
// invalidate its own target.
struct SWeakReferenceFlag
{
    std::recursive_mutex m_mutex;
    bool m_bValid = true;
};

CWeakReference::CWeakReference(std::shared_ptr<SWeakReferenceFlag> pFlag) : m_pFlag(std::move(pFlag))
{
}

bool CWeakReference::IsValid() const
{
    if (!m_pFlag) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_pFlag->m_mutex);
    return m_pFlag->m_bValid;
}

bool CWeakReference::RunIfValid(const std::function<void()>& task) const
{
    if (!m_pFlag) {
        return false;
    }
    std::lock_guard<std::recursive_mutex> lock(m_pFlag->m_mutex);
    if (!m_pFlag->m_bValid) {
        return false;
    }
    if (task) {
        task();
    }
    return true;
}

CWeakReferenceOwner::CWeakReferenceOwner() = default;

CWeakReferenceOwner::~CWeakReferenceOwner()
{
    Invalidate();
}

CWeakReference CWeakReferenceOwner::GetWeakReference()
{
    std::lock_guard<std::mutex> lockOwner(m_mutex);
    if (!m_pFlag) {
        m_pFlag = std::make_shared<SWeakReferenceFlag>();
    }
    return CWeakReference(m_pFlag);
}

void CWeakReferenceOwner::Invalidate()
{
    std::shared_ptr<SWeakReferenceFlag> pFlag;
    {
        std::lock_guard<std::mutex> lockOwner(m_mutex);
        pFlag.swap(m_pFlag);
    }
    if (!pFlag) {
        return;
    }
    // Waits for a task that runs on the target on another thread.
    std::lock_guard<std::recursive_mutex> lock(pFlag->m_mutex);
    pFlag->m_bValid = false;
}

bool CWeakReferenceOwner::HasWeakReferences() const
{
    std::lock_guard<std::mutex> lockOwner(m_mutex);
    return m_pFlag && m_pFlag.use_count() > 1;
}

} // namespace Keel
