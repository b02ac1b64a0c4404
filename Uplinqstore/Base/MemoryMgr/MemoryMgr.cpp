/*
 * Serves two families of pools and puts a header before each block, so that a free needs only the
 * pointer. NewMemory goes through a class pool built on first use from a fixed table of shapes;
 * NewBlockMemory takes a run of contiguous units from the pool of its slot. The header holds the
 * class, or the slot and unit count, and the matching delete call reads it back, so the two kinds
 * of pointer must not be mixed. Configured block sizes count only until a pool is built, while
 * unit limits are passed on at each large request.
 */
#include "Base/MemoryMgr/MemoryMgr.h"

#include <cstring>
#include <new>

#include "Base/MemoryMgr/BoostMemPool.h"
#include "Base/MemoryMgr/MemPool.h"
#include "Base/MemoryMgr/MemoryClasses.h"
#include "Base/Utils/CObjectBase.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

namespace {

std::mutex g_instanceLock;
MemoryMgr *g_pInstance = nullptr;

// Chunk and limit are both counted in blocks: 16 and 10240 mean growth by 16 blocks up to 640
// chunks.
struct ClassShape
{
    std::size_t m_uUserSize; // 0: fixed by the first request
    unsigned int m_uChunk;
    unsigned int m_uLimit;
    bool m_bUpTo;       // any request up to the block size (else exactly the first size)
    int m_iConfigIndex; // configurable size index, or -1
};

ClassShape ShapeOf(int iClass)
{
    switch (iClass) {
    case MEMORY_CLASS_LINK: return {kLinkObjectSize, 16, 10240, true, -1};
    case 2: return {0, 16, 10240, true, 0};
    case 4: return {0, 16, 1024, true, 1};
    case MEMORY_CLASS_SMALL_PRIVATE: return {kSmallPrivateSize, 256, 2097152, true, -1};
    case MEMORY_CLASS_THREAD_CONTROL: return {kThreadControlPrivateSize, 64, 2097152, true, -1};
    case 8: return {33792, 64, 2097152, true, -1};
    case 9: return {4096, 16, 2048, true, -1};
    case 10: return {0, 64, 64, false, -1};
    case 11: return {0, 32, 512, false, -1};
    case 24: return {0, 4, 512, false, -1};
    case 34: return {0, 64, 16384, false, -1};
    case 38: return {0, 16, 2048, false, -1};
    case MEMORY_CLASS_XML: return {0, 64, 2097152, false, -1};
    case 55: return {0, 16, 10240, true, 2};
    case MEMORY_CLASS_SERVER_LINK: return {kServerLinkObjectSize, 16, 4096, true, -1};
    case 1002: return {0, 16, 2048, false, -1};
    case 1013: return {0, 64, 4096, false, -1};
    case 1014: return {0, 64, 16384, true, 3};
    // Classes without a case of their own get small chunks and one exact size, taken from their
    // first request.
    default: return {0, 16, 1024, false, -1};
    }
}

// Rounds up to a multiple of 16: 16 stays 16, 17 becomes 32.
std::size_t RoundUp16(std::size_t u)
{
    return (u + 15) & ~static_cast<std::size_t>(15);
}

} // namespace

MemoryMgr::MemoryMgr() : m_apClassPool{}, m_apOrdered{}, m_adwOrderedLimit{}, m_aiConfigSize{}
{
}

MemoryMgr::~MemoryMgr()
{
    for (MemPool *pPool : m_apClassPool) {
        delete pPool;
    }
    for (BoostMemPool *pPool : m_apOrdered) {
        delete pPool;
    }
}

// A failed allocation leaves the pointer null, so the next call tries again.
MemoryMgr *MemoryMgr::Instance()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    if (g_pInstance == nullptr) {
        g_pInstance = new (std::nothrow) MemoryMgr;
    }
    return g_pInstance;
}

// The lock covers only the pointer, not its use, so no thread may still be working with the
// manager when this runs.
void MemoryMgr::Destroy()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    delete g_pInstance;
    g_pInstance = nullptr;
}

bool MemoryMgr::Exists()
{
    std::lock_guard<std::mutex> lock(g_instanceLock);
    return g_pInstance != nullptr;
}

MemPool *MemoryMgr::CreateClassPool(int iClass, std::size_t uFirstRequest)
{
    std::lock_guard<std::recursive_mutex> lock(m_lockClass);
    // NewMemory looks without the lock, so two threads can both arrive here; the second must find
    // the first one's pool instead of replacing it.
    if (MemPool *pExisting = ClassPool(iClass)) {
        return pExisting;
    }
    const ClassShape shape = ShapeOf(iClass);
    std::size_t uUser = shape.m_uUserSize;
    // A configurable class ignores the first request. With no positive size set, its blocks hold
    // the header alone and every non-empty request is refused, so SetMemPoolBlockSize must come
    // before the first use of the class.
    if (shape.m_iConfigIndex >= 0) {
        uUser = static_cast<std::size_t>(m_aiConfigSize[shape.m_iConfigIndex] > 0 ? m_aiConfigSize[shape.m_iConfigIndex]
                                                                                  : 0);
    } else if (uUser == 0) {
        uUser = uFirstRequest;
    }
    auto *pPool = new (std::nothrow) MemPool(RoundUp16(uUser + kHeaderSize), shape.m_uChunk, shape.m_uLimit);
    // Pairs with the acquire load in ClassPool: a thread that sees the pointer without the lock
    // also sees the finished pool. After a failed allocation null is stored, and a later request
    // tries again.
    __atomic_store_n(&m_apClassPool[iClass], pPool, __ATOMIC_RELEASE);
    return pPool;
}

MemPool *MemoryMgr::ClassPool(int iClass) const
{
    return __atomic_load_n(&m_apClassPool[iClass], __ATOMIC_ACQUIRE);
}

void *MemoryMgr::NewMemory(std::size_t uSize, int iClass)
{
    if (iClass < 0 || iClass >= static_cast<int>(kClassCount)) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        CoreAssert();
        return nullptr;
    }
    MemPool *pPool = ClassPool(iClass);
    if (pPool == nullptr) {
        pPool = CreateClassPool(iClass, uSize);
    }
    if (pPool == nullptr) {
        CoreAssert();
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    const ClassShape shape = ShapeOf(iClass);
    const std::size_t uNeeded = RoundUp16(uSize + kHeaderSize);
    // Sizes are compared after rounding. If the first request of an exact class was 100 bytes, its
    // blocks are 128, so later requests of 97 to 112 bytes also match, while 113 needs 144 and is
    // refused.
    if (shape.m_bUpTo ? uNeeded > pPool->BlockSize() : uNeeded != pPool->BlockSize()) {
        CoreAssert();
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    auto *pBlock = static_cast<char *>(pPool->Alloc());
    if (pBlock == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    // DelMemory finds the pool through this number, so a caller writing in front of its block
    // would break the free.
    std::memcpy(pBlock, &iClass, sizeof(iClass));
    return pBlock + kHeaderSize;
}

void MemoryMgr::DelMemory(void *pBlock)
{
    if (pBlock == nullptr) {
        CoreAssert();
        return;
    }
    char *pBase = static_cast<char *>(pBlock) - kHeaderSize;
    int iClass = 0;
    std::memcpy(&iClass, pBase, sizeof(iClass));
    MemPool *pPool = iClass >= 0 && iClass < static_cast<int>(kClassCount) ? ClassPool(iClass) : nullptr;
    if (pPool == nullptr) {
        CoreAssert();
        return;
    }
    // A second free then reads -2 and stops at the range check, as long as the block has not been
    // handed out again. The mark must come before Release, after which another thread may own the
    // block and write its own class there.
    const int iReleased = -2;
    std::memcpy(pBase, &iReleased, sizeof(iReleased));
    pPool->Release(pBase);
}

void *MemoryMgr::NewBlockMemory(std::size_t uSize, unsigned int uIndex)
{
    if (uIndex >= kOrderedCount) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        CoreAssert();
        return nullptr;
    }
    BoostMemPool *pPool = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lockOrdered);
        if (m_apOrdered[uIndex] == nullptr) {
            __atomic_store_n(&m_apOrdered[uIndex],
                             uIndex == 0 ? new (std::nothrow) BoostMemPool(32768, 64)
                                         : new (std::nothrow) BoostMemPool(2097152, 32),
                             __ATOMIC_RELEASE);
        }
        pPool = m_apOrdered[uIndex];
        if (pPool != nullptr) {
            // Repeated for each request, so that a limit changed later also reaches a pool that
            // already exists.
            pPool->SetBlockLimit(m_adwOrderedLimit[uIndex]);
        }
    }
    if (pPool == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    if (uIndex > 1) {
        CoreAssert();
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    const std::size_t uUnit = uIndex == 0 ? 32768 : 2097152;
    // The division rounds down and one unit is added, so the run is never too short: in slot 0,
    // 40000 bytes give 40016 / 32768 + 1 = 2 units. An exact fit with the header, 32752 bytes,
    // also takes 2.
    const auto uUnits = static_cast<unsigned int>((uSize + kHeaderSize) / uUnit + 1);
    auto *pBase = static_cast<char *>(pPool->OrderedMalloc(uUnits));
    if (pBase == nullptr) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return nullptr;
    }
    const uint32_t aHeader[2] = {uIndex, uUnits};
    std::memcpy(pBase, aHeader, sizeof(aHeader));
    return pBase + kHeaderSize;
}

void MemoryMgr::DelBlockMemory(void *pBlock)
{
    if (pBlock == nullptr) {
        CoreAssert();
        return;
    }
    char *pBase = static_cast<char *>(pBlock) - kHeaderSize;
    uint32_t aHeader[2];
    std::memcpy(aHeader, pBase, sizeof(aHeader));
    BoostMemPool *pPool =
        aHeader[0] < kOrderedCount ? __atomic_load_n(&m_apOrdered[aHeader[0]], __ATOMIC_ACQUIRE) : nullptr;
    // NewBlockMemory writes a count of at least 1, so a zero here cannot be one of its headers.
    if (pPool == nullptr || aHeader[1] == 0) {
        CoreAssert();
        return;
    }
    pPool->OrderedFree(pBase, aHeader[1]);
}

int MemoryMgr::SetBoostMemMaxBlockNum(unsigned int uIndex, unsigned int uLimit)
{
    if (uIndex >= kOrderedCount) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        CoreAssert();
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lockOrdered);
    m_adwOrderedLimit[uIndex] = uLimit;
    return 1;
}

// Indexes 0 to 3 belong to classes 2, 4, 55 and 1014. A pool already built keeps its old block
// size.
int MemoryMgr::SetMemPoolBlockSize(unsigned int uIndex, int iSize)
{
    if (uIndex > 3) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lockClass);
    m_aiConfigSize[uIndex] = iSize;
    return 1;
}

// Returns 1 only when heap blocks really went back; a slot with no pool yet gives 0.
int MemoryMgr::ReleaseBoostMemPool(unsigned int uIndex)
{
    if (uIndex >= kOrderedCount) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        CoreAssert();
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(m_lockOrdered);
    return (m_apOrdered[uIndex] != nullptr && m_apOrdered[uIndex]->ReleaseMemory()) ? 1 : 0;
}

void MemoryMgr::ReleaseMemPools()
{
    std::lock_guard<std::recursive_mutex> lock(m_lockClass);
    for (MemPool *pPool : m_apClassPool) {
        if (pPool != nullptr) {
            pPool->Shrink();
        }
    }
}

void MemoryMgr::ReleaseAll()
{
    for (unsigned int i = 0; i < kOrderedCount; ++i) {
        ReleaseBoostMemPool(i);
    }
    ReleaseMemPools();
}

unsigned int MemoryMgr::ClassPoolChunkCount(int iClass)
{
    MemPool *pPool = iClass >= 0 && iClass < static_cast<int>(kClassCount) ? ClassPool(iClass) : nullptr;
    return pPool != nullptr ? pPool->ChunkCount() : 0;
}

unsigned int MemoryMgr::OrderedPoolBlockCount(unsigned int uIndex)
{
    std::lock_guard<std::recursive_mutex> lock(m_lockOrdered);
    return (uIndex < kOrderedCount && m_apOrdered[uIndex] != nullptr) ? m_apOrdered[uIndex]->BlockCount() : 0;
}

} // namespace Wirekit
