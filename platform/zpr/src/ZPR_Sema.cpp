/*
 * Guards a count with a mutex; each taker checks and lowers it under one lock, so no unit is taken
 * twice.
 */
#include <zpr/ZPR_Sema.h>

#include <chrono>

ZPR_Sema::ZPR_Sema(unsigned int nInitialCount) : m_nCount(nInitialCount)
{
}

void ZPR_Sema::Post()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_nCount;
    }
    m_cond.notify_one();
}

void ZPR_Sema::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // Checking the count handles spurious wake-ups and a Post that came before the wait.
    m_cond.wait(lock, [this] { return m_nCount > 0; });
    --m_nCount;
}

bool ZPR_Sema::TimedWait(unsigned int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_cond.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [this] { return m_nCount > 0; })) {
        return false;
    }
    --m_nCount;
    return true;
}

bool ZPR_Sema::TryWait()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nCount == 0) {
        return false;
    }
    --m_nCount;
    return true;
}
