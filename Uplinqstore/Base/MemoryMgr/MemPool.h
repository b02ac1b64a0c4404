// Fixed-size block pool of one memory class: grows a chunk at a time up to its
// block limit, hands out the first free block, shrinks chunks with no block in use.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace Wirekit {

class MemPool
{
public:
    // Failure codes kept in LastFailure.
    static constexpr unsigned int kNoMemory = 1;
    static constexpr unsigned int kLimitReached = 3;

    MemPool(std::size_t uBlockSize, unsigned int uChunkLength, unsigned int uBlockLimit);
    ~MemPool();
    MemPool(const MemPool &) = delete;
    MemPool &operator=(const MemPool &) = delete;

    void *Alloc();
    bool Release(void *pBlock);
    void Shrink();
    std::size_t BlockSize() const { return m_uBlockSize; }
    unsigned int ChunkCount();
    unsigned int LastFailure() const { return m_dwLastFailure; }

private:
    struct Entry
    {
        char *m_pBlock;
        bool m_bInUse;
    };

    std::mutex m_lock;
    std::vector<Entry> m_entries; // grouped by chunk; entry k*chunk holds the chunk's own address
    unsigned int m_dwLastFailure = 0;
    unsigned int m_dwBlockLimit;
    int m_iInUse = 0;
    std::size_t m_uBlockSize;
    unsigned int m_dwChunkLength;
};

} // namespace Wirekit
