// The device SDK's exception notice against the Fieldlink layer's own
// thread: codes become signals on the GUI thread, with their log lines.
#include <CLogCapture.h>
#include "ui/MainFrame/CServerException.h"

#include <Fieldlink/Fieldlink.h>
#include <Fieldlink/FieldlinkTestHook.h>

#include <QThread>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <WaitUntil.h>

using namespace Velmora;

namespace {

class ServerExceptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_log.isValid());
        ASSERT_TRUE(FLK_Init());
    }
    void TearDown() override { FLK_Cleanup(); }

    // Connects a receiver living on the GUI thread, as the title bar does.
    void listen(CServerException& notice)
    {
        QObject::connect(&notice, &CServerException::SignalReveiveException, &m_receiver,
                         [this](CServerException::ExceptionType type) {
                             m_received.push_back(type);
                             m_bOnGuiThread = m_bOnGuiThread && QThread::currentThread() == qApp->thread();
                         });
    }

    KeelTest::CLogCapture m_log;
    QObject m_receiver;
    std::vector<int> m_received;
    bool m_bOnGuiThread = true;
};

} // namespace

TEST_F(ServerExceptionTest, LossAndResumeReachTheGuiThreadInOrder)
{
    CServerException notice;
    listen(notice);
    notice.InitException();

    FLK_LOCAL_CHECK_DEV check = {};
    ASSERT_TRUE(FLK_GetSDKLocalCfg(FLK_LOCAL_CFG_TYPE_CHECK_DEV, &check));
    EXPECT_EQ(check.dwCheckOnlineTimeout, 5u);
    EXPECT_EQ(check.dwCheckOnlineNetFailMax, 3u);

    // Codes other than the two exchange codes are ignored.
    for (unsigned long code : {0x8000ul, 0x8001ul, 0ul, 0x8017ul})
        ASSERT_TRUE(FLK_Test_RaiseException(code, 17, 0));
    ASSERT_TRUE(FLK_Test_WaitIdle(5000));
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_received.size() >= 2; }, vlmtest::kHangBoundMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(m_received, (std::vector<int>{1, 2}));
    EXPECT_TRUE(m_bOnGuiThread);

    const QString log = m_log.text();
    EXPECT_TRUE(
        log.contains("FLK_SetSDKLocalCfg FLK_LOCAL_CFG_TYPE_CHECK_DEV, CheckOnlineTimeout: 5, CheckOnlineNetFailMax:3"))
        << log.toStdString();
    EXPECT_EQ(log.count("SDKExceptionCallBack EXCEPTION_EXCHANGE, use id: 17"), 1);
    EXPECT_EQ(log.count("SDKExceptionCallBack RESUME_EXCHANGE, use id: 17"), 1);
    EXPECT_EQ(log.count("SDKExceptionCallBack"), 2);
}

TEST_F(ServerExceptionTest, DeletedNoticeIsNeverCalledAgain)
{
    auto* notice = new CServerException;
    listen(*notice);
    notice->InitException();
    // Exceptions raised while the notice goes away: the removal waits for a
    // callback in flight, and nothing reaches the deleted object afterwards.
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(FLK_Test_RaiseException(0x8000, i, 0));
    delete notice;
    ASSERT_TRUE(FLK_Test_RaiseException(0x8017, 99, 0));
    ASSERT_TRUE(FLK_Test_WaitIdle(5000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_log.text().contains("use id: 99"));
    for (int type : m_received)
        EXPECT_EQ(type, 1);
}
