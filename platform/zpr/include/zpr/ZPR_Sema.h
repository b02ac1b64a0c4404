// Counting semaphore of the portable runtime. Post from any thread; Wait
// blocks the calling thread until the count is positive.
#pragma once
#include <zpr/ZprExport.h>

#include <condition_variable>
#include <mutex>

class ZPR_EXPORT ZPR_Sema
{
public:
    explicit ZPR_Sema(unsigned int nInitialCount = 0);
    ZPR_Sema(const ZPR_Sema&) = delete;
    ZPR_Sema& operator=(const ZPR_Sema&) = delete;

    void Post();
    void Wait();
    // True when the count was taken within nTimeoutMs milliseconds.
    bool TimedWait(unsigned int nTimeoutMs);
    bool TryWait();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    unsigned int m_nCount;
};
