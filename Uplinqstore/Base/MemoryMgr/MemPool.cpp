/*
 * Carves aligned chunks into equal blocks and tracks each block with an in-use entry. Alloc takes
 * the first free entry and adds a chunk when there is none, Release finds the entry from the
 * address alone, and Shrink frees idle chunks. All three hold the pool's lock and rely on the
 * entry count being a multiple of the chunk length.
 */
#include "Base/MemoryMgr/MemPool.h"

#include <algorithm>
#include <cstdlib>

#include "Base/Utils/CoreLog.h"

namespace Wirekit {

MemPool::MemPool(std::size_t uBlockSize, unsigned int uChunkLength, unsigned int uBlockLimit)
    : m_dwBlockLimit(uBlockLimit), m_uBlockSize(uBlockSize), m_dwChunkLength(uChunkLength)
{
}

MemPool::~MemPool()
{
    // Only the first entry of each group holds an address that came from aligned_alloc, hence the
    // step of a whole chunk.
    for (std::size_t i = 0; i < m_entries.size(); i += m_dwChunkLength) {
        std::free(m_entries[i].m_pBlock);
    }
}

void *MemPool::Alloc()
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [](const Entry &e) { return !e.m_bInUse; });
    if (it == m_entries.end()) {
        // Counts blocks, not chunks, before a whole chunk is added: chunk length 64 with limit 64
        // allows exactly one chunk.
        if (m_entries.size() >= m_dwBlockLimit) {
            m_dwLastFailure = kLimitReached;
            return nullptr;
        }
        auto *pChunk = static_cast<char *>(std::aligned_alloc(16, m_uBlockSize * m_dwChunkLength));
        if (pChunk == nullptr) {
            m_dwLastFailure = kNoMemory;
            return nullptr;
        }
        try {
            for (unsigned int i = 0; i < m_dwChunkLength; ++i) {
                m_entries.push_back(Entry{pChunk + i * m_uBlockSize, false});
            }
        } catch (const std::bad_alloc &) {
            // Drops the half-added group before its chunk is freed: with length 16, 37 entries go
            // back to 32.
            m_entries.resize(m_entries.size() - m_entries.size() % m_dwChunkLength);
            std::free(pChunk);
            m_dwLastFailure = kNoMemory;
            return nullptr;
        }
        it = m_entries.end() - m_dwChunkLength;
    }
    it->m_bInUse = true;
    ++m_iInUse;
    return it->m_pBlock;
}

bool MemPool::Release(void *pBlock)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const auto *p = static_cast<const char *>(pBlock);
    for (std::size_t uChunk = 0; uChunk < m_entries.size(); uChunk += m_dwChunkLength) {
        const char *pStart = m_entries[uChunk].m_pBlock;
        if (p < pStart || p >= pStart + m_uBlockSize * m_dwChunkLength) {
            continue;
        }
        const std::size_t uOffset = static_cast<std::size_t>(p - pStart);
        // With 80-byte blocks, offset 160 is entry 2 of the chunk, while 170 lies inside a block
        // and is refused.
        if (uOffset % m_uBlockSize != 0) {
            break;
        }
        Entry &entry = m_entries[uChunk + uOffset / m_uBlockSize];
        if (!entry.m_bInUse) {
            break;
        }
        entry.m_bInUse = false;
        --m_iInUse;
        return true;
    }
    CoreAssert();
    CORE_LOG_ERR("Release memory is not found.");
    return false;
}

void MemPool::Shrink()
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (std::size_t uChunk = 0; uChunk < m_entries.size();) {
        const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(uChunk);
        const auto last = first + m_dwChunkLength;
        if (std::any_of(first, last, [](const Entry &e) { return e.m_bInUse; })) {
            uChunk += m_dwChunkLength;
            continue;
        }
        std::free(first->m_pBlock);
        // Later groups move down into this place, so uChunk must not advance.
        m_entries.erase(first, last);
    }
}

unsigned int MemPool::ChunkCount()
{
    std::lock_guard<std::mutex> lock(m_lock);
    return static_cast<unsigned int>(m_entries.size() / m_dwChunkLength);
}

} // namespace Wirekit
