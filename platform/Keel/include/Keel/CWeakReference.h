// Weak references that posted tasks hold to their target.
//
// An object owns a CWeakReferenceOwner and hands out CWeakReference values.
// Invalidate (also run by the owner's destructor) turns every reference
// handed out so far into a dead one. RunIfValid runs a callable only while
// the reference is alive, and Invalidate waits for such a run that is in
// progress on another thread, so after Invalidate returns nothing runs on
// the target through its references any more. Invalidate from inside a run
// on the same thread does not wait for itself.
//
// A target must call Invalidate first thing in its own destructor (not
// rely on the member's destructor), so that no task runs on a half
// destroyed object.
#pragma once
#include <Keel/KeelExport.h>

#include <functional>
#include <memory>
#include <mutex>

namespace Keel {

struct SWeakReferenceFlag;

class KEEL_EXPORT CWeakReference
{
public:
    CWeakReference() = default; // a dead reference

    bool IsValid() const;
    // Runs task while holding the reference alive; false when it is dead.
    bool RunIfValid(const std::function<void()>& task) const;

private:
    friend class CWeakReferenceOwner;
    explicit CWeakReference(std::shared_ptr<SWeakReferenceFlag> pFlag);

    std::shared_ptr<SWeakReferenceFlag> m_pFlag;
};

class KEEL_EXPORT CWeakReferenceOwner
{
public:
    CWeakReferenceOwner();
    ~CWeakReferenceOwner();
    CWeakReferenceOwner(const CWeakReferenceOwner&) = delete;
    CWeakReferenceOwner& operator=(const CWeakReferenceOwner&) = delete;

    CWeakReference GetWeakReference();
    // Kills every reference handed out so far; later ones are alive again.
    void Invalidate();
    bool HasWeakReferences() const;

private:
    mutable std::mutex m_mutex; // guards m_pFlag; owner calls may come from any thread
    std::shared_ptr<SWeakReferenceFlag> m_pFlag;
};

} // namespace Keel
