/*
 * Counts references atomically and lets the object delete itself when the last one is released.
 */
#include <Keel/CRefCountedThreadSafe.h>

namespace Keel {

CRefCountedThreadSafe::~CRefCountedThreadSafe() = default;

void CRefCountedThreadSafe::AddRef() const
{
    m_nRefCount.fetch_add(1, std::memory_order_relaxed);
}

void CRefCountedThreadSafe::Release() const
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    if (m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}

bool CRefCountedThreadSafe::HasOneRef() const
{
    return m_nRefCount.load(std::memory_order_acquire) == 1;
}

} // namespace Keel
