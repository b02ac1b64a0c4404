#pragma once
#include "CEventBlockPool.h"

#include <new>

namespace Velmora {

// The process-wide pool of T objects (one per T), over CEventBlockPool:
// blocks of sizeof(T) handed out lowest address first, growing in doubling
// chunks from 32 up to kMaxObjects. Objects still handed out at program exit
// are destroyed with the pool. All operations are thread-safe.
template<class T>
class CEventMemPoolBase
{
public:
    // Far above what bursts of thousands of terminals have in flight at once.
    static constexpr size_t kMaxObjects = 65536;

    // A block for one T; throws std::bad_alloc when none can be had (the
    // cap is reached or memory is out).
    static void* allocate()
    {
        void* pBlock = pool().take();
        if (!pBlock)
            throw std::bad_alloc();
        return pBlock;
    }

    // A new T made from the source in a pool block; std::bad_alloc as allocate.
    template<class Source>
    static T* construct(const Source& source)
    {
        void* pBlock = allocate();
        try {
            return new (pBlock) T(source);
        } catch (...) {
            pool().giveBack(pBlock);
            throw;
        }
    }

    // Destroys the object and gives its block back.
    static void release(T* pObject)
    {
        if (!pObject)
            return;
        pObject->~T();
        pool().giveBack(pObject);
    }

    static size_t capacity() { return pool().capacity(); }
    static size_t inUse() { return pool().inUse(); }

protected:
    CEventMemPoolBase() = default;
    ~CEventMemPoolBase() = default;

private:
    static void destroy(void* pBlock) { static_cast<T*>(pBlock)->~T(); }
    static CEventBlockPool& pool()
    {
        static CEventBlockPool s_pool(sizeof(T), kMaxObjects, &CEventMemPoolBase::destroy);
        return s_pool;
    }
};

} // namespace Velmora
