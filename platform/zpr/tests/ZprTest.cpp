/*
 * Exercises the runtime through its public header with real threads, clocks and process limits.
 * Time checks use lower bounds with a little slack, and long timeouts are only upper bounds that a
 * passing run does not wait out.
 */
#include <zpr/zpr.h>

#include <gtest/gtest.h>

#include <atomic>
#include <sys/resource.h>
#include <thread>

TEST(Zpr, GuardLocksUntilReleased)
{
    ZPR_Mutex mutex;
    {
        ZPR_Guard guard(mutex);
        // Tried from another thread, because the mutex is recursive and would let its owner in
        // again.
        std::thread other([&] { EXPECT_FALSE(mutex.TryLock()); });
        other.join();
        guard.Release();
        std::thread after([&] {
            EXPECT_TRUE(mutex.TryLock());
            mutex.Unlock();
        });
        after.join();
    }
    // The same thread may lock again (recursive), and a null guard is empty.
    ZPR_Guard outer(&mutex);
    ZPR_Guard inner(&mutex);
    ZPR_Guard empty(nullptr);
}

TEST(Zpr, SemaphoreCountsAndTimesOut)
{
    ZPR_Sema sema(1);
    EXPECT_TRUE(sema.TryWait());
    EXPECT_FALSE(sema.TryWait());
    const uint32_t nStart = ZPR_GetTimeTick();
    EXPECT_FALSE(sema.TimedWait(30));
    // Unsigned subtraction gives the right span even if the 32-bit tick wraps in between.
    EXPECT_GE(ZPR_GetTimeTick() - nStart, 25u);

    ZPR_Thread poster;
    ASSERT_TRUE(poster.Start([&] { sema.Post(); }));
    EXPECT_TRUE(sema.TimedWait(5000));
    EXPECT_TRUE(poster.Join());
    // The first Join left no thread to wait for.
    EXPECT_FALSE(poster.Join());
}

TEST(Zpr, ThreadRefusesSecondStartAndEmptyRoutine)
{
    ZPR_Thread thread;
    EXPECT_FALSE(thread.Start(nullptr));
    ZPR_Sema done;
    // The routine blocks on the semaphore, so the thread is still running when the second Start is
    // refused.
    ASSERT_TRUE(thread.Start([&] { done.Wait(); }));
    EXPECT_FALSE(thread.Start([] {}));
    done.Post();
    EXPECT_TRUE(thread.Join());
}

TEST(Zpr, OutputDebugWritesStandardError)
{
    EXPECT_EQ(ZPR_Init(), 0);
    EXPECT_EQ(ZPR_Init(), 0);
    testing::internal::CaptureStderr();
    ZPR_OutputDebug("FLK_SetSDKLocalCfg FLK_LOCAL_CFG_TYPE_CHECK_DEV, Failed\n");
    // A null text adds nothing to the captured output.
    ZPR_OutputDebug(nullptr);
    ZPR_OutputDebug(std::string("second\n"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "FLK_SetSDKLocalCfg FLK_LOCAL_CFG_TYPE_CHECK_DEV, Failed\nsecond\n");
}

TEST(Zpr, SleepAdvancesTicks)
{
    const uint64_t nStart = ZPR_GetTimeTick64();
    ZPR_Sleep(20);
    EXPECT_GE(ZPR_GetTimeTick64() - nStart, 19u);
}

TEST(Zpr, OpenFileLimitRisesToTheHardLimit)
{
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max < 64)
        GTEST_SKIP() << "no finite hard limit to rise to";
    // This test case runs in a process of its own, so lowering its limit harms nothing else.
    rlimit lowered = limit;
    // 32 lies below the smallest hard limit not skipped above (64), so there is room to rise.
    lowered.rlim_cur = 32;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(ZPR_RaiseOpenFileLimit(), static_cast<long long>(limit.rlim_max));
    // Reads the limit back from the system, to check more than the returned value.
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &lowered), 0);
    EXPECT_EQ(lowered.rlim_cur, limit.rlim_max);
    // Already at the hard limit: nothing changes.
    EXPECT_EQ(ZPR_RaiseOpenFileLimit(), static_cast<long long>(limit.rlim_max));
}
