// Ordered pool of large units: first fit over address-contiguous free units,
// heap blocks given back only when all their units are free.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace Wirekit {

class BoostMemPool
{
public:
    BoostMemPool(std::size_t uUnitSize, unsigned int uStartSize);
    ~BoostMemPool();
    BoostMemPool(const BoostMemPool &) = delete;
    BoostMemPool &operator=(const BoostMemPool &) = delete;

    void *OrderedMalloc(unsigned int uUnits);
    void OrderedFree(void *pStart, unsigned int uUnits);
    // Frees heap blocks all of whose units are free; true when any went back.
    bool ReleaseMemory();
    void SetBlockLimit(unsigned int uLimit) { m_dwBlockLimit = uLimit; }
    unsigned int BlockCount();

private:
    struct HeapBlock
    {
        char *m_pBase;
        unsigned int m_uUnits;
        std::vector<bool> m_free;
    };

    std::mutex m_lock;
    std::vector<HeapBlock> m_blocks; // sorted by address
    std::size_t m_uUnitSize;
    unsigned int m_uNextSize;
    unsigned int m_uStartSize;
    unsigned int m_dwBlockLimit = 0;
};

} // namespace Wirekit
