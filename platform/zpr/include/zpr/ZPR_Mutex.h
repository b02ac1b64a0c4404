// A recursive mutex of the portable runtime. The same thread may lock it
// again; every Lock needs its Unlock. Usable from any thread.
#pragma once
#include <zpr/ZprExport.h>

#include <mutex>

class ZPR_EXPORT ZPR_Mutex
{
public:
    ZPR_Mutex() = default;
    ZPR_Mutex(const ZPR_Mutex&) = delete;
    ZPR_Mutex& operator=(const ZPR_Mutex&) = delete;

    void Lock();
    void Unlock();
    // True when the mutex was taken without waiting.
    bool TryLock();

private:
    std::recursive_mutex m_mutex;
};
