// Allocation base of the library's objects: objects and their private records
// come from the heap (memory class -1) or from a class pool of the memory manager.
#pragma once

#include <cstddef>

#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

// -1 the plain heap; 0..2047 a class pool of the memory manager.
enum tagMemoryClass : int
{
    MEMORY_CLASS_HEAP = -1,
    MEMORY_CLASS_LINK = 1,
    MEMORY_CLASS_SMALL_PRIVATE = 6,
    MEMORY_CLASS_THREAD_CONTROL = 7,
    MEMORY_CLASS_XML = 54,
    MEMORY_CLASS_SERVER_LINK = 1001,
};

// Private record of an object. Derived private parts are created with the
// class-taking operator new, which notes where the record came from.
class UPLINQSTORE_API CObjectBasePrivate
{
public:
    CObjectBasePrivate();
    virtual ~CObjectBasePrivate();

    static void *operator new(std::size_t uSize, tagMemoryClass eClass) noexcept;
    // Refused: every record names its memory class.
    static void *operator new(std::size_t uSize) noexcept;
    static void operator delete(void *pBlock) noexcept;
    static void operator delete(void *pBlock, tagMemoryClass eClass) noexcept;

    int m_bObjectPooled = 0; // set only in a CObjectBase's own record
    int m_bSelfPooled;
};

// Base of pooled objects. Only the class-taking operator new creates one; it
// attaches the private record that the constructor takes over.
class UPLINQSTORE_API CObjectBase
{
public:
    CObjectBase();
    virtual ~CObjectBase();

    static void *operator new(std::size_t uSize, tagMemoryClass eClass) noexcept;
    // Refused: writes the assertion and returns null.
    static void *operator new(std::size_t uSize) noexcept;
    static void operator delete(void *pBlock) noexcept;
    static void operator delete(void *pBlock, tagMemoryClass eClass) noexcept;

protected:
    CObjectBasePrivate *m_pPrivate;
};

} // namespace Wirekit
