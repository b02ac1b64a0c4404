/*
 * Counts readers and nested writers under one recursive mutex. Readers hold it just long enough to
 * change their count; a writer keeps it from WriteLock to WriteUnlock, so new readers on other
 * threads block until then and both calls must come from the same thread.
 */
#include "Base/Utils/CRWLock.h"

#include <new>

#include "Base/Utils/CoreLog.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

namespace {
ZPR_MUTEX_T *AsMutex(void *p)
{
    return static_cast<ZPR_MUTEX_T *>(p);
}
} // namespace

CRWLock::CRWLock() : m_pMutex(nullptr), m_bCheckResource(0), m_iReaderNum(0), m_iWriterNum(0)
{
    auto *pMutex = new (std::nothrow) ZPR_MUTEX_T;
    if (pMutex != nullptr && ZPR_MutexCreate(pMutex) == 0) {
        m_pMutex = pMutex;
        m_bCheckResource = 1;
    } else {
        delete pMutex;
    }
}

CRWLock::~CRWLock()
{
    if (m_bCheckResource != 0) {
        ZPR_MutexDestroy(AsMutex(m_pMutex));
        delete AsMutex(m_pMutex);
    }
    if (m_iReaderNum != 0 || m_iWriterNum != 0) {
        CoreAssert();
    }
}

int CRWLock::ReadLock()
{
    if (m_bCheckResource == 0 || ZPR_MutexLock(AsMutex(m_pMutex)) != 0) {
        return 0;
    }
    ++m_iReaderNum;
    ZPR_MutexUnlock(AsMutex(m_pMutex));
    return 1;
}

int CRWLock::ReadUnlock()
{
    if (m_bCheckResource == 0 || ZPR_MutexLock(AsMutex(m_pMutex)) != 0) {
        return 0;
    }
    if (--m_iReaderNum < 0) {
        CoreAssert();
    }
    ZPR_MutexUnlock(AsMutex(m_pMutex));
    return 1;
}

int CRWLock::WriteLock()
{
    if (m_bCheckResource == 0 || ZPR_MutexLock(AsMutex(m_pMutex)) != 0) {
        return 0;
    }
    // ReadUnlock needs the mutex to lower the count, so it is let go for about 1 ms per round. A
    // thread that holds a read lock itself would wait here forever.
    while (__atomic_load_n(&m_iReaderNum, __ATOMIC_SEQ_CST) != 0) {
        ZPR_MutexUnlock(AsMutex(m_pMutex));
        ZPR_Sleep(1);
        ZPR_MutexLock(AsMutex(m_pMutex));
    }
    ++m_iWriterNum;
    return 1;
}

int CRWLock::TryWriteLock()
{
    if (m_bCheckResource == 0 || ZPR_MutexTryLock(AsMutex(m_pMutex)) != 0) {
        return 0;
    }
    // Readers are inside, so the mutex just taken is given back; keeping it would stop them from
    // leaving.
    if (m_iReaderNum != 0) {
        ZPR_MutexUnlock(AsMutex(m_pMutex));
        return 0;
    }
    ++m_iWriterNum;
    return 1;
}

int CRWLock::WriteUnlock()
{
    if (m_bCheckResource == 0) {
        return 0;
    }
    if (m_iWriterNum == 0) {
        CoreAssert();
    }
    // Lowered while the mutex is still held, since the next writer changes the same count.
    --m_iWriterNum;
    return ZPR_MutexUnlock(AsMutex(m_pMutex)) == 0 ? 1 : 0;
}

int CRWLock::CheckResouce() const
{
    return m_bCheckResource;
}

} // namespace Wirekit
