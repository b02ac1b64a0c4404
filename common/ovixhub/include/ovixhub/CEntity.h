#pragma once
#include <atomic>

namespace ovixhub {

// Base of entities shared between the host and its plug-ins through
// intrusive counted references (Keel::CScopedRefptr): an atomic count, a
// flag that is true from construction until cleared, and the id given at
// construction. The entity deletes itself when its last reference goes.
// Safe to reference and release from any thread.
class CEntity
{
public:
    explicit CEntity(int nId) : m_nId(nId) { }
    virtual ~CEntity() = default;
    CEntity(const CEntity&) = delete;
    CEntity& operator=(const CEntity&) = delete;

    // Clears the flag; subclasses may do more.
    virtual void setInvalid() { m_bValid = false; }

    int getId() const { return m_nId; }
    bool isValid() const { return m_bValid; }

    void AddRef() const { m_nRefCount.fetch_add(1, std::memory_order_relaxed); }
    void Release() const
    {
        if (m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    bool HasOneRef() const { return m_nRefCount.load(std::memory_order_acquire) == 1; }

private:
    mutable std::atomic<int> m_nRefCount{0};
    std::atomic<bool> m_bValid{true};
    const int m_nId;
};

} // namespace ovixhub
