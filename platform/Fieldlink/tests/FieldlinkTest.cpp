/*
 * Exercises the exported functions from the caller's side, using the test hooks to raise
 * exceptions and to wait until they are delivered. The callbacks run on another thread and report
 * through a record passed as the user pointer, which the test body inspects once WaitIdle or a
 * finished removal has ordered the two threads. Most tests run between the fixture's start and
 * clean-up; the last one does without the fixture to check behaviour when nothing is started.
 */
#include <Fieldlink/Fieldlink.h>
#include <Fieldlink/FieldlinkTestHook.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

struct SCall
{
    unsigned long m_dwType;
    long m_lUserID;
    std::thread::id m_threadId;
};

// The mutex covers the appends only; the test reads the vector without it, and may do so only
// after WaitIdle has succeeded.
struct SRecorder
{
    std::mutex m_mutex;
    std::vector<SCall> m_vecCalls;
};

void Record(unsigned long dwType, long lUserID, long /*lHandle*/, void* pUser)
{
    SRecorder* pRecorder = static_cast<SRecorder*>(pUser);
    std::lock_guard<std::mutex> lock(pRecorder->m_mutex);
    pRecorder->m_vecCalls.push_back(SCall{dwType, lUserID, std::this_thread::get_id()});
}

class FieldlinkTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(FLK_Init()); }
    void TearDown() override { EXPECT_TRUE(FLK_Cleanup()); }
};

} // namespace

TEST_F(FieldlinkTest, ExceptionsReachTheCallbackOnTheSdkThread)
{
    EXPECT_TRUE(FLK_Init()); // a second start changes nothing
    // Lives on the test's stack, so the callback has to be removed before the body ends: TearDown
    // runs only after this record is gone.
    SRecorder recorder;
    ASSERT_TRUE(FLK_SetExceptionCallBack_V30(0, nullptr, &Record, &recorder));
    ASSERT_TRUE(FLK_Test_RaiseException(FLK_EXCEPTION_EXCHANGE, 7, 0));
    ASSERT_TRUE(FLK_Test_RaiseException(FLK_RESUME_EXCHANGE, 7, 0));
    ASSERT_TRUE(FLK_Test_WaitIdle(10000));
    ASSERT_EQ(recorder.m_vecCalls.size(), 2u);
    // Literal numbers pin the values of the constants, which a comparison with the names would
    // not.
    EXPECT_EQ(recorder.m_vecCalls[0].m_dwType, 0x8000u);
    EXPECT_EQ(recorder.m_vecCalls[1].m_dwType, 0x8017u);
    EXPECT_EQ(recorder.m_vecCalls[1].m_lUserID, 7);
    EXPECT_NE(recorder.m_vecCalls[0].m_threadId, std::this_thread::get_id());

    // Removed: nothing more arrives.
    ASSERT_TRUE(FLK_SetExceptionCallBack_V30(0, nullptr, nullptr, &recorder));
    // User 8 would show up as a third call if the removal had not taken effect.
    ASSERT_TRUE(FLK_Test_RaiseException(FLK_EXCEPTION_EXCHANGE, 8, 0));
    ASSERT_TRUE(FLK_Test_WaitIdle(10000));
    EXPECT_EQ(recorder.m_vecCalls.size(), 2u);

    // Window messages do not exist here.
    EXPECT_FALSE(FLK_SetExceptionCallBack_V30(1, nullptr, &Record, &recorder));
    EXPECT_EQ(FLK_GetLastError(), unsigned(FLK_PARAMETER_ERROR));
}

namespace {

// Two-way handshake: m_entered tells the test that the callback is running, m_release holds it
// there until the test lets go.
struct SBlocking
{
    std::promise<void> m_entered;
    std::shared_future<void> m_release;
    bool m_bFinished = false;
};

// Serves a single exception, because a second set_value on the same promise throws.
void Block(unsigned long, long, long, void* pUser)
{
    SBlocking* pBlocking = static_cast<SBlocking*>(pUser);
    pBlocking->m_entered.set_value();
    pBlocking->m_release.wait();
    pBlocking->m_bFinished = true;
}

// The initial values are the opposite of what the test expects, so a callback that never ran fails
// it.
struct SInside
{
    bool m_bRemoved = false;
    bool m_bCleanedUp = true;
    unsigned int m_nCleanupError = 0;
};

void RemoveItself(unsigned long, long, long, void* pUser)
{
    SInside* pInside = static_cast<SInside*>(pUser);
    pInside->m_bCleanedUp = FLK_Cleanup();
    // Read here because the error belongs to this thread, and before the removal below, whose
    // success would reset it to FLK_NOERROR.
    pInside->m_nCleanupError = FLK_GetLastError();
    pInside->m_bRemoved = FLK_SetExceptionCallBack_V30(0, nullptr, nullptr, nullptr);
}

} // namespace

TEST_F(FieldlinkTest, RemovalWaitsForCallbackInProgress)
{
    std::promise<void> release;
    SBlocking blocking;
    blocking.m_release = release.get_future().share();
    ASSERT_TRUE(FLK_SetExceptionCallBack_V30(0, nullptr, &Block, &blocking));
    ASSERT_TRUE(FLK_Test_RaiseException(FLK_EXCEPTION_EXCHANGE, 1, 0));
    // Without this wait the removal could come before the callback starts and would have nothing
    // to wait for.
    blocking.m_entered.get_future().wait();

    // Runs on its own thread because the call blocks until release is set, which this thread does
    // only afterwards.
    auto removal =
        std::async(std::launch::async, [] { return FLK_SetExceptionCallBack_V30(0, nullptr, nullptr, nullptr); });
    // Still blocked after 50 ms, with the callback held.
    EXPECT_EQ(removal.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    EXPECT_TRUE(removal.get());
    EXPECT_TRUE(blocking.m_bFinished); // the callback had finished when removal returned
}

TEST_F(FieldlinkTest, CallbackMayRemoveItselfAndNotCleanUp)
{
    SInside inside;
    ASSERT_TRUE(FLK_SetExceptionCallBack_V30(0, nullptr, &RemoveItself, &inside));
    ASSERT_TRUE(FLK_Test_RaiseException(FLK_RESUME_EXCHANGE, 2, 0));
    // Orders the callback's writes before the reads below; SInside has no lock of its own.
    ASSERT_TRUE(FLK_Test_WaitIdle(10000));
    EXPECT_TRUE(inside.m_bRemoved); // without waiting for itself
    EXPECT_FALSE(inside.m_bCleanedUp);
    EXPECT_EQ(inside.m_nCleanupError, unsigned(FLK_ORDER_ERROR));
}

TEST_F(FieldlinkTest, CheckDeviceConfiguration)
{
    FLK_LOCAL_CHECK_DEV config;
    // Zeroes the bytes not set by name too, since memcmp later compares the whole record.
    std::memset(&config, 0, sizeof(config));
    config.dwCheckOnlineTimeout = 5;
    config.dwCheckOnlineNetFailMax = 3;
    EXPECT_TRUE(FLK_SetSDKLocalCfg(FLK_LOCAL_CFG_TYPE_CHECK_DEV, &config));
    FLK_LOCAL_CHECK_DEV readBack;
    // A different fill makes bytes that the getter fails to write show up in the comparison.
    std::memset(&readBack, 0xFF, sizeof(readBack));
    ASSERT_TRUE(FLK_GetSDKLocalCfg(FLK_LOCAL_CFG_TYPE_CHECK_DEV, &readBack));
    EXPECT_EQ(std::memcmp(&readBack, &config, sizeof(config)), 0);

    // The record is one that was just accepted, so only the type can cause the refusal.
    EXPECT_FALSE(FLK_SetSDKLocalCfg(11, &config));
    EXPECT_EQ(FLK_GetLastError(), unsigned(FLK_PARAMETER_ERROR));
    EXPECT_FALSE(FLK_SetSDKLocalCfg(FLK_LOCAL_CFG_TYPE_CHECK_DEV, nullptr));
    // Only the time-out changes, from 5 to 0, so the refusal comes from that value.
    config.dwCheckOnlineTimeout = 0;
    EXPECT_FALSE(FLK_SetSDKLocalCfg(FLK_LOCAL_CFG_TYPE_CHECK_DEV, &config));
    EXPECT_TRUE(FLK_GetSDKLocalCfg(FLK_LOCAL_CFG_TYPE_CHECK_DEV, &readBack));
    EXPECT_EQ(readBack.dwCheckOnlineTimeout, 5u); // the refused record changed nothing
    // The successful read has replaced the parameter error left by the refused call.
    EXPECT_EQ(FLK_GetLastError(), unsigned(FLK_NOERROR));
}

// Uses TEST rather than the fixture, so no FLK_Init comes first; the clean-up is expected to
// succeed even with nothing started.
TEST(Fieldlink, NothingIsRaisedWithoutInit)
{
    EXPECT_TRUE(FLK_Cleanup());
    EXPECT_FALSE(FLK_Test_RaiseException(FLK_EXCEPTION_EXCHANGE, 1, 0));
    EXPECT_EQ(FLK_GetLastError(), unsigned(FLK_NOINIT));
    // Removal after clean-up (as at shutdown) succeeds.
    EXPECT_TRUE(FLK_SetExceptionCallBack_V30(0, nullptr, nullptr, nullptr));
}
