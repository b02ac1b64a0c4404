// Scoped lock of a ZPR_Mutex: locks in the constructor and unlocks in the
// destructor, or earlier with Release. A null mutex makes an empty guard.
#pragma once
#include <zpr/ZprExport.h>

class ZPR_Mutex;

class ZPR_EXPORT ZPR_Guard
{
public:
    explicit ZPR_Guard(ZPR_Mutex* pMutex);
    explicit ZPR_Guard(ZPR_Mutex& mutex);
    ~ZPR_Guard();
    ZPR_Guard(const ZPR_Guard&) = delete;
    ZPR_Guard& operator=(const ZPR_Guard&) = delete;

    // Unlocks now; the destructor then does nothing.
    void Release();

private:
    ZPR_Mutex* m_pMutex;
};
