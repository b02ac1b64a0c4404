/*
 * Hands out raw blocks of one size from chunks that are added on demand up to a fixed maximum, all
 * under one mutex. A block is taken from the end of the free list and put back at its sorted
 * place. The list runs from the highest address down, so the lowest free block goes out first and
 * the destructor can search the list for blocks still in use.
 */
#include "CEventBlockPool.h"

#include <zpr/ZPR_Guard.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <new>

namespace Velmora {

namespace {

constexpr size_t kFirstChunk = 32;
constexpr size_t kRetryAbove = 4;

size_t roundedBlockSize(size_t nSize)
{
    // Rounding up to the strictest alignment keeps every block in a chunk aligned. With an
    // alignment of 16, sizes 0 and 1 give 16 and 17 gives 32.
    constexpr size_t kAlign = alignof(std::max_align_t);
    return (std::max<size_t>(nSize, 1) + kAlign - 1) / kAlign * kAlign;
}

} // namespace

CEventBlockPool::CEventBlockPool(size_t nBlockSize, size_t nMaxBlocks, DestroyFunction destroy)
    : m_nBlockSize(roundedBlockSize(nBlockSize)), m_nMaxBlocks(nMaxBlocks), m_destroy(destroy)
{
}

CEventBlockPool::~CEventBlockPool()
{
    ZPR_Guard guard(m_mutex);
    for (const SChunk& chunk : m_vecChunks) {
        for (size_t i = 0; i < chunk.nCount; ++i) {
            void* pBlock = chunk.pData + i * m_nBlockSize;
            // A block missing from the free list is still out, so it goes to the destroy function
            // before its memory is freed.
            const bool bFree = std::binary_search(m_vecFree.begin(), m_vecFree.end(), pBlock, std::greater<void*>());
            if (!bFree && m_destroy)
                m_destroy(pBlock);
        }
        std::free(chunk.pData);
    }
}

// The caller holds the mutex. Chunks double until the maximum cuts them short: with a maximum of
// 100 they hold 32, 64 and 4 blocks, and the next call fails.
bool CEventBlockPool::grow()
{
    size_t nWanted = m_nLastChunk ? m_nLastChunk * 2 : kFirstChunk;
    nWanted = std::min(nWanted, m_nMaxBlocks - m_nCapacity);
    if (nWanted == 0)
        return false;
    char* pData = static_cast<char*>(std::malloc(nWanted * m_nBlockSize));
    // A failed request for more than 4 blocks gets one more try at half the size.
    if (!pData && nWanted > kRetryAbove) {
        nWanted /= 2;
        pData = static_cast<char*>(std::malloc(nWanted * m_nBlockSize));
    }
    if (!pData)
        return false;
    // Both lists get their room before either changes, so a failure here leaves the blocks and
    // counts as they were.
    try {
        m_vecChunks.reserve(m_vecChunks.size() + 1);
        m_vecFree.reserve(m_nCapacity + nWanted);
    } catch (const std::bad_alloc&) {
        std::free(pData);
        return false;
    }
    m_vecChunks.push_back(SChunk{pData, nWanted});
    // Every block of the new chunk is free; keep the list highest address first.
    for (size_t i = 0; i < nWanted; ++i)
        m_vecFree.push_back(pData + i * m_nBlockSize);
    std::sort(m_vecFree.begin(), m_vecFree.end(), std::greater<void*>());
    m_nCapacity += nWanted;
    // After a halved request the next doubling starts from the smaller size.
    m_nLastChunk = nWanted;
    return true;
}

void* CEventBlockPool::take()
{
    ZPR_Guard guard(m_mutex);
    if (m_vecFree.empty() && !grow())
        return nullptr;
    void* pBlock = m_vecFree.back();
    m_vecFree.pop_back();
    return pBlock;
}

void CEventBlockPool::giveBack(void* pBlock)
{
    if (!pBlock)
        return;
    ZPR_Guard guard(m_mutex);
    // Room was reserved when the block's chunk came, so this never allocates.
    m_vecFree.insert(std::lower_bound(m_vecFree.begin(), m_vecFree.end(), pBlock, std::greater<void*>()), pBlock);
}

size_t CEventBlockPool::capacity() const
{
    ZPR_Guard guard(m_mutex);
    return m_nCapacity;
}

size_t CEventBlockPool::inUse() const
{
    ZPR_Guard guard(m_mutex);
    return m_nCapacity - m_vecFree.size();
}

} // namespace Velmora
