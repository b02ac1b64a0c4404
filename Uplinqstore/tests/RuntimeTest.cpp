// Portable runtime: locks, semaphores, time, IPv6 text, timed connect, the
// asynchronous queue and the flexible pool.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "zpr/ZprRuntime.h"

#include <WaitUntil.h>

using namespace uqzpr;

TEST(ZprLocks, RecursiveTryLockSucceedsForOwnerAndFailsForOthers)
{
    ZPR_MUTEX_T mutex;
    ASSERT_EQ(ZPR_MutexCreate(&mutex), 0);
    ASSERT_EQ(ZPR_MutexLock(&mutex), 0);
    EXPECT_EQ(ZPR_MutexTryLock(&mutex), 0);
    int iOther = 0;
    std::thread([&] { iOther = ZPR_MutexTryLock(&mutex); }).join();
    EXPECT_EQ(iOther, -1);
    ZPR_MutexUnlock(&mutex);
    ZPR_MutexUnlock(&mutex);
    ZPR_MutexDestroy(&mutex);
    EXPECT_EQ(ZPR_MutexLock(nullptr), -1);
}

TEST(ZprSemaphore, ZeroMillisecondWaitTakesOnlyWhatIsThere)
{
    ZPR_SEM_T sem = nullptr;
    ASSERT_EQ(ZPR_SemCreate(&sem, 0), 0);
    EXPECT_EQ(ZPR_SemTimedWait(&sem, 0), -1);
    ZPR_SemPost(&sem);
    EXPECT_EQ(ZPR_SemTimedWait(&sem, 0), 0);
    EXPECT_EQ(ZPR_SemTimedWait(&sem, 0), -1);
    EXPECT_EQ(ZPR_SemCreate(&sem, 65536), -1);
    ZPR_SemDestroy(&sem);
    EXPECT_EQ(ZPR_SemPost(nullptr), -1);
}

TEST(ZprTime, DayOfYearAndEpoch)
{
    struct Case
    {
        int y, m, d, yday;
    };
    const Case cases[] = {{2024, 3, 1, 60}, {2023, 3, 1, 59}, {2000, 12, 31, 365}, {1900, 3, 1, 59}};
    for (const Case &c : cases) {
        tm t{};
        t.tm_year = c.y - 1900;
        t.tm_mon = c.m - 1;
        t.tm_mday = c.d;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        const time_t secs = mktime(&t);
        ZPR_TIME_EXP exp{};
        ASSERT_EQ(ZPR_ExpTimeLocal(static_cast<int64_t>(secs) * 1000000LL + 123456, &exp), 0);
        EXPECT_EQ(exp.tm_yday, c.yday) << c.y;
        EXPECT_EQ(exp.tm_usec, 123456);
        EXPECT_EQ(exp.tm_mon, c.m - 1);
    }
    const int64_t llNow = ZPR_TimeNow();
    EXPECT_NEAR(static_cast<double>(llNow / 1000000), static_cast<double>(time(nullptr)), 2.0);
}

TEST(ZprTls, InvalidIndex)
{
    EXPECT_EQ(ZPR_TlsGetValue(-1), nullptr);
    EXPECT_EQ(ZPR_TlsFree(-1), -1);
}

TEST(ZprDebug, LongMessageIsCut)
{
    std::string big(6000, 'x');
    char szLine[5120];
    auto format = [&](const char *fmt, ...) {
        va_list args;
        va_start(args, fmt);
        const int n = ZPR_FormatDebugLine(szLine, sizeof(szLine), fmt, args);
        va_end(args);
        return n;
    };
    EXPECT_EQ(format("%s", big.c_str()), 5119);
    EXPECT_EQ(std::strlen(szLine), 5119u);
    EXPECT_EQ(szLine[5118], '\n');
}

TEST(ZprAddress, Ipv6TextRoundTrips)
{
    struct Case
    {
        uint16_t groups[8];
        const char *text;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {{1, 0, 0, 2, 0, 0, 0, 3}, "1:0:0:2::3"},
        {{1, 0, 0, 2, 0, 0, 3, 4}, "1::2:0:0:3:4"},
        {{0, 0, 0, 0, 0, 0xffff, 0xc0a8, 0x101}, "::ffff:192.168.1.1"},
        {{1, 0, 2, 3, 4, 5, 6, 7}, "1:0:2:3:4:5:6:7"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
    };
    for (const Case &c : cases) {
        uint8_t bytes[16];
        for (int i = 0; i < 8; ++i) {
            bytes[2 * i] = static_cast<uint8_t>(c.groups[i] >> 8);
            bytes[2 * i + 1] = static_cast<uint8_t>(c.groups[i]);
        }
        char text[64];
        ASSERT_NE(ZPR_InetNtop6(bytes, text, sizeof(text)), nullptr);
        EXPECT_STREQ(text, c.text);
        uint8_t back[16];
        ASSERT_TRUE(ZPR_InetPton6(text, back)) << c.text;
        EXPECT_EQ(std::memcmp(back, bytes, 16), 0) << c.text;
    }
    uint8_t out[16];
    for (const char *ok : {"1::", "1:2:3:4::5:6:7:8", "1 :: 2"}) {
        EXPECT_TRUE(ZPR_InetPton6(ok, out)) << ok;
    }
    for (const char *bad : {"1::2::3", "1:2:3:4:5:6:7:8:9", "1:2:3:4:5:6:7:8:9:10:11", ":", "12345::", "1.2.3::"}) {
        EXPECT_FALSE(ZPR_InetPton6(bad, out)) << bad;
    }
    char small[4];
    EXPECT_EQ(ZPR_InetNtop6(out, small, sizeof(small)), nullptr);
}

TEST(ZprAddress, Ipv4RecordsAndPerThreadText)
{
    ZPR_ADDR_T addr{};
    ASSERT_EQ(ZPR_MakeAddrByString(ZPR_AF_INET, "", 80, &addr), 0);
    EXPECT_STREQ(ZPR_GetAddrStringEx(&addr), "0.0.0.0");
    EXPECT_EQ(ZPR_GetAddrPort(&addr), 80);
    EXPECT_EQ(ZPR_MakeAddrByString(ZPR_AF_INET, "255.255.255.255", 80, &addr), -1);
    ASSERT_EQ(ZPR_MakeAddrByString(ZPR_AF_INET6, "fe80::1", 81, &addr), 0);
    EXPECT_EQ(ZPR_GetAddrType(&addr), ZPR_AF_INET6);
    const char *pMine = ZPR_GetAddrStringEx(&addr);
    std::thread([] {
        ZPR_ADDR_T other{};
        ZPR_MakeAddrByString(ZPR_AF_INET, "10.1.2.3", 1, &other);
        EXPECT_STREQ(ZPR_GetAddrStringEx(&other), "10.1.2.3");
    }).join();
    EXPECT_STREQ(pMine, "fe80::1");
}

TEST(ZprSocket, TimedConnectToClosedPortFailsInTimeAndRestoresBlocking)
{
    // Find a loopback port that nobody listens on.
    const ZPR_SOCK_T probe = ZPR_CreateSocket(ZPR_AF_INET, SOCK_STREAM, 0);
    ZPR_ADDR_T addr{};
    ZPR_MakeAddrByString(ZPR_AF_INET, "127.0.0.1", 0, &addr);
    ASSERT_EQ(ZPR_Bind(probe, &addr), 0);
    ZPR_GetAddrBySockFd(probe, &addr, nullptr);
    ZPR_CloseSocket(probe);

    const ZPR_SOCK_T sock = ZPR_CreateSocket(ZPR_AF_INET, SOCK_STREAM, 0);
    // Refused at once: it fails before its time-out, however busy the machine.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ZPR_ConnectWithTimeout(sock, &addr, vlmtest::kHangBoundMs), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(vlmtest::kHangBoundMs));
    EXPECT_EQ(ZPR_GetSystemLastError(), ECONNREFUSED);
    EXPECT_EQ(fcntl(sock, F_GETFL) & O_NONBLOCK, 0);
    ZPR_CloseSocket(sock);
}

TEST(ZprSocket, TimedConnectToSilentListenerTimesOutAndRestoresBlocking)
{
    // A listener that never accepts: once its queue is full, further handshakes go unanswered.
    const ZPR_SOCK_T listener = ZPR_CreateSocket(ZPR_AF_INET, SOCK_STREAM, 0);
    ZPR_ADDR_T addr{};
    ZPR_MakeAddrByString(ZPR_AF_INET, "127.0.0.1", 0, &addr);
    ASSERT_EQ(ZPR_Bind(listener, &addr), 0);
    ASSERT_EQ(ZPR_Listen(listener, 0), 0);
    ZPR_GetAddrBySockFd(listener, &addr, nullptr);
    std::vector<ZPR_SOCK_T> clients;
    bool bTimedOut = false;
    for (int i = 0; i < 8 && !bTimedOut; ++i) {
        const ZPR_SOCK_T sock = ZPR_CreateSocket(ZPR_AF_INET, SOCK_STREAM, 0);
        clients.push_back(sock);
        const auto start = std::chrono::steady_clock::now();
        if (ZPR_ConnectWithTimeout(sock, &addr, 300) == -1) {
            const auto elapsed = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(ZPR_GetSystemLastError(), ETIMEDOUT);
            EXPECT_GE(elapsed, std::chrono::milliseconds(250));
            EXPECT_LT(elapsed, std::chrono::milliseconds(vlmtest::kHangBoundMs)); // given up, not hanging
            bTimedOut = true;
        }
        EXPECT_EQ(fcntl(sock, F_GETFL) & O_NONBLOCK, 0);
    }
    EXPECT_TRUE(bTimedOut);
    for (ZPR_SOCK_T sock : clients) {
        ZPR_CloseSocket(sock);
    }
    ZPR_CloseSocket(listener);
}

namespace {

// Whether the thread sleeps in a system call (its state in /proc is S).
bool ThreadSleeps(pid_t threadId)
{
    char szPath[64];
    std::snprintf(szPath, sizeof(szPath), "/proc/self/task/%d/stat", static_cast<int>(threadId));
    FILE *pFile = std::fopen(szPath, "r");
    if (pFile == nullptr) {
        return false;
    }
    char szLine[512] = {};
    const bool bRead = std::fgets(szLine, sizeof(szLine), pFile) != nullptr;
    std::fclose(pFile);
    const char *pEnd = bRead ? std::strrchr(szLine, ')') : nullptr; // the name may hold spaces
    return pEnd != nullptr && pEnd[1] == ' ' && pEnd[2] == 'S';
}

} // namespace

TEST(ZprSocket, SelectUpdateSubtractsElapsedTimeWithBorrowing)
{
    timeval whole{0, 50000};
    ZPR_SelectUpdate(0, nullptr, nullptr, &whole); // nothing to wait for: the whole time passes
    EXPECT_EQ(whole.tv_sec, 0);
    EXPECT_LT(whole.tv_usec, 5000);

    // 30.2 s given, ready 0.5 s or more after select began waiting: what
    // remains is 29.7 s or less, borrowing from the seconds (not 30 s and 0 us),
    // and no less than the time given minus the time the call took. The
    // writer writes only once the waiting thread sleeps (in select), so a busy
    // machine that runs the threads late changes nothing; the 30 s only bound
    // a hang.
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    const pid_t waiterId = static_cast<pid_t>(syscall(SYS_gettid));
    std::atomic<bool> bCalling{false};
    std::thread writer([&] {
        const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while ((!bCalling || !ThreadSleeps(waiterId)) && std::chrono::steady_clock::now() < bound) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500)); // the time waited, under test
        ASSERT_EQ(write(fds[1], "x", 1), 1);
    });
    fd_set set;
    FD_ZERO(&set);
    FD_SET(fds[0], &set);
    timeval tv{30, 200000};
    const auto start = std::chrono::steady_clock::now();
    bCalling = true;
    EXPECT_EQ(ZPR_SelectUpdate(fds[0] + 1, &set, nullptr, &tv), 1);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    writer.join();
    const long lLeftMs = tv.tv_sec * 1000 + tv.tv_usec / 1000;
    EXPECT_LE(lLeftMs, 29700);
    EXPECT_GE(lLeftMs, 30200 - static_cast<long>(took.count()) - 1);
    EXPECT_LT(tv.tv_usec, 1000000);
    close(fds[0]);
    close(fds[1]);
}

TEST(ZprSocket, WaitSocketResumesAfterSignalsAndRefusesBadArguments)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // A handler without SA_RESTART: each signal interrupts poll with EINTR.
    struct sigaction action
    { };
    struct sigaction saved
    { };
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &action, &saved), 0);
    const pthread_t waiter = pthread_self();
    std::atomic<bool> bDone{false};
    std::thread signaller([&] {
        while (!bDone) {
            pthread_kill(waiter, SIGUSR1);
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // signals keep coming during the wait
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const int iResult = ZPR_WaitSocket(fds[0], ZPR_WAIT_READ, 300);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    bDone = true;
    signaller.join();
    sigaction(SIGUSR1, &saved, nullptr);
    EXPECT_EQ(iResult, 0); // the whole time waited, then a time-out
    EXPECT_GE(elapsed, std::chrono::milliseconds(280));
    EXPECT_LT(elapsed, std::chrono::milliseconds(vlmtest::kHangBoundMs)); // given up, not hanging

    ASSERT_EQ(write(fds[1], "x", 1), 1);
    EXPECT_EQ(ZPR_WaitSocket(fds[0], ZPR_WAIT_READ | ZPR_WAIT_WRITE, -1), 1);
    EXPECT_EQ(ZPR_WaitSocket(fds[0], 0, 10), -1);
    EXPECT_EQ(errno, EINVAL);
    close(fds[1]);
    EXPECT_EQ(ZPR_WaitSocket(fds[0], ZPR_WAIT_READ, 1000), 1); // a hang-up is ready: the read tells
    close(fds[0]);
    EXPECT_EQ(ZPR_WaitSocket(fds[0], ZPR_WAIT_READ, 10), -1);
    EXPECT_EQ(errno, EBADF);
    // Descriptor sets end at FD_SETSIZE: larger counts are refused, not overrun.
    timeval tv{0, 0};
    EXPECT_EQ(ZPR_Select(FD_SETSIZE + 1, nullptr, nullptr, nullptr, &tv), -1);
    EXPECT_EQ(ZPR_SelectUpdate(FD_SETSIZE + 1, nullptr, nullptr, &tv), -1);
    fd_set set;
    FD_ZERO(&set);
    EXPECT_EQ(ZPR_FdIsSet(FD_SETSIZE + 5, &set), 0);
}

TEST(ZprSocket, SendWithTimeoutReturnsWhatWentOutWhenThePeerStopsReading)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ZPR_SetBuffSize(fds[0], 16384, 0);
    const std::string data(8 * 1024 * 1024, 'd');
    const auto start = std::chrono::steady_clock::now();
    const int iSent = ZPR_SendWithTimeout(fds[0], data.data(), static_cast<int>(data.size()), 300);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GT(iSent, 0);
    EXPECT_LT(iSent, static_cast<int>(data.size()));
    EXPECT_GE(elapsed, std::chrono::milliseconds(250));
    EXPECT_LT(elapsed, std::chrono::milliseconds(vlmtest::kHangBoundMs)); // given up, not hanging
    close(fds[0]);
    close(fds[1]);
}

namespace {

struct Completion
{
    std::mutex m_lock;
    std::condition_variable m_done;
    int m_iCalls = 0;
    int m_iError = -1;
    unsigned int m_uBytes = 0;
};

void OnComplete(int iError, unsigned int uBytes, uintptr_t uUser)
{
    auto *p = reinterpret_cast<Completion *>(uUser);
    std::lock_guard<std::mutex> lock(p->m_lock);
    ++p->m_iCalls;
    p->m_iError = iError;
    p->m_uBytes = uBytes;
    p->m_done.notify_all();
}

} // namespace

TEST(ZprAsyncIO, ReceiveAndSendCompleteOnWorkers)
{
    ZPR_IOQUEUE hQueue = ZPR_AsyncIO_CreateQueueEx_New(2);
    ASSERT_NE(hQueue, nullptr);
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    ASSERT_EQ(ZPR_AsyncIO_BindIOHandle(fds[0], hQueue), 0);
    EXPECT_EQ(ZPR_AsyncIO_RecvEx(fds[0], nullptr, 4, 0, nullptr), -1);

    char buffer[16] = {};
    Completion recv;
    ASSERT_EQ(ZPR_AsyncIO_RecvEx(fds[0], buffer, sizeof(buffer), reinterpret_cast<uintptr_t>(&recv), OnComplete), 0);
    ASSERT_EQ(write(fds[1], "hello", 5), 5);
    {
        std::unique_lock<std::mutex> lock(recv.m_lock);
        ASSERT_TRUE(recv.m_done.wait_for(lock, std::chrono::seconds(5), [&] { return recv.m_iCalls == 1; }));
    }
    EXPECT_EQ(recv.m_iError, 0);
    EXPECT_EQ(recv.m_uBytes, 5u);
    EXPECT_STREQ(buffer, "hello");

    Completion sent;
    ASSERT_EQ(ZPR_AsyncIO_SendEx(fds[0], "abc", 3, reinterpret_cast<uintptr_t>(&sent), OnComplete), 0);
    {
        std::unique_lock<std::mutex> lock(sent.m_lock);
        ASSERT_TRUE(sent.m_done.wait_for(lock, std::chrono::seconds(5), [&] { return sent.m_iCalls == 1; }));
    }
    EXPECT_EQ(sent.m_uBytes, 3u);
    char echo[4] = {};
    EXPECT_EQ(read(fds[1], echo, 3), 3);

    ZPR_AsyncIO_UnBindIOHandle(fds[0], hQueue);
    EXPECT_EQ(ZPR_AsyncIO_DestroyQueueEx(hQueue), 1);
    EXPECT_EQ(ZPR_AsyncIO_DestroyQueueEx(nullptr), -1);
    close(fds[0]);
    close(fds[1]);
}

namespace {
std::atomic<int> g_iWorkDone{0};
void *CountWork(void *)
{
    ++g_iWorkDone;
    return nullptr;
}
} // namespace

TEST(ZprThreadPoolFlex, GrowsAndShrinksWithoutStrandingItems)
{
    EXPECT_EQ(ZPR_ThreadPoolFlex_Create(0, 10, CountWork, 0), nullptr);
    ZPR_THREADPOOLFLEX hPool = ZPR_ThreadPoolFlex_Create(4, 20, CountWork, 4096);
    ASSERT_NE(hPool, nullptr);
    int iThreads = 0;
    int iIdle = 0;
    int iStack = 0;
    ZPR_ThreadPoolFlex_Stats(hPool, &iThreads, &iIdle, &iStack);
    EXPECT_EQ(iThreads, 0);
    EXPECT_EQ(iStack, 0x10000);
    g_iWorkDone = 0;
    // Items posted in rounds, each round after the workers of the last one timed out.
    for (int round = 0; round < 20; ++round) {
        for (int i = 0; i < 10; ++i) {
            ASSERT_EQ(ZPR_ThreadPoolFlex_Work(hPool, nullptr), 0);
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (g_iWorkDone < (round + 1) * 10 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(g_iWorkDone, (round + 1) * 10) << "round " << round;
        ZPR_ThreadPoolFlex_Stats(hPool, &iThreads, nullptr, nullptr);
        EXPECT_LE(iThreads, 4);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        ZPR_ThreadPoolFlex_Stats(hPool, &iThreads, nullptr, nullptr);
    } while (iThreads != 0 && std::chrono::steady_clock::now() < deadline);
    EXPECT_EQ(iThreads, 0);
    EXPECT_EQ(ZPR_ThreadPoolFlex_Destroy(hPool), 0);
}

TEST(ZprFile, OpenFlagsAndStrings)
{
    EXPECT_EQ(ZPR_OpenFile("/tmp/never-created-by-uqs", ZPR_FILE_EXCL, 0), ZPR_INVALID_FILE);
    char szPath[] = "/tmp/uqsfileXXXXXX";
    const int iTemp = mkstemp(szPath);
    ASSERT_GE(iTemp, 0);
    close(iTemp);
    const int iFlags = ZPR_FILE_WRITE | ZPR_FILE_CREATE | ZPR_FILE_APPEND;
    for (const char *szPart : {"ab", "cd"}) {
        ZPR_FILE_T hFile = ZPR_OpenFile(szPath, iFlags, 0);
        ASSERT_NE(hFile, ZPR_INVALID_FILE);
        unsigned int uWritten = 0;
        EXPECT_EQ(ZPR_WriteFile(hFile, szPart, 2, &uWritten), 0);
        ZPR_CloseFile(hFile);
    }
    ZPR_FILE_T hFile = ZPR_OpenFile(szPath, ZPR_FILE_READ, 0);
    ZPR_FINFO info{};
    EXPECT_EQ(ZPR_FileStat(hFile, &info), 0);
    EXPECT_EQ(info.llSize, 4);
    ZPR_CloseFile(hFile);
    EXPECT_EQ(ZPR_AccessFile(szPath, 1), -1);
    EXPECT_EQ(ZPR_AccessFile(szPath, 6), 0);
    EXPECT_EQ(ZPR_DeleteFile(szPath), 0);

    char szDest[9];
    std::memset(szDest, 'x', sizeof(szDest));
    ZPR_Strncpy(szDest, "abc", 8);
    EXPECT_EQ(std::memcmp(szDest, "abc\0\0\0\0\0x", 9), 0);
    EXPECT_EQ(ZPR_Strcmp("a", "b"), -1);
    EXPECT_EQ(ZPR_Strchr("abc", 0), nullptr);
}

TEST(ZprThreadPoolFlex, IdleWorkerTakesTheNextItem)
{
    ZPR_THREADPOOLFLEX hPool = ZPR_ThreadPoolFlex_Create(8, 5000, CountWork, 0);
    ASSERT_NE(hPool, nullptr);
    g_iWorkDone = 0;
    ASSERT_EQ(ZPR_ThreadPoolFlex_Work(hPool, nullptr), 0);
    int iThreads = 0;
    int iIdle = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        ZPR_ThreadPoolFlex_Stats(hPool, &iThreads, &iIdle, nullptr);
    } while ((g_iWorkDone < 1 || iIdle < 1) && std::chrono::steady_clock::now() < deadline);
    ASSERT_EQ(iIdle, 1);
    ASSERT_EQ(ZPR_ThreadPoolFlex_Work(hPool, nullptr), 0);
    ZPR_ThreadPoolFlex_Stats(hPool, &iThreads, nullptr, nullptr);
    EXPECT_EQ(iThreads, 1);
    EXPECT_EQ(ZPR_ThreadPoolFlex_Destroy(hPool), 0);
}
