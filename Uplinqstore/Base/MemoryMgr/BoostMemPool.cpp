/*
 * Hands out runs of adjacent fixed-size units from heap blocks, each with a map in which true
 * marks a free unit. Allocation takes the first long enough run in address order and adds a block
 * when none fits; freeing only marks units, and memory goes back to the system in ReleaseMemory or
 * the destructor. One mutex guards the blocks and the next block size.
 */
#include "Base/MemoryMgr/BoostMemPool.h"

#include <algorithm>
#include <cstdlib>

#include "Base/Utils/CoreLog.h"

namespace Wirekit {

BoostMemPool::BoostMemPool(std::size_t uUnitSize, unsigned int uStartSize)
    : m_uUnitSize(uUnitSize), m_uNextSize(uStartSize), m_uStartSize(uStartSize)
{
}

BoostMemPool::~BoostMemPool()
{
    for (HeapBlock &block : m_blocks) {
        std::free(block.m_pBase);
    }
}

void *BoostMemPool::OrderedMalloc(unsigned int uUnits)
{
    if (uUnits == 0) {
        return nullptr;
    }
    std::lock_guard<std::mutex> lock(m_lock);
    for (HeapBlock &block : m_blocks) {
        // Starts at 0 for each block, since a run cannot span two blocks. With units used, free,
        // used, free, free and a request for 2, the run is complete at i = 4 and uFirst is 3.
        unsigned int uRun = 0;
        for (unsigned int i = 0; i < block.m_uUnits; ++i) {
            uRun = block.m_free[i] ? uRun + 1 : 0;
            if (uRun == uUnits) {
                const unsigned int uFirst = i + 1 - uUnits;
                std::fill(block.m_free.begin() + uFirst, block.m_free.begin() + i + 1, false);
                return block.m_pBase + uFirst * m_uUnitSize;
            }
        }
    }
    // A limit of 0 means no limit.
    if (m_dwBlockLimit != 0 && m_blocks.size() >= m_dwBlockLimit) {
        CORE_LOG_ERR("[OrderedMalloc] block reached limit");
        return nullptr;
    }
    // A large request raises the size of later blocks too: with a start size of 32, a request for
    // 50 makes blocks of 50 until ReleaseMemory resets it.
    m_uNextSize = std::max(m_uNextSize, uUnits);
    auto *pBase = static_cast<char *>(std::aligned_alloc(16, m_uNextSize * m_uUnitSize));
    if (pBase == nullptr) {
        return nullptr;
    }
    HeapBlock block{pBase, m_uNextSize, std::vector<bool>(m_uNextSize, true)};
    std::fill(block.m_free.begin(), block.m_free.begin() + uUnits, false);
    // Keeps the blocks sorted by address, which the search above relies on to fill low addresses
    // first.
    const auto pos = std::lower_bound(m_blocks.begin(), m_blocks.end(), pBase,
                                      [](const HeapBlock &b, const char *p) { return b.m_pBase < p; });
    m_blocks.insert(pos, std::move(block));
    return pBase;
}

// The caller must pass the same unit count as it allocated, as no count is stored. A pointer
// outside all blocks, null included, ends in CoreAssert.
void BoostMemPool::OrderedFree(void *pStart, unsigned int uUnits)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto *p = static_cast<const char *>(pStart);
    for (HeapBlock &block : m_blocks) {
        if (p < block.m_pBase || p >= block.m_pBase + block.m_uUnits * m_uUnitSize) {
            continue;
        }
        const auto uFirst = static_cast<unsigned int>(static_cast<std::size_t>(p - block.m_pBase) / m_uUnitSize);
        const unsigned int uEnd = std::min(block.m_uUnits, uFirst + uUnits);
        std::fill(block.m_free.begin() + uFirst, block.m_free.begin() + uEnd, true);
        return;
    }
    CoreAssert();
}

bool BoostMemPool::ReleaseMemory()
{
    std::lock_guard<std::mutex> lock(m_lock);
    bool bReleased = false;
    for (auto it = m_blocks.begin(); it != m_blocks.end();) {
        if (std::all_of(it->m_free.begin(), it->m_free.end(), [](bool b) { return b; })) {
            std::free(it->m_pBase);
            it = m_blocks.erase(it);
            bReleased = true;
        } else {
            ++it;
        }
    }
    m_uNextSize = m_uStartSize;
    return bReleased;
}

unsigned int BoostMemPool::BlockCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<unsigned int>(m_blocks.size());
}

} // namespace Wirekit
