/*
 * Passes each call straight to the standard recursive mutex it holds.
 */
#include <zpr/ZPR_Mutex.h>

void ZPR_Mutex::Lock()
{
    m_mutex.lock();
}

void ZPR_Mutex::Unlock()
{
    m_mutex.unlock();
}

bool ZPR_Mutex::TryLock()
{
    return m_mutex.try_lock();
}
