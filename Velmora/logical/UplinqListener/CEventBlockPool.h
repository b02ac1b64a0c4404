#pragma once
#include <zpr/ZPR_Mutex.h>

#include <cstddef>
#include <vector>

namespace Velmora {

// Fixed-size blocks from a free list kept in address order (the lowest free
// address goes out first). An empty free list makes the pool grow by a
// chunk of 32 blocks the first time and twice the last chunk after that,
// up to a cap on the number of blocks; a chunk that cannot be had is asked
// for once more at half the size (when more than 4). Blocks still handed
// out when the pool is destroyed are passed to the destroy function.
// Thread-safe: every operation runs under the pool's one mutex. Growing
// allocates; taking and giving back a block afterwards does not.
class CEventBlockPool
{
public:
    using DestroyFunction = void (*)(void* pBlock);

    CEventBlockPool(size_t nBlockSize, size_t nMaxBlocks, DestroyFunction destroy);
    ~CEventBlockPool();
    CEventBlockPool(const CEventBlockPool&) = delete;
    CEventBlockPool& operator=(const CEventBlockPool&) = delete;

    // A free block, or null when the cap is reached or memory is out.
    void* take();
    // Gives a block of this pool back (its object already destroyed).
    void giveBack(void* pBlock);

    size_t capacity() const; // blocks in all chunks
    size_t inUse() const;    // blocks handed out
    size_t maxBlocks() const { return m_nMaxBlocks; }

private:
    bool grow();

    const size_t m_nBlockSize;
    const size_t m_nMaxBlocks;
    const DestroyFunction m_destroy;
    mutable ZPR_Mutex m_mutex;
    struct SChunk
    {
        char* pData;
        size_t nCount;
    };
    std::vector<SChunk> m_vecChunks;
    // Free blocks, highest address first, so the lowest one is taken from the back.
    std::vector<void*> m_vecFree;
    size_t m_nCapacity = 0;
    size_t m_nLastChunk = 0;
};

} // namespace Velmora
