#pragma once

#include <atomic>
#include <thread>

namespace CplusplusX {

// A user-space read/write lock for short sections (installing a task state,
// scanning the worker list). It spins with compare-and-swap and a thread
// yield; it owns no kernel object and never blocks in the kernel.
// A thread holding the write lock may also read and may ask for the write
// lock again; neither is counted, so one writeUnlock releases it.
// With prefer-writers set, new readers wait while any writer waits and
// waiting writers spin without yielding.
class CReadWriteSpinLock
{
public:
    explicit CReadWriteSpinLock(bool bPreferWriters = false);

    CReadWriteSpinLock(const CReadWriteSpinLock&) = delete;
    CReadWriteSpinLock& operator=(const CReadWriteSpinLock&) = delete;

    void readLock();
    void readUnlock();
    void writeLock();
    // Raises std::runtime_error "writeLock/Unlock mismatch" when the calling
    // thread does not hold the write lock; the lock is then left unchanged.
    void writeUnlock();

private:
    bool isHeldByCaller() const;

    const bool m_bPreferWriters;
    // A default thread id stands for "no writer": no running thread has it.
    std::atomic<std::thread::id> m_idWriter;
    // -1 held for writing, 0 free, n > 0 held by n readers.
    std::atomic<int> m_nCount;
    std::atomic<int> m_nWaitingWriters;
};

} // namespace CplusplusX
