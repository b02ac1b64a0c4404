// Runtime start and stop, mutexes, semaphores, threads, thread-local slots,
// atomics, clocks and debugger output.
#include "ZprRuntime.h"
#include "ZprInternal.h"

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

#include <unistd.h>

namespace uqzpr {

namespace {

// Held through the set-up and teardown of the async I/O globals, so a concurrent ZPR_Init returns
// only once they exist.
std::mutex g_initLock;
int g_iStartCount = 0;

} // namespace

int ZPR_Init()
{
    std::lock_guard<std::mutex> lock(g_initLock);
    if (g_iStartCount == 0) {
        AsyncIoGlobalsInit();
    }
    ++g_iStartCount;
    return 0;
}

// Only the call that brings the count from 1 to 0 tears the globals down: after two ZPR_Init
// calls, the first ZPR_Fini leaves 1 and returns 0. A call without a matching start returns -1 and
// leaves the count at 0.
int ZPR_Fini()
{
    std::lock_guard<std::mutex> lock(g_initLock);
    if (g_iStartCount == 0) {
        return -1;
    }
    if (--g_iStartCount == 0) {
        AsyncIoGlobalsFini();
    }
    return 0;
}

int ZprStartCount()
{
    std::lock_guard<std::mutex> lock(g_initLock);
    return g_iStartCount;
}

// ---- mutexes -------------------------------------------------------------------

int ZPR_MutexCreate(ZPR_MUTEX_T *pMutex, int /*iKind*/)
{
    if (pMutex == nullptr) {
        return -1;
    }
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    // The mutex is recursive whatever kind was asked for: the owning thread can lock again without
    // deadlock, but must unlock once per lock before another thread gets in.
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    const int iRet = pthread_mutex_init(pMutex, &attr);
    pthread_mutexattr_destroy(&attr);
    if (iRet != 0) {
        // pthread calls return their error code instead of setting errno, so it is copied there
        // for the caller.
        errno = iRet;
        return -1;
    }
    return 0;
}

int ZPR_MutexDestroy(ZPR_MUTEX_T *pMutex)
{
    return (pMutex == nullptr || pthread_mutex_destroy(pMutex) != 0) ? -1 : 0;
}

int ZPR_MutexLock(ZPR_MUTEX_T *pMutex)
{
    return (pMutex == nullptr || pthread_mutex_lock(pMutex) != 0) ? -1 : 0;
}

int ZPR_MutexUnlock(ZPR_MUTEX_T *pMutex)
{
    return (pMutex == nullptr || pthread_mutex_unlock(pMutex) != 0) ? -1 : 0;
}

int ZPR_MutexTryLock(ZPR_MUTEX_T *pMutex)
{
    return (pMutex == nullptr || pthread_mutex_trylock(pMutex) != 0) ? -1 : 0;
}

ZPR_Mutex::ZPR_Mutex() : ZPR_Mutex(-1)
{
}

ZPR_Mutex::ZPR_Mutex(int iKind)
{
    ZPR_MutexCreate(&m_mutex, iKind);
}

ZPR_Mutex::~ZPR_Mutex()
{
    ZPR_MutexDestroy(&m_mutex);
}

int ZPR_Mutex::Lock()
{
    return ZPR_MutexLock(&m_mutex);
}

int ZPR_Mutex::Unlock()
{
    return ZPR_MutexUnlock(&m_mutex);
}

int ZPR_Mutex::TryLock()
{
    return ZPR_MutexTryLock(&m_mutex);
}

// ---- semaphores ------------------------------------------------------------------

struct ZprSemaphore
{
    std::mutex m_lock;
    std::condition_variable m_cond;
    // Posts not yet taken by a wait; at most ZPR_SEM_MAX_COUNT, and guarded by m_lock once the
    // semaphore is handed out.
    unsigned int m_uCount = 0;
};

int ZPR_SemCreate(ZPR_SEM_T *pSem, unsigned int uInitial)
{
    if (pSem == nullptr || uInitial > ZPR_SEM_MAX_COUNT) {
        errno = EINVAL;
        return -1;
    }
    auto *pNew = new (std::nothrow) ZprSemaphore;
    if (pNew == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    pNew->m_uCount = uInitial;
    *pSem = pNew;
    return 0;
}

int ZPR_SemPost(ZPR_SEM_T *pSem)
{
    if (pSem == nullptr || *pSem == nullptr) {
        return -1;
    }
    ZprSemaphore *pS = *pSem;
    {
        std::lock_guard<std::mutex> lock(pS->m_lock);
        // At the maximum the post fails and the count stays as it is, so it cannot wrap round to
        // 0.
        if (pS->m_uCount >= ZPR_SEM_MAX_COUNT) {
            errno = EOVERFLOW;
            return -1;
        }
        ++pS->m_uCount;
    }
    pS->m_cond.notify_one();
    return 0;
}

int ZPR_SemWait(ZPR_SEM_T *pSem)
{
    if (pSem == nullptr || *pSem == nullptr) {
        return -1;
    }
    ZprSemaphore *pS = *pSem;
    std::unique_lock<std::mutex> lock(pS->m_lock);
    // The predicate is tested under the lock before the first sleep and after each wake-up, so an
    // earlier post is not missed and a spurious wake-up cannot take the count below 0.
    pS->m_cond.wait(lock, [pS] { return pS->m_uCount > 0; });
    --pS->m_uCount;
    return 0;
}

int ZPR_SemTimedWait(ZPR_SEM_T *pSem, unsigned int uMilliseconds)
{
    if (pSem == nullptr || *pSem == nullptr) {
        return -1;
    }
    ZprSemaphore *pS = *pSem;
    std::unique_lock<std::mutex> lock(pS->m_lock);
    // The count is tested before any waiting, so 0 ms acts as a try: it takes a pending post or
    // fails at once. A timeout leaves the count untouched.
    if (!pS->m_cond.wait_for(lock, std::chrono::milliseconds(uMilliseconds), [pS] { return pS->m_uCount > 0; })) {
        errno = ETIMEDOUT;
        return -1;
    }
    --pS->m_uCount;
    return 0;
}

// The caller must make sure that no thread still waits on or posts to the semaphore, since its
// mutex and condition variable go with it. The handle is nulled, so a second call through the same
// variable returns -1.
int ZPR_SemDestroy(ZPR_SEM_T *pSem)
{
    if (pSem == nullptr || *pSem == nullptr) {
        return -1;
    }
    delete *pSem;
    *pSem = nullptr;
    return 0;
}

// ---- threads -----------------------------------------------------------------------

struct ZprThread
{
    pthread_t m_thread;
};

namespace {

struct ThreadStart
{
    ZPR_THREAD_ROUTINE m_fnRoutine;
    void *m_pArg;
};

void *ThreadTrampoline(void *pArg)
{
    // Copied to the stack and freed before the routine runs, so the block is not leaked if the
    // routine ends the thread itself instead of returning.
    ThreadStart start = *static_cast<ThreadStart *>(pArg);
    delete static_cast<ThreadStart *>(pArg);
    const unsigned int uExit = start.m_fnRoutine(start.m_pArg);
    return reinterpret_cast<void *>(static_cast<uintptr_t>(uExit));
}

int StartThread(ZPR_THREAD_ROUTINE fnRoutine, void *pArg, unsigned int uStackSize, bool bDetached, pthread_t *pThread)
{
    if (fnRoutine == nullptr) {
        errno = EINVAL;
        return -1;
    }
    auto *pStart = new (std::nothrow) ThreadStart{fnRoutine, pArg};
    if (pStart == nullptr) {
        errno = ENOMEM;
        return -1;
    }
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    if (uStackSize != 0) {
        const size_t uMin = static_cast<size_t>(PTHREAD_STACK_MIN);
        // pthread_attr_setstacksize rejects sizes below PTHREAD_STACK_MIN, so small requests are
        // raised to it; 0 skips the call and keeps the default size.
        pthread_attr_setstacksize(&attr, uStackSize < uMin ? uMin : uStackSize);
    }
    if (bDetached) {
        pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    }
    // On success the new thread owns pStart and may already have freed it; it is freed here only
    // when creation fails and no trampoline will run.
    const int iRet = pthread_create(pThread, &attr, ThreadTrampoline, pStart);
    pthread_attr_destroy(&attr);
    if (iRet != 0) {
        delete pStart;
        errno = iRet;
        return -1;
    }
    return 0;
}

} // namespace

// The returned handle belongs to the caller until a successful ZPR_Thread_Wait frees it. A
// suspended start is refused with ENOTSUP; priority and policy are ignored.
ZPR_HANDLE ZPR_Thread_Create(ZPR_THREAD_ROUTINE fnRoutine, void *pArg, unsigned int uStackSize, int bSuspended,
                             int /*iPriority*/, int /*iPolicy*/)
{
    if (bSuspended != 0) {
        errno = ENOTSUP;
        return nullptr;
    }
    auto *pThread = new (std::nothrow) ZprThread;
    if (pThread == nullptr) {
        errno = ENOMEM;
        return nullptr;
    }
    if (StartThread(fnRoutine, pArg, uStackSize, false, &pThread->m_thread) != 0) {
        delete pThread;
        return nullptr;
    }
    return pThread;
}

int ZPR_Thread_Wait(ZPR_HANDLE hThread)
{
    if (hThread == nullptr) {
        return -1;
    }
    // The routine's exit code is discarded. If the join fails, the handle stays allocated; after a
    // success it must not be used again.
    const int iRet = pthread_join(hThread->m_thread, nullptr);
    if (iRet != 0) {
        errno = iRet;
        return -1;
    }
    delete hThread;
    return 0;
}

// Returns 1 for success and 0 for failure, unlike the 0 and -1 used by StartThread. No handle
// comes back, because a detached thread cannot be joined.
int ZPR_Thread_CreateDetached(ZPR_THREAD_ROUTINE fnRoutine, void *pArg, unsigned int uStackSize)
{
    pthread_t thread;
    return StartThread(fnRoutine, pArg, uStackSize, true, &thread) == 0 ? 1 : 0;
}

unsigned long ZPR_Thread_GetSelfId()
{
    return static_cast<unsigned long>(gettid());
}

// ---- thread-local slots -----------------------------------------------------------------

int ZPR_TlsAlloc()
{
    pthread_key_t key;
    // No destructor is registered, so a value still in the slot when a thread ends is not freed.
    // The slot starts as null in every thread.
    if (pthread_key_create(&key, nullptr) != 0) {
        return -1;
    }
    return static_cast<int>(key);
}

int ZPR_TlsFree(int iIndex)
{
    if (iIndex == -1) {
        return -1;
    }
    return pthread_key_delete(static_cast<pthread_key_t>(iIndex)) == 0 ? 0 : -1;
}

int ZPR_TlsSetValue(int iIndex, void *pValue)
{
    if (iIndex == -1) {
        return -1;
    }
    return pthread_setspecific(static_cast<pthread_key_t>(iIndex), pValue) == 0 ? 0 : -1;
}

void *ZPR_TlsGetValue(int iIndex)
{
    if (iIndex == -1) {
        return nullptr;
    }
    return pthread_getspecific(static_cast<pthread_key_t>(iIndex));
}

// ---- atomics, sleeping, clocks -------------------------------------------------------------

void ZPR_AtomicInc(volatile int32_t *pValue)
{
    __atomic_add_fetch(pValue, 1, __ATOMIC_SEQ_CST);
}

void ZPR_AtomicDec(volatile int32_t *pValue)
{
    __atomic_sub_fetch(pValue, 1, __ATOMIC_SEQ_CST);
}

void ZPR_Sleep(unsigned int uMilliseconds)
{
    timespec ts{static_cast<time_t>(uMilliseconds / 1000), static_cast<long>(uMilliseconds % 1000) * 1000000L};
    // nanosleep writes the unslept time back to ts, so after a signal only the rest is slept. A
    // wait of 1500 ms starts as 1 s and 500000000 ns.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) { }
}

uint64_t ZPR_GetTimeTick64()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ullMicro =
        static_cast<uint64_t>(ts.tv_sec) * 1000000ULL + static_cast<uint64_t>(ts.tv_nsec) / 1000ULL;
    // Rounds to the nearest millisecond: 1499 microseconds give 1, 1500 give 2.
    return (ullMicro + 500ULL) / 1000ULL;
}

// Keeps the low 32 bits, so the tick wraps to 0 about every 49.7 days; measure intervals by
// unsigned subtraction.
uint32_t ZPR_GetTimeTick()
{
    return static_cast<uint32_t>(ZPR_GetTimeTick64());
}

int64_t ZPR_TimeNow()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000LL + ts.tv_nsec / 1000;
}

int ZPR_ExpTimeLocal(int64_t llTime, ZPR_TIME_EXP *pExp)
{
    if (pExp == nullptr) {
        return -1;
    }
    std::memset(pExp, 0, sizeof(*pExp));
    int64_t llSeconds = llTime / 1000000LL;
    int64_t llMicro = llTime % 1000000LL;
    // Division truncates toward zero, so a time before 1970 can leave a negative remainder;
    // borrowing a second keeps tm_usec within 0 to 999999. For -1, the pair 0 and -1 becomes -1
    // and 999999.
    if (llMicro < 0) {
        llMicro += 1000000LL;
        --llSeconds;
    }
    const time_t t = static_cast<time_t>(llSeconds);
    tm local{};
    if (localtime_r(&t, &local) == nullptr) {
        return -1;
    }
    static const int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int iYear = local.tm_year + 1900;
    const bool bLeap = (iYear % 4 == 0 && iYear % 100 != 0) || iYear % 400 == 0;
    int iYday = kDaysBefore[local.tm_mon] + local.tm_mday - 1;
    if (bLeap && iYday > 58) {
        ++iYday;
    }
    pExp->tm_usec = static_cast<int32_t>(llMicro);
    pExp->tm_sec = local.tm_sec;
    pExp->tm_min = local.tm_min;
    pExp->tm_hour = local.tm_hour;
    pExp->tm_mday = local.tm_mday;
    pExp->tm_mon = local.tm_mon;
    pExp->tm_year = local.tm_year;
    pExp->tm_wday = local.tm_wday;
    pExp->tm_yday = iYday;
    pExp->tm_isdst = local.tm_isdst > 0 ? 1 : 0;
    pExp->tm_gmtoff = static_cast<int32_t>(local.tm_gmtoff);
    return 0;
}

int ZPR_GetSystemLastError()
{
    return errno;
}

// ---- debugger output -----------------------------------------------------------------------

int ZPR_FormatDebugLine(char *pBuffer, size_t uSize, const char *szFormat, va_list args)
{
    if (pBuffer == nullptr || uSize < 2 || szFormat == nullptr) {
        return -1;
    }
    int iLen = std::vsnprintf(pBuffer, uSize - 1, szFormat, args);
    if (iLen < 0) {
        iLen = 0;
    }
    // vsnprintf returns the untruncated length, so it is clamped to leave room for the newline and
    // terminator. With a size of 10, a 20-character text keeps 8 characters and the result is 9.
    if (static_cast<size_t>(iLen) > uSize - 2) {
        iLen = static_cast<int>(uSize - 2);
    }
    pBuffer[iLen] = '\n';
    pBuffer[iLen + 1] = '\0';
    return iLen + 1;
}

void ZPR_OutputDebug(const char *szFormat, ...)
{
    char szLine[5120];
    va_list args;
    va_start(args, szFormat);
    const int iLen = ZPR_FormatDebugLine(szLine, sizeof(szLine), szFormat, args);
    va_end(args);
    if (iLen > 0) {
        ZPR_OutputDebugString(szLine);
    }
}

// The environment is read once, at the first call; setting the variable later changes nothing in
// this process.
void ZPR_OutputDebugString(const char *szText)
{
    // Debugger output is invisible unless asked for, as it is without a debugger attached.
    static const bool s_bVisible = std::getenv("UPLINQSTORE_DEBUG_OUTPUT") != nullptr;
    if (szText != nullptr && s_bVisible) {
        std::fputs(szText, stderr);
    }
}

} // namespace uqzpr
