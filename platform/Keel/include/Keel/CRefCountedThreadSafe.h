// Base of objects shared through intrusive counted references
// (CScopedRefptr). The count is atomic; the object deletes itself when the
// last reference is released. Objects start with a count of 0.
#pragma once
#include <Keel/KeelExport.h>

#include <atomic>

namespace Keel {

class KEEL_EXPORT CRefCountedThreadSafe
{
public:
    void AddRef() const;
    // Deletes the object when this was the last reference.
    void Release() const;
    bool HasOneRef() const;

protected:
    CRefCountedThreadSafe() = default;
    virtual ~CRefCountedThreadSafe();
    CRefCountedThreadSafe(const CRefCountedThreadSafe&) = delete;
    CRefCountedThreadSafe& operator=(const CRefCountedThreadSafe&) = delete;

private:
    mutable std::atomic<int> m_nRefCount{0};
};

} // namespace Keel
