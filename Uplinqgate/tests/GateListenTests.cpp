// The gate's life cycle and its registration and alarm side, against
// simulated terminals on loopback.
#include "CGateFixture.h"
#include "GateSupport.h"

#include <Keel/Error.h>

#include <QDir>
#include <QTcpServer>

using namespace uplinqgate;

using GateListen = CGateFixture;

TEST_F(GateListen, InitTwiceAnswersFalseAndCreatesTheLogFolders)
{
    ASSERT_TRUE(init());
    // Refused because the data bus pointer is already set, before anything new is created.
    EXPECT_FALSE(init());
    for (const char* szFolder : {"log/ucms_sdk", "log/ulpss_sdk", "log/ualarm_sdk"})
        EXPECT_TRUE(QDir(programFolder() + szFolder).exists()) << szFolder;
    // The second init changed nothing: the gate still starts its listeners.
    EXPECT_TRUE(startListen(m_param));
    EXPECT_TRUE(isListening(m_param.cmsPort));
    stopListen();
    EXPECT_TRUE(unInit());
    // unInit reset the pointers, so the gate can be initialised anew; TearDown ends this second
    // one.
    EXPECT_TRUE(init());
}

TEST_F(GateListen, ExportsThatNeedTheGateAnswerFalseBeforeInitAndKeepTheLastError)
{
    // A planted value: if one of the calls below stored an error of its own, the last check would
    // no longer find 4242.
    Keel::Error::SetLastError(Keel::Error::ErrorCode(1, 4242));
    std::string strAnswer = "untouched";
    const unsigned char key[16] = {};
    EXPECT_FALSE(ucmsXmlConfig(strAnswer, 1, "/a", "", UplinqInterface::Get));
    EXPECT_FALSE(setUplinqCMSTransfer(strAnswer, 1, "/a", ""));
    // The key and the other arguments do not matter here, since the test for a missing gate comes
    // before the argument checks.
    EXPECT_FALSE(setDeviceSessionKey("dev", key));
    EXPECT_FALSE(forceLogout(1));
    EXPECT_FALSE(releaseSchedule(1, false, std::string()));
    EXPECT_FALSE(setRegisterCallback(nullptr));
    EXPECT_EQ("untouched", strAnswer);
    EXPECT_EQ(4242, getUplinqLastError());
}

TEST_F(GateListen, TerminalRegistersHandsOverItsSessionKeyAndRaisesAnAlarm)
{
    // The host hands the session key on with a device id that ends at an
    // unreadable page (CGateHost); the alarm link works only with the key in
    // both SDKs.
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    termsim::CTerminal& terminal = makeTerminal("GATE-SIM1", 21);
    ASSERT_TRUE(terminal.registerOnline());
    ASSERT_TRUE(terminal.sendSessionKey());
    ASSERT_TRUE(terminal.sendStateAlarm("{\"DevID\":\"GATE-SIM1\"}"));
    // The alarm reaches the host on an SDK thread, so the test waits for it before looking at the
    // text.
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.alarmTexts().size() == 1; }));
    EXPECT_EQ("{\"DevID\":\"GATE-SIM1\"}", m_host.alarmTexts()[0]);

    const long nLoginId = static_cast<long>(terminal.registrationAnswer().dwLoginID);
    EXPECT_TRUE(forceLogout(nLoginId));
    // Waits until the terminal has noticed the logout, then repeats the call: the same login id
    // now has no session, which gives false with its own error code.
    EXPECT_TRUE(terminal.waitFor([&] { return terminal.forcedOut(); }, 5000));
    EXPECT_FALSE(forceLogout(nLoginId));
    EXPECT_EQ(NET_UCMS_ERR_NO_SESSION, getUplinqLastError());
}

TEST_F(GateListen, XmlRequestsOfTheFourMethodsReachTheTerminalAndOtherMethodsFail)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    termsim::CTerminal& terminal = makeTerminal("GATE-SIM2", 22);
    const struct
    {
        UplinqInterface::ConfigCmdtype eMethod;
        uplinqwire::EXmlMethod eWire;
        const char* szAnswer;
    } cases[] = {
        {UplinqInterface::Post, uplinqwire::EXmlMethod::Post, "<r><status>601</status>post</r>"},
        {UplinqInterface::Delete, uplinqwire::EXmlMethod::Delete, "<r>delete</r>"},
        {UplinqInterface::Put, uplinqwire::EXmlMethod::Put, "<r>put</r>"},
        {UplinqInterface::Get, uplinqwire::EXmlMethod::Get, ""},
    };
    // The replies are in place before the terminal registers, so the first request already finds
    // them.
    for (const auto& c : cases)
        terminal.setXmlReply(c.eWire, "/Quorvex/Test", termsim::SXmlReply{c.szAnswer, false});
    ASSERT_TRUE(terminal.registerOnline());
    const long nLoginId = static_cast<long>(terminal.registrationAnswer().dwLoginID);
    for (const auto& c : cases) {
        // The old text must disappear even in the Get case, whose answer is empty.
        std::string strAnswer = "old";
        EXPECT_TRUE(ucmsXmlConfig(strAnswer, nLoginId, "/Quorvex/Test", "<body/>", c.eMethod)) << c.eMethod;
        EXPECT_EQ(c.szAnswer, strAnswer) << c.eMethod;
    }
    // One request for each method, counted before the failing calls below add to the traffic.
    EXPECT_EQ(4u, terminal.receivedCount("xml"));

    std::string strAnswer = "old";
    // The three failures come from different places. The gate itself refuses method 4, the
    // terminal has no reply for the unknown path, and the registration SDK knows no session for
    // the shifted login id.
    EXPECT_FALSE(
        ucmsXmlConfig(strAnswer, nLoginId, "/Quorvex/Test", "", static_cast<UplinqInterface::ConfigCmdtype>(4)));
    EXPECT_EQ(NET_UCMS_ERR_PARAM, getUplinqLastError());
    EXPECT_FALSE(ucmsXmlConfig(strAnswer, nLoginId, "/Quorvex/Unknown", "", UplinqInterface::Get));
    EXPECT_EQ(NET_UCMS_ERR_TERMINAL, getUplinqLastError());
    EXPECT_FALSE(ucmsXmlConfig(strAnswer, nLoginId + 1000, "/Quorvex/Test", "", UplinqInterface::Get));
    EXPECT_EQ(NET_UCMS_ERR_NO_SESSION, getUplinqLastError());
    // One string went through all three failed calls and kept its text, because xmlRequest assigns
    // the answer only after a successful send.
    EXPECT_EQ("old", strAnswer);
}

// A request made inside the online event cannot be answered before the
// registration answer, which goes out when the event returns: it is refused
// at once and never sent. Right after the event the same request works.
TEST_F(GateListen, RequestInsideTheOnlineEventIsRefusedUnsentAndRightAfterItIsAnswered)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    termsim::CTerminal& terminal = makeTerminal("GATE-EARLY", 23);
    terminal.setXmlReply(uplinqwire::EXmlMethod::Get, "/Quorvex/Early", termsim::SXmlReply{"<early/>", false});
    struct
    {
        // The starting values are the opposite of what is expected, so a hook that did not run
        // cannot pass the checks below.
        bool bCalled = false;
        bool bTaken = true;
        int nError = 0;
        std::string strAnswer = "untouched";
    } inside;
    m_host.setOnlineHook([&](long nLoginId) {
        inside.bCalled = true;
        inside.bTaken = ucmsXmlConfig(inside.strAnswer, nLoginId, "/Quorvex/Early", "", UplinqInterface::Get);
        // Read inside the hook, because the last error belongs to the thread that runs the event
        // and the test's own thread would not see it.
        inside.nError = getUplinqLastError();
    });
    ASSERT_TRUE(terminal.registerOnline());
    // The hook refers to locals of this test, while m_host outlives them.
    m_host.setOnlineHook(nullptr);
    ASSERT_TRUE(inside.bCalled);
    EXPECT_FALSE(inside.bTaken);
    EXPECT_EQ(NET_UCMS_ERR_NO_SESSION, inside.nError);
    EXPECT_EQ("untouched", inside.strAnswer);

    const long nLoginId = static_cast<long>(terminal.registrationAnswer().dwLoginID);
    std::string strAnswer;
    EXPECT_TRUE(ucmsXmlConfig(strAnswer, nLoginId, "/Quorvex/Early", "", UplinqInterface::Get));
    EXPECT_EQ("<early/>", strAnswer);
    // The terminal saw its answer, then the one request made after it: nothing of the refused one.
    const auto received = terminal.received();
    // Exactly two entries: a request sent from inside the event would show up here as a third.
    ASSERT_EQ(2u, received.size());
    EXPECT_EQ("registered", received[0].strKind);
    EXPECT_EQ("xml", received[1].strKind);
}

TEST_F(GateListen, ListenersStartInOrderAndStopAtTheFirstTakenPort)
{
    // Listeners in start order; with listener n's port taken, those before it
    // run and those after it were never started.
    int SUplinqServerParam::*const ports[] = {&SUplinqServerParam::cmsPort, &SUplinqServerParam::pssPort,
                                              &SUplinqServerParam::alarmPort};
    // The SDKs' socket errors and the storage library's HTTP-layer code (1001 up).
    const int expectedError[] = {NET_UCMS_ERR_SOCKET, -1, NET_UALARM_ERR_SOCKET};
    for (int nTaken = 0; nTaken < 3; ++nTaken) {
        SCOPED_TRACE(nTaken);
        // Holds a port chosen by the system until the end of the round, so the listener given that
        // port cannot bind it.
        QTcpServer blocker;
        ASSERT_TRUE(blocker.listen(QHostAddress::LocalHost, 0));
        SUplinqServerParam param = m_param;
        param.*ports[nTaken] = blocker.serverPort();
        ASSERT_TRUE(init());
        // Cleared after init, so the error checked below comes from startListen and not from an
        // earlier step or round.
        Keel::Error::ClearLastError();
        EXPECT_FALSE(startListen(param));
        // -1 stands for a range: the storage listener's code is only required to be 1001 or
        // higher.
        if (expectedError[nTaken] < 0) {
            EXPECT_GE(getUplinqLastError(), 1001);
        } else {
            EXPECT_EQ(expectedError[nTaken], getUplinqLastError());
        }
        for (int n = 0; n < 3; ++n) {
            // The blocker lives in this process, so isListening would find its socket on the taken
            // port.
            if (n == nTaken)
                continue;
            // With the storage port taken (nTaken 1), listener 0 must be running, as 0 < 1, and
            // listener 2 must not.
            EXPECT_EQ(n < nTaken, isListening(param.*ports[n])) << "listener " << n;
        }
        // The result is not checked, because with the registration port taken nothing is listening
        // and the answer is false. unInit then gives the next round a fresh gate.
        stopListen();
        ASSERT_TRUE(unInit());
    }
}

TEST_F(GateListen, StopListenEndsRegistrationAndStorageAndUnInitTheAlarmListener)
{
    ASSERT_TRUE(init());
    ASSERT_TRUE(startListen(m_param));
    stopListen();
    EXPECT_FALSE(isListening(m_param.cmsPort));
    EXPECT_FALSE(isListening(m_param.pssPort));
    // stopListen does not touch the alarm wrapper; its listener ends only when unInit finalises
    // it.
    EXPECT_TRUE(isListening(m_param.alarmPort));
    ASSERT_TRUE(unInit());
    EXPECT_FALSE(isListening(m_param.alarmPort));
}

TEST_F(GateListen, ListenAddressLongerThan127CharactersIsRefused)
{
    ASSERT_TRUE(init());
    SUplinqServerParam param = m_param;
    // 128 characters need 129 bytes with the terminator, one more than the address field holds.
    // Registration is the first listener to start, so the error is the registration SDK's
    // parameter code.
    param.ip = std::string(128, '1');
    EXPECT_FALSE(startListen(param));
    EXPECT_EQ(NET_UCMS_ERR_PARAM, getUplinqLastError());
}
