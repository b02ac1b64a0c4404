// Allocation of pooled objects and their private records. Every block carries
// the memory manager's 16-byte header, heap blocks too (class -1), so a block
// always goes back the way it came without reading the destroyed object.
#include "Base/Utils/CObjectBase.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "Base/MemoryMgr/MemoryClasses.h"
#include "Base/MemoryMgr/MemoryMgr.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

namespace {

// What operator new attached for the object being constructed on this thread.
static_assert(sizeof(CObjectBasePrivate) <= kSmallPrivateSize, "the private record must fit its memory class");

thread_local CObjectBasePrivate *t_pPendingPrivate = nullptr;
thread_local int t_iPendingSelfPooled = 0;

void *TakeBlock(std::size_t uSize, tagMemoryClass eClass)
{
    if (eClass == MEMORY_CLASS_HEAP) {
        auto *pBase = static_cast<char *>(std::malloc(uSize + MemoryMgr::kHeaderSize));
        if (pBase == nullptr) {
            SetCoreLastError(CORE_ERR_RESOURCE);
            return nullptr;
        }
        const int iHeap = MEMORY_CLASS_HEAP;
        std::memcpy(pBase, &iHeap, sizeof(iHeap));
        return pBase + MemoryMgr::kHeaderSize;
    }
    MemoryMgr *pMgr = MemoryMgr::Instance();
    return pMgr == nullptr ? nullptr : pMgr->NewMemory(uSize, eClass);
}

void GiveBlock(void *pBlock)
{
    if (pBlock == nullptr) {
        return;
    }
    char *pBase = static_cast<char *>(pBlock) - MemoryMgr::kHeaderSize;
    int iClass = 0;
    std::memcpy(&iClass, pBase, sizeof(iClass));
    if (iClass == MEMORY_CLASS_HEAP) {
        std::free(pBase);
    } else if (MemoryMgr::Exists()) {
        MemoryMgr::Instance()->DelMemory(pBlock);
    }
}

} // namespace

CObjectBasePrivate::CObjectBasePrivate() : m_bSelfPooled(t_iPendingSelfPooled)
{
    t_iPendingSelfPooled = 0;
}

CObjectBasePrivate::~CObjectBasePrivate() = default;

void *CObjectBasePrivate::operator new(std::size_t uSize, tagMemoryClass eClass) noexcept
{
    void *pBlock = TakeBlock(uSize, eClass);
    if (pBlock != nullptr) {
        t_iPendingSelfPooled = eClass == MEMORY_CLASS_HEAP ? 0 : 1;
    }
    return pBlock;
}

void *CObjectBasePrivate::operator new(std::size_t) noexcept
{
    CoreAssert();
    return nullptr;
}

void CObjectBasePrivate::operator delete(void *pBlock) noexcept
{
    if (pBlock == nullptr) {
        CoreAssert();
        return;
    }
    GiveBlock(pBlock);
}

void CObjectBasePrivate::operator delete(void *pBlock, tagMemoryClass) noexcept
{
    CoreAssert();
    t_iPendingSelfPooled = 0;
    GiveBlock(pBlock);
}

CObjectBase::CObjectBase() : m_pPrivate(t_pPendingPrivate)
{
    t_pPendingPrivate = nullptr;
}

CObjectBase::~CObjectBase()
{
    delete m_pPrivate;
    m_pPrivate = nullptr;
}

void *CObjectBase::operator new(std::size_t uSize, tagMemoryClass eClass) noexcept
{
    void *pBlock = TakeBlock(uSize, eClass);
    if (pBlock == nullptr) {
        return nullptr;
    }
    CObjectBasePrivate *pRecord =
        new (eClass == MEMORY_CLASS_HEAP ? MEMORY_CLASS_HEAP : MEMORY_CLASS_SMALL_PRIVATE) CObjectBasePrivate;
    if (pRecord == nullptr) {
        GiveBlock(pBlock);
        return nullptr; // NOLINT(clang-analyzer-unix.Malloc): GiveBlock handed the block back to the pool
    }
    pRecord->m_bObjectPooled = eClass == MEMORY_CLASS_HEAP ? 0 : 1;
    // The constructor takes the record over from t_pPendingPrivate.
    t_pPendingPrivate = pRecord;
    return pBlock; // NOLINT(clang-analyzer-unix.Malloc)
}

void *CObjectBase::operator new(std::size_t) noexcept
{
    CoreAssert();
    CORE_LOG_ERR("Can't get memory user this function.");
    return nullptr;
}

void CObjectBase::operator delete(void *pBlock) noexcept
{
    GiveBlock(pBlock);
}

void CObjectBase::operator delete(void *pBlock, tagMemoryClass) noexcept
{
    // A constructor failed inside the class-taking new.
    CoreAssert();
    delete t_pPendingPrivate;
    t_pPendingPrivate = nullptr;
    GiveBlock(pBlock);
}

} // namespace Wirekit
