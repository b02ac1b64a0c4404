// Reader/writer lock of one handle-table slot: readers only count themselves,
// a writer holds the recursive mutex and waits for the readers inside to leave.
#pragma once

#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

class UPLINQSTORE_API CRWLock
{
public:
    CRWLock();
    ~CRWLock();
    CRWLock(const CRWLock &) = delete;
    CRWLock &operator=(const CRWLock &) = delete;

    int ReadLock();
    int ReadUnlock();
    int WriteLock();
    int WriteUnlock();
    int TryWriteLock();
    int CheckResouce() const;

private:
    void *m_pMutex; // the runtime's recursive mutex
    int m_bCheckResource;
    volatile int m_iReaderNum;
    int m_iWriterNum;
};

} // namespace Wirekit
