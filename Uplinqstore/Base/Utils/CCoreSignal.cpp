/*
 * Wraps a zpr semaphore in a privately held record and turns its results into 1 for success and 0
 * for failure. Create has to succeed first; until then, and after Destroy, posting and waiting
 * return 0 at once. Posts are counted, so one made before the wait is not lost.
 */
#include "Base/Utils/CCoreSignal.h"

#include "Base/Utils/CObjectBase.h"
#include "Base/MemoryMgr/MemoryClasses.h"
#include "Base/Utils/CoreLog.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

class CCoreSignalPrivate : public CObjectBasePrivate
{
public:
    // Releases the semaphore if Destroy was not called; m_bCreated keeps it from being destroyed
    // twice.
    ~CCoreSignalPrivate() override
    {
        if (m_bCreated != 0) {
            ZPR_SemDestroy(&m_hSem);
        }
    }
    int m_bCreated = 0;
    ZPR_SEM_T m_hSem = nullptr;
};
static_assert(sizeof(CCoreSignalPrivate) <= kSmallPrivateSize, "the private record must fit its memory class");

CCoreSignal::CCoreSignal() : m_pPrivate(new (MEMORY_CLASS_SMALL_PRIVATE) CCoreSignalPrivate)
{
}

CCoreSignal::~CCoreSignal()
{
    delete m_pPrivate;
}

int CCoreSignal::Create()
{
    if (m_pPrivate == nullptr) {
        return 0;
    }
    // A repeated Create keeps the existing semaphore, including posts not yet consumed.
    if (m_pPrivate->m_bCreated != 0) {
        return 1;
    }
    if (ZPR_SemCreate(&m_pPrivate->m_hSem, 0) != 0) {
        return 0;
    }
    m_pPrivate->m_bCreated = 1;
    return 1;
}

int CCoreSignal::Destroy()
{
    if (m_pPrivate == nullptr) {
        return 0;
    }
    if (m_pPrivate->m_bCreated != 0) {
        ZPR_SemDestroy(&m_pPrivate->m_hSem);
        m_pPrivate->m_bCreated = 0;
    }
    return 1;
}

int CCoreSignal::Post()
{
    if (m_pPrivate == nullptr || m_pPrivate->m_bCreated == 0) {
        return 0;
    }
    return ZPR_SemPost(&m_pPrivate->m_hSem) == 0 ? 1 : 0;
}

// Returns 0 both on time-out and on failure, so a caller cannot tell them apart; CTimerProxy reads
// 0 as a period that passed.
int CCoreSignal::TimedWait(unsigned int uMilliseconds)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_bCreated == 0) {
        return 0;
    }
    return ZPR_SemTimedWait(&m_pPrivate->m_hSem, uMilliseconds) == 0 ? 1 : 0;
}

int CCoreSignal::Wait()
{
    // An invalid semaphore fails at once instead of waiting forever.
    if (m_pPrivate == nullptr || m_pPrivate->m_bCreated == 0) {
        return 0;
    }
    if (ZPR_SemWait(&m_pPrivate->m_hSem) != 0) {
        CORE_LOG_INF("dead wait.");
        return 0;
    }
    return 1;
}

} // namespace Wirekit
