// Counted reference to an object with AddRef() and Release() (for example
// a CRefCountedThreadSafe). Copying adds a reference; destruction releases
// it. Not itself safe for concurrent use of one CScopedRefptr object.
#pragma once

#include <utility>

namespace Keel {

template<class T>
class CScopedRefptr
{
public:
    CScopedRefptr() = default;
    CScopedRefptr(T* pObject) : m_pObject(pObject) { AddRef(); }
    CScopedRefptr(const CScopedRefptr& other) : m_pObject(other.m_pObject) { AddRef(); }
    CScopedRefptr(CScopedRefptr&& other) noexcept : m_pObject(std::exchange(other.m_pObject, nullptr)) { }
    template<class U>
    CScopedRefptr(const CScopedRefptr<U>& other) : m_pObject(other.get())
    {
        AddRef();
    }
    ~CScopedRefptr() { ReleaseRef(); }

    CScopedRefptr& operator=(CScopedRefptr other) noexcept
    {
        std::swap(m_pObject, other.m_pObject);
        return *this;
    }

    T* get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }
    void reset() { CScopedRefptr().swap(*this); }
    void swap(CScopedRefptr& other) noexcept { std::swap(m_pObject, other.m_pObject); }

private:
    void AddRef()
    {
        if (m_pObject != nullptr) {
            m_pObject->AddRef();
        }
    }
    void ReleaseRef()
    {
        if (m_pObject != nullptr) {
            m_pObject->Release();
        }
    }

    T* m_pObject = nullptr;
};

template<class T, class U>
bool operator==(const CScopedRefptr<T>& a, const CScopedRefptr<U>& b)
{
    return a.get() == b.get();
}

template<class T, class U>
bool operator!=(const CScopedRefptr<T>& a, const CScopedRefptr<U>& b)
{
    return a.get() != b.get();
}

} // namespace Keel
