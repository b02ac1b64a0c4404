// Asynchronous socket I/O over epoll with the completion-callback contract of
// the library's links, and the flexible thread pool.
#include "ZprRuntime.h"
#include "ZprInternal.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace uqzpr {

namespace {

// Runs socket receives and sends on worker threads, reports their results through callbacks, and
// offers a separate pool of threads that grows with load. A socket is bound to a queue, then each
// submitted request is parked in the socket's slot in a process-wide table and epoll is armed for
// it. A worker takes the request out under the table's lock, makes the system call and the
// callback without it, then returns the record. The thread pool shares no state with the socket
// part.
constexpr int kStoreRingSize = 100000;

// One outstanding receive or send.
struct IoRecord
{
    int m_iOperation; // 0 send, 1 receive
    uintptr_t m_uUser;
    ZPR_IO_COMPLETE m_fnComplete;
    // Borrowed, not copied: the memory has to stay valid until the callback has run.
    void *m_pBuffer;
    unsigned int m_uLength;
};

// Sockets bound to a queue and their outstanding requests.
struct BoundSocket
{
    ZprIoQueue *m_pQueue = nullptr;
    IoRecord *m_pRecv = nullptr;
    IoRecord *m_pSend = nullptr;
};

// Process-wide state: socket table and the optional pre-allocated record store.
struct AsyncGlobals
{
    // Guards the table, the slots and the record store. It is not recursive, so TakeRecord,
    // GiveRecord and Arm rely on the caller's lock instead of taking it.
    std::mutex m_lock;
    std::map<int, BoundSocket> m_sockets;
    bool m_bStoreActive = false;
    bool m_bRing = false;
    // Owns the records that m_free points to, so it must not be resized while the store is active.
    std::vector<IoRecord> m_block;
    std::deque<IoRecord *> m_free; // ring mode keeps at most kStoreRingSize entries
};

AsyncGlobals &Globals()
{
    static AsyncGlobals s_globals;
    return s_globals;
}

// Caller holds the globals lock. Once the store is active an empty free list gives null, with no
// fallback to the heap; SubmitRequest turns that into ENOBUFS.
IoRecord *TakeRecord()
{
    AsyncGlobals &g = Globals();
    if (!g.m_bStoreActive) {
        return new (std::nothrow) IoRecord{};
    }
    if (g.m_free.empty()) {
        return nullptr;
    }
    IoRecord *pRecord = g.m_free.front();
    g.m_free.pop_front();
    *pRecord = IoRecord{};
    return pRecord;
}

void GiveRecord(IoRecord *pRecord)
{
    AsyncGlobals &g = Globals();
    if (g.m_bStoreActive) {
        g.m_free.push_back(pRecord);
    } else {
        delete pRecord;
    }
}

} // namespace

struct ZprIoQueue
{
    int m_iEpoll = -1;
    int m_iQuitEvent = -1;
    std::vector<ZPR_HANDLE> m_workers;
};

namespace {

// Re-arms the socket for whatever is still outstanding. Caller holds the globals lock.
void Arm(int iSocket, const BoundSocket &bound)
{
    epoll_event ev{};
    ev.data.fd = iSocket;
    // One-shot: after one event the socket stays silent until the next EPOLL_CTL_MOD. That call
    // replaces the whole mask, so a new send beside a waiting receive must set EPOLLIN again.
    ev.events = EPOLLONESHOT;
    if (bound.m_pRecv != nullptr) {
        ev.events |= EPOLLIN | EPOLLRDHUP;
    }
    if (bound.m_pSend != nullptr) {
        ev.events |= EPOLLOUT;
    }
    epoll_ctl(bound.m_pQueue->m_iEpoll, EPOLL_CTL_MOD, iSocket, &ev);
}

// Runs one request on a ready socket; false when it would still block.
bool Perform(int iSocket, IoRecord *pRecord, int *pError, unsigned int *pBytes)
{
    // One system call per request: a send of 4096 bytes of which the kernel accepts 1000 completes
    // with 1000, and a receive at the end of the stream completes with error 0 and 0 bytes.
    // MSG_NOSIGNAL turns a send to a closed peer into EPIPE instead of SIGPIPE.
    const ssize_t iRet = pRecord->m_iOperation == 1
        ? recv(iSocket, pRecord->m_pBuffer, pRecord->m_uLength, MSG_DONTWAIT)
        : send(iSocket, pRecord->m_pBuffer, pRecord->m_uLength, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (iRet < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
        return false;
    }
    *pError = iRet < 0 ? errno : 0;
    *pBytes = iRet < 0 ? 0U : static_cast<unsigned int>(iRet);
    return true;
}

// Body of each queue worker. It leaves only by taking a quit count; until then it handles one
// event at a time, so a slow callback holds back no event already fetched.
unsigned int WorkRoutine(void *pArg)
{
    auto *pQueue = static_cast<ZprIoQueue *>(pArg);
    AsyncGlobals &g = Globals();
    for (;;) {
        epoll_event ev{};
        const int iReady = epoll_wait(pQueue->m_iEpoll, &ev, 1, -1);
        if (iReady < 0) {
            if (errno == EINTR) {
                continue;
            }
            ZPR_OutputDebug("AysncIO_WorkRoutine_Local epoll_wait %d, errno = %d", iReady, errno);
            continue;
        }
        if (iReady == 0) {
            continue;
        }
        if (ev.data.fd == pQueue->m_iQuitEvent) {
            uint64_t ullOne = 0;
            if (read(pQueue->m_iQuitEvent, &ullOne, sizeof(ullOne)) == sizeof(ullOne)) {
                return 0; // each worker takes one quit count
            }
            continue;
        }
        const int iSocket = ev.data.fd;
        IoRecord *apTaken[2] = {nullptr, nullptr};
        {
            std::lock_guard<std::mutex> lock(g.m_lock);
            auto it = g.m_sockets.find(iSocket);
            if (it == g.m_sockets.end()) {
                continue;
            }
            // An error or hang-up wakes both directions, so that each waiting request makes its
            // system call and passes the outcome to its callback.
            const bool bBroken = (ev.events & (EPOLLERR | EPOLLHUP)) != 0;
            if ((ev.events & (EPOLLIN | EPOLLRDHUP)) != 0 || bBroken) {
                apTaken[0] = it->second.m_pRecv;
                it->second.m_pRecv = nullptr;
            }
            if ((ev.events & EPOLLOUT) != 0 || bBroken) {
                apTaken[1] = it->second.m_pSend;
                it->second.m_pSend = nullptr;
            }
            // The event has used up the one-shot arming. If only the receive was taken, the send
            // still waiting gets its EPOLLOUT back here.
            Arm(iSocket, it->second);
        }
        // No lock is held during the system call and the callback, and the slot is already empty,
        // so a callback can submit the next request for the same socket.
        for (IoRecord *pRecord : apTaken) {
            if (pRecord == nullptr) {
                continue;
            }
            int iError = 0;
            unsigned int uBytes = 0;
            if (!Perform(iSocket, pRecord, &iError, &uBytes)) {
                // Woken without data: wait again for this request.
                std::lock_guard<std::mutex> lock(g.m_lock);
                auto it = g.m_sockets.find(iSocket);
                if (it != g.m_sockets.end()) {
                    (pRecord->m_iOperation == 1 ? it->second.m_pRecv : it->second.m_pSend) = pRecord;
                    Arm(iSocket, it->second);
                    continue;
                }
                // Unbound in the meantime: there is no slot to return to, so the callback learns
                // of it as ECANCELED with 0 bytes.
                iError = ECANCELED;
            }
            if (pRecord->m_fnComplete != nullptr) {
                pRecord->m_fnComplete(iError, uBytes, pRecord->m_uUser);
            }
            std::lock_guard<std::mutex> lock(g.m_lock);
            GiveRecord(pRecord);
        }
    }
}

void CloseQueue(ZprIoQueue *pQueue)
{
    if (pQueue->m_iQuitEvent >= 0) {
        close(pQueue->m_iQuitEvent);
    }
    if (pQueue->m_iEpoll >= 0) {
        close(pQueue->m_iEpoll);
    }
    delete pQueue;
}

// Asks every worker to end and waits for each of them.
void StopWorkers(ZprIoQueue *pQueue)
{
    if (pQueue->m_workers.empty()) {
        return;
    }
    // The eventfd is in semaphore mode: each read takes 1 off the count. With 10 workers the count
    // starts at 10 and the event stays readable until the tenth has read it.
    const uint64_t ullCount = pQueue->m_workers.size();
    if (write(pQueue->m_iQuitEvent, &ullCount, sizeof(ullCount)) != sizeof(ullCount)) {
        ZPR_OutputDebug("ZPR_AsyncIO_DestroyQueueEx quit signal failed %d", errno);
    }
    for (ZPR_HANDLE hWorker : pQueue->m_workers) {
        ZPR_Thread_Wait(hWorker);
    }
    pQueue->m_workers.clear();
}

// Returns 0 once the request is parked; the result comes later through the callback. A socket
// outside the table gives ENOTSOCK, a second request in the same direction EALREADY.
int SubmitRequest(int iOperation, ZPR_SOCK_T sock, void *pBuffer, unsigned int uLen, uintptr_t uUser,
                  ZPR_IO_COMPLETE fnComplete)
{
    if (sock <= 0 || fnComplete == nullptr) {
        return -1;
    }
    AsyncGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    auto it = g.m_sockets.find(sock);
    if (it == g.m_sockets.end()) {
        errno = ENOTSOCK;
        return -1;
    }
    IoRecord *&pSlot = iOperation == 1 ? it->second.m_pRecv : it->second.m_pSend;
    if (pSlot != nullptr) {
        errno = EALREADY;
        return -1;
    }
    IoRecord *pRecord = TakeRecord();
    if (pRecord == nullptr) {
        errno = ENOBUFS;
        return -1;
    }
    *pRecord = IoRecord{iOperation, uUser, fnComplete, pBuffer, uLen};
    // The slot is filled before Arm, which derives the event mask from it. A worker woken at once
    // waits for the lock held here.
    pSlot = pRecord;
    Arm(sock, it->second);
    return 0;
}

} // namespace

void AsyncIoGlobalsInit()
{
    Globals();
}

// Frees the whole store, so records taken from it must no longer be in use.
void AsyncIoGlobalsFini()
{
    AsyncGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    g.m_free.clear();
    g.m_block.clear();
    g.m_block.shrink_to_fit();
    g.m_bStoreActive = false;
    g.m_bRing = false;
}

ZPR_IOQUEUE ZPR_AsyncIO_CreateQueueEx_New(int iWorkers)
{
    if (iWorkers < 0) {
        iWorkers = 0;
    }
    auto *pQueue = new (std::nothrow) ZprIoQueue;
    if (pQueue == nullptr) {
        ZPR_OutputDebug("[debug] ZPR_AsyncIO_CreateQueueEx_New new queue error %d", errno);
        return nullptr;
    }
    pQueue->m_iEpoll = epoll_create1(EPOLL_CLOEXEC);
    pQueue->m_iQuitEvent = eventfd(0, EFD_CLOEXEC | EFD_SEMAPHORE);
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = pQueue->m_iQuitEvent;
    if (pQueue->m_iEpoll < 0 || pQueue->m_iQuitEvent < 0 ||
        epoll_ctl(pQueue->m_iEpoll, EPOLL_CTL_ADD, pQueue->m_iQuitEvent, &ev) != 0) {
        ZPR_OutputDebug("[debug] ZPR_AsyncIO_CreateQueueEx_New epoll error %d", errno);
        CloseQueue(pQueue);
        return nullptr;
    }
    for (int i = 0; i < iWorkers; ++i) {
        ZPR_HANDLE hWorker = ZPR_Thread_Create(WorkRoutine, pQueue, 0);
        if (hWorker == nullptr) {
            ZPR_OutputDebug("[debug] ZPR_AsyncIO_CreateQueueEx_New ZPR_Thread_Create error %d", errno);
            // Workers already started use the queue, so they end before it is deleted: if the
            // third creation fails, two are stopped.
            StopWorkers(pQueue);
            CloseQueue(pQueue);
            return nullptr;
        }
        pQueue->m_workers.push_back(hWorker);
    }
    return pQueue;
}

// With 4 processors this starts 10 workers.
ZPR_IOQUEUE ZPR_AsyncIO_CreateQueue()
{
    return ZPR_AsyncIO_CreateQueueEx_New(2 * ZPR_GetCPUNumber() + 2);
}

// Workers stop first, so none of them touches the queue while its records are returned and it is
// deleted. Dropped requests get no callback, and the sockets stay open.
int ZPR_AsyncIO_DestroyQueueEx(ZPR_IOQUEUE hQueue)
{
    if (hQueue == nullptr) {
        return -1;
    }
    StopWorkers(hQueue);
    // Requests still outstanding on sockets of this queue are dropped with their records.
    AsyncGlobals &g = Globals();
    {
        std::lock_guard<std::mutex> lock(g.m_lock);
        for (auto it = g.m_sockets.begin(); it != g.m_sockets.end();) {
            if (it->second.m_pQueue != hQueue) {
                ++it;
                continue;
            }
            if (it->second.m_pRecv != nullptr) {
                GiveRecord(it->second.m_pRecv);
            }
            if (it->second.m_pSend != nullptr) {
                GiveRecord(it->second.m_pSend);
            }
            it = g.m_sockets.erase(it);
        }
    }
    CloseQueue(hQueue);
    return 1;
}

// Switches later requests from the heap to a fixed store. Counts below 100000 are raised to it:
// 500 becomes 100000, while 250000 stays unless bRing is set. Once active, further calls change
// nothing and return 0.
int ZPR_AsyncIO_UsePreMem(int iCount, int bRing)
{
    AsyncGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    if (g.m_bStoreActive) {
        return 0;
    }
    if (iCount < kStoreRingSize) {
        ZPR_OutputDebug("ZPR_AsyncIO_UsePreMem iIOCount< 10000, make it MALLOC_SIZE, Use Default");
        iCount = kStoreRingSize;
    }
    if (bRing != 0) {
        iCount = kStoreRingSize; // the ring holds exactly this many records
    }
    try {
        g.m_block.assign(static_cast<size_t>(iCount), IoRecord{});
    } catch (const std::bad_alloc &) {
        ZPR_OutputDebug("ZPR_AsyncIO_UsePreMem malloc Err, Use Default");
        return -1;
    }
    g.m_free.clear();
    for (IoRecord &record : g.m_block) {
        g.m_free.push_back(&record);
    }
    g.m_bRing = bRing != 0;
    g.m_bStoreActive = true;
    return 0;
}

int ZPR_AsyncIO_StoreFreeCount()
{
    AsyncGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    return g.m_bStoreActive ? static_cast<int>(g.m_free.size()) : -1;
}

int ZPR_AsyncIO_BindIOHandle(ZPR_SOCK_T sock, ZPR_IOQUEUE hQueue)
{
    if (sock < 0 || hQueue == nullptr || ZPR_SetNonBlock(sock, 1) != 0) {
        return -1;
    }
    AsyncGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    if (g.m_sockets.count(sock) != 0) {
        errno = EEXIST;
        return -1;
    }
    epoll_event ev{};
    ev.data.fd = sock;
    ev.events = EPOLLONESHOT;
    if (epoll_ctl(hQueue->m_iEpoll, EPOLL_CTL_ADD, sock, &ev) != 0) {
        return -1;
    }
    g.m_sockets[sock].m_pQueue = hQueue;
    return 0;
}

// Returns 0 also when the socket is not bound or belongs to another queue. A request that a worker
// has already taken is no longer in a slot and still gets its callback.
int ZPR_AsyncIO_UnBindIOHandle(ZPR_SOCK_T sock, ZPR_IOQUEUE hQueue)
{
    // Descriptors are reused on this platform, so a socket leaves its queue
    // before it is closed; a request still outstanding is dropped.
    AsyncGlobals &g = Globals();
    std::lock_guard<std::mutex> lock(g.m_lock);
    auto it = g.m_sockets.find(sock);
    if (it == g.m_sockets.end() || it->second.m_pQueue != hQueue) {
        return 0;
    }
    epoll_ctl(hQueue->m_iEpoll, EPOLL_CTL_DEL, sock, nullptr);
    if (it->second.m_pRecv != nullptr) {
        GiveRecord(it->second.m_pRecv);
    }
    if (it->second.m_pSend != nullptr) {
        GiveRecord(it->second.m_pSend);
    }
    g.m_sockets.erase(it);
    return 0;
}

int ZPR_AsyncIO_RecvEx(ZPR_SOCK_T sock, void *pBuffer, unsigned int uLen, uintptr_t uUser, ZPR_IO_COMPLETE fnComplete)
{
    return SubmitRequest(1, sock, pBuffer, uLen, uUser, fnComplete);
}

int ZPR_AsyncIO_SendEx(ZPR_SOCK_T sock, const void *pData, unsigned int uLen, uintptr_t uUser,
                       ZPR_IO_COMPLETE fnComplete)
{
    if (sock <= 0 || fnComplete == nullptr) {
        ZPR_OutputDebug("ZPR_AsyncIO_SendEx Invalid param");
        return -1;
    }
    return SubmitRequest(0, sock, const_cast<void *>(pData), uLen, uUser, fnComplete);
}

// ---- flexible thread pool ----------------------------------------------------------------------

struct ZprThreadPoolFlex
{
    std::mutex m_lock;
    std::condition_variable m_work;
    std::condition_variable m_exit;
    std::deque<void *> m_queue;
    bool m_bQuit = false;
    int m_iMaxThreads = 0;
    int m_iThreads = 0;
    // Workers inside the timed wait, including those already notified that have not yet got the
    // lock back.
    int m_iIdle = 0;
    unsigned int m_uIdleMs = 0;
    unsigned int m_uStackSize = 0;
    ZPR_WORK_FUNC m_fnWork = nullptr;
};

namespace {

// Idle and thread counts change only under the pool lock, and a worker leaves
// only after seeing an empty queue under that lock, so no item is stranded.
unsigned int FlexWorker(void *pArg)
{
    auto *pPool = static_cast<ZprThreadPoolFlex *>(pArg);
    std::unique_lock<std::mutex> lock(pPool->m_lock);
    for (;;) {
        if (pPool->m_queue.empty() && !pPool->m_bQuit) {
            ++pPool->m_iIdle;
            // The predicate absorbs spurious wake-ups. When m_uIdleMs passes with nothing queued,
            // the check below ends the worker.
            pPool->m_work.wait_for(lock, std::chrono::milliseconds(pPool->m_uIdleMs),
                                   [pPool] { return !pPool->m_queue.empty() || pPool->m_bQuit; });
            --pPool->m_iIdle;
        }
        // Quitting comes before the queue, so items still queued at that point are not run.
        if (pPool->m_bQuit || pPool->m_queue.empty()) {
            break;
        }
        void *pItem = pPool->m_queue.front();
        pPool->m_queue.pop_front();
        lock.unlock();
        pPool->m_fnWork(pItem);
        lock.lock();
    }
    // Counted down and notified under the lock, so ZPR_ThreadPoolFlex_Destroy cannot see zero and
    // delete the pool before the notification is done.
    if (--pPool->m_iThreads == 0) {
        pPool->m_exit.notify_all();
    }
    return 0;
}

} // namespace

ZPR_THREADPOOLFLEX ZPR_ThreadPoolFlex_Create(int iMaxThreads, unsigned int uIdleMs, ZPR_WORK_FUNC fnWork,
                                             int iStackSize)
{
    if (iMaxThreads <= 0 || iStackSize < 0 || fnWork == nullptr) {
        return nullptr;
    }
    auto *pPool = new (std::nothrow) ZprThreadPoolFlex;
    if (pPool == nullptr) {
        return nullptr;
    }
    pPool->m_iMaxThreads = iMaxThreads;
    pPool->m_uIdleMs = uIdleMs;
    pPool->m_fnWork = fnWork;
    // 0 selects 1 MiB; other sizes are raised to at least 64 KiB, so 4096 becomes 65536.
    pPool->m_uStackSize = iStackSize == 0 ? 0x100000U : std::max(static_cast<unsigned int>(iStackSize), 0x10000U);
    return pPool;
}

int ZPR_ThreadPoolFlex_Work(ZPR_THREADPOOLFLEX hPool, void *pItem)
{
    if (hPool == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(hPool->m_lock);
    if (hPool->m_bQuit) {
        return -1;
    }
    hPool->m_queue.push_back(pItem);
    // Start a worker only when every waiting worker already has an item to take.
    const size_t uWaiting = hPool->m_queue.size();
    // Example with one idle worker: the first item gives 1 < 1 and starts nothing; a second one
    // before that worker wakes gives 1 < 2 and starts another thread. At the maximum, items wait
    // for a busy worker.
    if (static_cast<size_t>(hPool->m_iIdle) < uWaiting && hPool->m_iThreads < hPool->m_iMaxThreads) {
        if (ZPR_Thread_CreateDetached(FlexWorker, hPool, hPool->m_uStackSize) == 1) {
            // The new worker blocks on the pool lock held here, so its own countdown cannot come
            // before this increment.
            ++hPool->m_iThreads;
        } else if (hPool->m_iThreads == 0) {
            // No worker exists to take the item. The lock has been held since the push, so the
            // last entry is still this one.
            hPool->m_queue.pop_back();
            return -1;
        }
    }
    hPool->m_work.notify_one();
    return 0;
}

// Waits for running work to return, so it must not be called from inside m_fnWork, where the
// thread count could not reach 0. Queued items are discarded without being run or freed.
int ZPR_ThreadPoolFlex_Destroy(ZPR_THREADPOOLFLEX hPool)
{
    if (hPool == nullptr) {
        return 0;
    }
    {
        std::unique_lock<std::mutex> lock(hPool->m_lock);
        if (hPool->m_bQuit) {
            return 0;
        }
        hPool->m_bQuit = true;
        hPool->m_work.notify_all();
        hPool->m_exit.wait(lock, [hPool] { return hPool->m_iThreads == 0; });
        hPool->m_queue.clear();
    }
    delete hPool;
    return 0;
}

int ZPR_ThreadPoolFlex_Stats(ZPR_THREADPOOLFLEX hPool, int *pThreads, int *pIdle, int *pStackSize)
{
    if (hPool == nullptr) {
        return -1;
    }
    std::lock_guard<std::mutex> lock(hPool->m_lock);
    if (pThreads != nullptr) {
        *pThreads = hPool->m_iThreads;
    }
    if (pIdle != nullptr) {
        *pIdle = hPool->m_iIdle;
    }
    if (pStackSize != nullptr) {
        *pStackSize = static_cast<int>(hPool->m_uStackSize);
    }
    return 0;
}

} // namespace uqzpr
