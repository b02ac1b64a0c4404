/*
 * Keeps the held mutex in one pointer, set to null on release, so a second Release or the
 * destructor does nothing.
 */
#include <zpr/ZPR_Guard.h>
#include <zpr/ZPR_Mutex.h>

ZPR_Guard::ZPR_Guard(ZPR_Mutex* pMutex) : m_pMutex(pMutex)
{
    if (m_pMutex != nullptr) {
        m_pMutex->Lock();
    }
}

ZPR_Guard::ZPR_Guard(ZPR_Mutex& mutex) : ZPR_Guard(&mutex)
{
}

ZPR_Guard::~ZPR_Guard()
{
    Release();
}

void ZPR_Guard::Release()
{
    if (m_pMutex != nullptr) {
        m_pMutex->Unlock();
        m_pMutex = nullptr;
    }
}
