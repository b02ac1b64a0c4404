/*
 * Ownership is kept in two atomics: the count decides who may enter, and the stored thread id lets
 * the writer pass through nested calls without touching the count.
 */
#include "CReadWriteSpinLock.h"

#include <stdexcept>

namespace CplusplusX {

CReadWriteSpinLock::CReadWriteSpinLock(bool bPreferWriters)
    : m_bPreferWriters(bPreferWriters), m_idWriter(std::thread::id()), m_nCount(0), m_nWaitingWriters(0)
{
}

bool CReadWriteSpinLock::isHeldByCaller() const
{
    return m_idWriter.load() == std::this_thread::get_id();
}

void CReadWriteSpinLock::readLock()
{
    if (isHeldByCaller())
        return;
    for (;;) {
        int nCount = m_nCount.load();
        if (nCount == -1 || (m_bPreferWriters && m_nWaitingWriters.load() > 0)) {
            std::this_thread::yield();
            continue;
        }
        // A failed exchange loops back, so a writer that came in meanwhile is noticed.
        if (m_nCount.compare_exchange_weak(nCount, nCount + 1))
            return;
    }
}

void CReadWriteSpinLock::readUnlock()
{
    if (isHeldByCaller())
        return;
    --m_nCount;
}

void CReadWriteSpinLock::writeLock()
{
    if (isHeldByCaller())
        return;
    ++m_nWaitingWriters;
    for (;;) {
        // Reset on each turn, since a failed exchange overwrites it with the count it found.
        int nFree = 0;
        if (m_nCount.compare_exchange_weak(nFree, -1)) {
            --m_nWaitingWriters;
            m_idWriter.store(std::this_thread::get_id());
            return;
        }
        if (!m_bPreferWriters)
            std::this_thread::yield();
    }
}

void CReadWriteSpinLock::writeUnlock()
{
    if (!isHeldByCaller())
        throw std::runtime_error("writeLock/Unlock mismatch");
    // The id goes first: once the count is 0 another writer may store its own id, which a later
    // clear would erase.
    m_idWriter.store(std::thread::id());
    m_nCount.exchange(0);
}

} // namespace CplusplusX
