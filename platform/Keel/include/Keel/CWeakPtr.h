// Typed weak pointers over CWeakReference: a factory member of T hands out
// CWeakPtr<T>; see CWeakReference.h for the life rules.
#pragma once

#include <Keel/CWeakReference.h>

#include <functional>

namespace Keel {

template<class T>
class CWeakPtr
{
public:
    CWeakPtr() = default;
    CWeakPtr(const CWeakReference& reference, T* pObject) : m_reference(reference), m_pObject(pObject) { }

    // Runs task with the object while it lives; false when it is gone.
    bool RunIfValid(const std::function<void(T*)>& task) const
    {
        T* pObject = m_pObject;
        return m_reference.RunIfValid([&] { task(pObject); });
    }
    bool IsValid() const { return m_reference.IsValid(); }
    const CWeakReference& Reference() const { return m_reference; }

private:
    CWeakReference m_reference;
    T* m_pObject = nullptr;
};

template<class T>
class CWeakPtrFactory
{
public:
    explicit CWeakPtrFactory(T* pObject) : m_pObject(pObject) { }
    CWeakPtrFactory(const CWeakPtrFactory&) = delete;
    CWeakPtrFactory& operator=(const CWeakPtrFactory&) = delete;

    CWeakPtr<T> GetWeakPtr() { return CWeakPtr<T>(m_owner.GetWeakReference(), m_pObject); }
    void InvalidateWeakPtrs() { m_owner.Invalidate(); }

private:
    T* m_pObject;
    CWeakReferenceOwner m_owner;
};

} // namespace Keel
