// Process-wide memory manager: fixed-size class pools (one per memory class
// 0..2047) for the library's long-lived objects, and ordered pools of 32 KiB
// (slot 0) and 2 MiB (slot 1) units for large transfer buffers. Any thread may
// allocate and free; each pool has its own lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Wirekit {

class MemPool;
class BoostMemPool;

class MemoryMgr
{
public:
    // Blocks of both kinds carry a 16-byte header so that objects stay 16-byte aligned.
    static constexpr std::size_t kHeaderSize = 16;
    static constexpr unsigned int kClassCount = 2048;
    static constexpr unsigned int kOrderedCount = 16;

    // The manager, created on first call; null when it cannot be set up.
    static MemoryMgr *Instance();
    // Destroys the manager; blocks still held become invalid.
    static void Destroy();
    static bool Exists();

    void *NewMemory(std::size_t uSize, int iClass);
    void DelMemory(void *pBlock);
    void *NewBlockMemory(std::size_t uSize, unsigned int uIndex);
    void DelBlockMemory(void *pBlock);
    int SetBoostMemMaxBlockNum(unsigned int uIndex, unsigned int uLimit);
    int SetMemPoolBlockSize(unsigned int uIndex, int iSize);
    int ReleaseBoostMemPool(unsigned int uIndex);
    void ReleaseMemPools();
    void ReleaseAll();

    // Chunks currently held by a class pool, and heap blocks of an ordered pool (tests).
    unsigned int ClassPoolChunkCount(int iClass);
    unsigned int OrderedPoolBlockCount(unsigned int uIndex);

private:
    MemoryMgr();
    ~MemoryMgr();
    MemPool *CreateClassPool(int iClass, std::size_t uFirstRequest);
    // Pools are created once under their lock and read without it afterwards.
    MemPool *ClassPool(int iClass) const;

    std::recursive_mutex m_lockClass;
    MemPool *m_apClassPool[kClassCount];
    std::recursive_mutex m_lockOrdered;
    BoostMemPool *m_apOrdered[kOrderedCount];
    unsigned int m_adwOrderedLimit[kOrderedCount];
    int m_aiConfigSize[4];
};

} // namespace Wirekit
