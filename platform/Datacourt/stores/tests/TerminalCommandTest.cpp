// The terminal command layer against real terminals: the uplink SDK's
// listener on 127.0.0.1 and simulated terminals (termsimcore) on 127.0.0.x.
#include "TerminalCommandFixture.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/TerminalControl.h>
#include <Datacourt/TerminalParamInterface.h>

#include <CLogCapture.h>
#include <CTerminal.h>

#include <Keel/CSingleton.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>

#include <atomic>
#include <thread>

#include <cstring>
#include <functional>
#include <memory>

using namespace Datacourt;

namespace {

// Fills a release record in which address, port and effective time vary and the other numbers are
// fixed, so equal arguments give equal bytes. The record starts zeroed, so an empty strEffective
// leaves that field all zeros. Both texts go through setRecordText under EXPECT: one too long for
// its field is reported here instead of showing up later as an unexplained byte difference.
NET_UPLINQ_POST_SCHEDULE schedule(const std::string& strAddress, int nPort, const std::string& strEffective)
{
    NET_UPLINQ_POST_SCHEDULE record{};
    EXPECT_TRUE(TerminalControl::setRecordText(record.szServerIP, sizeof(record.szServerIP), strAddress));
    record.nServerPort = nPort;
    record.nScheduleID = 17;
    record.nSequence = 123456;
    record.nDefaultProgram = 1;
    EXPECT_TRUE(TerminalControl::setRecordText(record.szEffectiveTime, sizeof(record.szEffectiveTime), strEffective));
    return record;
}

// The record carries either a duration or an end time: the branch fills one, and the zeroed record
// leaves the other at its empty value. With bByTime that is nDuration 90 and an empty szEndTime.
NET_UPLINQ_INSERT_TEXT_INFO insert(bool bByTime)
{
    NET_UPLINQ_INSERT_TEXT_INFO record{};
    record.nProgramID = 9;
    TerminalControl::setRecordText(record.szInsertMode, sizeof(record.szInsertMode), bByTime ? "byTime" : "byEndTime");
    if (bByTime)
        record.nDuration = 90;
    else
        TerminalControl::setRecordText(record.szEndTime, sizeof(record.szEndTime), "20261224T180000+08");
    // A fixed number, so the republish test can tell a fresh sequence from the one first sent.
    record.nSequence = 42;
    return record;
}

// Builds the same bytes at each call with the same count, so a test may call it once to send and
// once more for the expected record. nMessages indexes struMessages directly and must stay within
// that array; the tests here use 0, 1 and 5.
NET_UPLINQ_INSERT_CHARACTER caption(int nMessages)
{
    NET_UPLINQ_INSERT_CHARACTER record{};
    record.nMessageCount = nMessages;
    for (int i = 0; i < nMessages; ++i) {
        NET_UPLINQ_INSERT_MESSAGE& message = record.struMessages[i];
        message.nMessageID = i + 1;
        // The text holds characters of more than one byte on purpose: "Grüße 0" is 7 characters
        // but 9 bytes in UTF-8, so a layer that counted characters or converted the text would not
        // deliver the same record.
        TerminalControl::setRecordText(message.szText, sizeof(message.szText), "Grüße " + std::to_string(i));
        TerminalControl::setRecordText(message.szStartTime, sizeof(message.szStartTime), "20261224T080000+08");
        TerminalControl::setRecordText(message.szEndTime, sizeof(message.szEndTime), "20261224T200000+08");
    }
    TerminalControl::setRecordText(record.szPositionType, sizeof(record.szPositionType), "bottom");
    TerminalControl::setRecordText(record.szScrollDirection, sizeof(record.szScrollDirection), "left");
    record.nFontSize = 32;
    record.nScrollSpeed = 5;
    return record;
}

} // namespace

// Runs one table over the commands that carry a plain record: each row sends through the command
// layer and then compares what the simulated terminal stored under the command's code with the
// bytes of the record built here.
TEST_F(TerminalCommandTest, EachRecordReachesTheTerminalByteForByte)
{
    auto pDevice = online("CMD-1", 31);
    ASSERT_TRUE(pDevice);
    struct Case
    {
        const char* szName;
        uint32_t nCode;
        // Deferred so that each command goes out in the loop below, after its trace is set, and
        // not while the table is being built. The lambdas capture by reference; that holds because
        // the table is used up inside this test.
        std::function<bool()> send;
        Bytes expected;
    };
    const NET_UPLINQ_POST_SCHEDULE local = schedule("192.168.1.20", 7662, "20261224T080000+08");
    const NET_UPLINQ_POST_SCHEDULE mapped = schedule("203.0.113.7", 27662, "");
    const NET_UPLINQ_INSERT_TEXT_INFO byTime = insert(true);
    const NET_UPLINQ_INSERT_TEXT_INFO byEndTime = insert(false);
    // The device call takes port and insert record as two arguments, while the terminal gets them
    // as one record with the insert first. These two show how the command layer has to join them.
    NET_UPLINQ_INSERT_PROGRAM byTimeCommand{byTime, 7662};
    NET_UPLINQ_INSERT_PROGRAM byEndTimeCommand{byEndTime, 27662};
    // The caption rows pass this handle to TerminalControl directly; the other rows go through the
    // device object.
    const long lHandle = pDevice->getLoginHandle();
    const std::vector<Case> cases = {
        {"schedule, local address", NET_UCMS_CMD_POST_SCHEDULE, [&] { return pDevice->doScheduleRelease(local); },
         bytesOf(local)},
        {"schedule, mapped address, no effective time", NET_UCMS_CMD_POST_SCHEDULE,
         [&] { return pDevice->doScheduleRelease(mapped); }, bytesOf(mapped)},
        {"insert by time", NET_UCMS_CMD_INSERT_PROGRAM,
         [&] { return pDevice->doDeviceControlProgramInsert(7662, byTime); }, bytesOf(byTimeCommand)},
        {"insert by end time", NET_UCMS_CMD_INSERT_PROGRAM,
         [&] { return pDevice->doDeviceControlProgramInsert(27662, byEndTime); }, bytesOf(byEndTimeCommand)},
        {"caption of 0", NET_UCMS_CMD_INSERT_CHARACTER,
         [&] { return TerminalControl::ucmsSetInsertCharacter(lHandle, caption(0)); }, bytesOf(caption(0))},
        {"caption of 1", NET_UCMS_CMD_INSERT_CHARACTER,
         [&] { return TerminalControl::ucmsSetInsertCharacter(lHandle, caption(1)); }, bytesOf(caption(1))},
        {"caption of 5", NET_UCMS_CMD_INSERT_CHARACTER,
         [&] { return TerminalControl::ucmsSetInsertCharacter(lHandle, caption(5)); }, bytesOf(caption(5))},
        {"volume", NET_UCMS_CMD_PLAY_VOLUME, [&] { return pDevice->doSetDevicePlayVolume(35); },
         bytesOf(NET_UPLINQ_INT_VALUE{35})},
        {"power plan on", NET_UCMS_CMD_SWITCH_ENABLE, [&] { return pDevice->doDeviceSwitchControlEnable(1, true); },
         bytesOf(NET_UPLINQ_INT_PAIR{1, 1})},
        {"automatic backlight", NET_UCMS_CMD_BACKLIGHT, [&] { return pDevice->doSetDeviceBackLight(true, 2); },
         bytesOf(NET_UPLINQ_INT_PAIR{1, 2})},
        {"default play off", NET_UCMS_CMD_DEFAULT_PLAY, [&] { return pDevice->doSetDeviceDefalutPlayEnabled(false); },
         bytesOf(NET_UPLINQ_INT_VALUE{0})},
        {"republish schedule", NET_UCMS_CMD_RESCHEDULE, [&] { return pDevice->doReScheduleRelease(17, 77); },
         bytesOf(NET_UPLINQ_INT_PAIR{17, 77})},
        {"cancel release", NET_UCMS_CMD_CANCEL_RELEASE, [&] { return pDevice->doCancelRelease(); }, Bytes()},
    };
    // Rows that share a code follow each other with different records, such as captions of 0, 1
    // and 5 messages. A command that reported success without arriving would leave the previous
    // row's record in the terminal and fail the comparison.
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.szName);
        terminal().commands().preset(entry.nCode + 1, Bytes{0xEE}); // replaced by the write
        // ASSERT ends the test at the first command that fails, and the trace names its row.
        ASSERT_TRUE(entry.send()) << errorText().toStdString();
        EXPECT_EQ(terminal().commands().stored(entry.nCode), entry.expected);
    }
    // The effective time left out is 32 zero bytes.
    const Bytes mappedBytes = bytesOf(mapped);
    // Comparing vectors compares their lengths too, so this also pins the layout: the effective
    // time must start at byte 56 and end the record, which makes it 56 + 32 = 88 bytes long. A
    // field added before or after it breaks this line.
    EXPECT_EQ(Bytes(mappedBytes.begin() + 56, mappedBytes.end()), Bytes(32, 0));
}

// The caller passes only an index and a port; the address in the record comes from the port
// configuration. With enableMap off it is ipAddress, with enableMap on it is externIpAddress.
TEST_F(TerminalCommandTest, ScreenshotCarriesTheClientAddressByThePortMappingRule)
{
    auto pDevice = online("CMD-2", 32);
    ASSERT_TRUE(pDevice);
    // The manager is a singleton shared by the whole process, so the test initialises it before
    // reading the configuration and takes it down again at the end.
    CPortConfigManager* pPorts = Keel::CSingleton<CPortConfigManager>::Instance();
    ASSERT_TRUE(pPorts->InitManager());
    PortConfigurationStruct config = pPorts->getPortConfigParam();
    config.ipAddress = "127.0.0.1";
    config.externIpAddress = "203.0.113.7";
    // Both addresses stay configured in both passes and enableMap is the one setting that changes,
    // so a different address in the record can only come from that switch.
    for (bool bMapped : {false, true}) {
        SCOPED_TRACE(bMapped ? "mapped" : "local");
        config.enableMap = bMapped;
        ASSERT_TRUE(pPorts->modifyPortConfig(config)) << errorText().toStdString();
        ASSERT_TRUE(pDevice->doScreenShotCommand(5, bMapped ? 27662 : 7662)) << errorText().toStdString();
        // Starts zeroed, so the byte comparison also demands that the unused rest of the address
        // field and whatever else the record holds arrive as zeros.
        NET_UPLINQ_SCREENSHOT expected{};
        expected.nIndex = 5;
        expected.nServerPort = bMapped ? 27662 : 7662;
        std::strcpy(expected.szServerIP, bMapped ? "203.0.113.7" : "127.0.0.1");
        EXPECT_EQ(terminal().commands().stored(NET_UCMS_CMD_SCREENSHOT), bytesOf(expected));
    }
    pPorts->UnInitManager();
}

// Checks both sides of the accepted set: 1, 2, 4 to 8 and 12 reach the terminal unchanged, while
// 0, 3, 9 and 13 are turned down by the client with ErrInvalidArgument.
TEST_F(TerminalCommandTest, ControlCodesArriveAsSent)
{
    auto pDevice = online("CMD-3", 33);
    ASSERT_TRUE(pDevice);
    for (int nCode : {1, 2, 4, 5, 6, 7, 8, 12}) {
        ASSERT_TRUE(pDevice->doDeviceControl(nCode)) << nCode;
        EXPECT_EQ(terminal().commands().stored(NET_UCMS_CMD_DEVICE_CONTROL), bytesOf(NET_UPLINQ_INT_VALUE{nCode}));
    }
    // Counted after the accepted codes have been answered. The device information command of the
    // registration is already included, because online() waits for it, so an unchanged count
    // afterwards means that no refused code was sent.
    const size_t nSent = terminal().receivedCount("command");
    for (int nCode : {0, 3, 9, 13}) {
        EXPECT_FALSE(pDevice->doDeviceControl(nCode)) << nCode;
        EXPECT_EQ(GetLastErrorCode(), ErrInvalidArgument);
    }
    EXPECT_EQ(terminal().receivedCount("command"), nSent);
}

// Presets three answers in the terminal and follows each to its reader: a raw record compared byte
// for byte, an XML text parsed into a list, and the device information that is read without the
// test asking for it.
TEST_F(TerminalCommandTest, ReadsFillTheirRecords)
{
    NET_UPLINQ_DEV_DEFAULT_PARAM preset{};
    preset.nAutoBackLight = 1;
    preset.nLightMode = 2;
    preset.nBackLightLevel = 60;
    preset.nVolume = 45;
    preset.nVolumePlanSwitch = 1;
    preset.nDefaultPlay = 1;
    // The presets belong in the prepare callback. online() returns only after a command has
    // reached the terminal, so device information preset after that could come too late for the
    // read made on coming online.
    auto pDevice = online("CMD-4", 34, [&](termsim::CTerminal& t) {
        t.commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, bytesOf(preset));
        // A lambda called on the spot turns the text into bytes. The range ends with the last
        // character, so the answer has no terminating zero and the reader must go by its length.
        t.commands().preset(NET_UCMS_CMD_GET_STATUS_XML, [] {
            const std::string strXml = "<TerminalStatus><ArmingStateList>"
                                       "<ArmingState><Name>Door</Name><State>armed</State></ArmingState>"
                                       "<ArmingState><Name>Fan</Name><State>fault</State></ArmingState>"
                                       "</ArmingStateList></TerminalStatus>";
            return Bytes(strXml.begin(), strXml.end());
        }());
        NET_UPLINQ_DEVICE_INFO info{};
        std::strcpy(info.szHardwareVersion, "HW-2.1");
        std::strcpy(info.szSystemVersion, "Android 11");
        info.nScreenWidth = 1080;
        info.nScreenHeight = 1920;
        info.nInstallType = 2;
        t.commands().preset(NET_UCMS_CMD_GET_DEVICE_INFO, bytesOf(info));
    });
    ASSERT_TRUE(pDevice);

    NET_UPLINQ_DEV_DEFAULT_PARAM param{};
    // The argument order differs between the readers: this one takes the record first and the
    // handle second, ucmsGetTerminalDebug the other way round.
    ASSERT_TRUE(TerminalControl::ucmsGetTerminalParm(param, pDevice->getLoginHandle()));
    EXPECT_EQ(bytesOf(param), bytesOf(preset));

    TermDevStateInfo status;
    ASSERT_TRUE(TerminalParamInterface::ucmsGetTerminalStatusXml(status, pDevice->getLoginHandle()));
    ASSERT_EQ(status.listArmingState.size(), 2u);
    // The second entry is checked, not the first, so a parser that stops after one element or
    // repeats it fails.
    EXPECT_EQ(status.listArmingState[1].strName, "Fan");
    EXPECT_EQ(status.listArmingState[1].strState, "fault");

    // The registry read the device information once the terminal came online.
    ASSERT_TRUE(waitUntil([&] { return pDevice->getDeviceInfo().strHardwareVersion == "HW-2.1"; }));
    // The wait above looks at the hardware version alone. The other fields are then taken from
    // this one copy, so they must have been set by the time that version shows.
    const DeviceInfo info = pDevice->getDeviceInfo();
    EXPECT_EQ(info.strSystemVersion, "Android 11");
    EXPECT_EQ(info.nScreenWidth, 1080);
    EXPECT_EQ(info.nScreenHeight, 1920);
    EXPECT_EQ(pDevice->getScreenIntallType(), 2);
    EXPECT_TRUE(info.bInformationRead);
}

// A republish has nothing to send until the device has done an insert, so it first fails with
// ErrNoInsertedProgram. After an insert it sends the same program and port again under another
// sequence number.
TEST_F(TerminalCommandTest, RepublishSendsTheRememberedInsertWithAFreshSequence)
{
    auto pDevice = online("CMD-5", 35);
    ASSERT_TRUE(pDevice);
    EXPECT_FALSE(pDevice->doRepublishProgramInsert());
    EXPECT_EQ(GetLastErrorCode(), ErrNoInsertedProgram);
    // Kept now, because errorText() gives the current last error and further commands follow
    // before the text is checked.
    const QString strNoInsert = errorText();

    const NET_UPLINQ_INSERT_TEXT_INFO record = insert(true);
    ASSERT_TRUE(pDevice->doDeviceControlProgramInsert(7662, record));
    ASSERT_TRUE(pDevice->doRepublishProgramInsert());
    NET_UPLINQ_INSERT_PROGRAM sent{};
    const Bytes stored = terminal().commands().stored(NET_UCMS_CMD_INSERT_PROGRAM);
    // The copy below reads sizeof(sent) bytes, so a stored record of another length must stop the
    // test first.
    ASSERT_EQ(stored.size(), sizeof(sent));
    std::memcpy(&sent, stored.data(), sizeof(sent));
    // This also shows that the republish reached the terminal: had only the first insert arrived,
    // the stored sequence would still be 42.
    EXPECT_NE(sent.struInsert.nSequence, record.nSequence);
    NET_UPLINQ_INSERT_PROGRAM expected{record, 7662};
    // The new number cannot be known beforehand, so it is taken over from the stored record. The
    // comparison then covers everything except the sequence.
    expected.struInsert.nSequence = sent.struInsert.nSequence;
    EXPECT_EQ(stored, bytesOf(expected));
    EXPECT_FALSE(strNoInsert.isEmpty());
}

// A test may shorten how long a command waits for its answer: an answer
// later than that is a time-out, the default waits for it again. Only 1 ms
// to the default time-out is taken (0 gives the default back).
TEST_F(TerminalCommandTest, TheCommandTimeOutCanBeShortenedAndGivenBack)
{
    struct Case
    {
        int nMs;
        bool bTaken;
        int nAfter;
    };
    // The order of the cases matters, since each starts from the time-out the one before left. The
    // two refused values run while the default is in force and must leave it; 250 then changes it,
    // and 0 has to undo that 250.
    for (const Case& c : {Case{-1, false, kTerminalTimeoutMs}, Case{kTerminalTimeoutMs + 1, false, kTerminalTimeoutMs},
                          Case{250, true, 250}, Case{0, true, kTerminalTimeoutMs},
                          Case{kTerminalTimeoutMs, true, kTerminalTimeoutMs}}) {
        EXPECT_EQ(TerminalControl::setCommandTimeoutMs(c.nMs), c.bTaken) << c.nMs;
        EXPECT_EQ(TerminalControl::commandTimeoutMs(), c.nAfter) << c.nMs;
    }

    // The time-out is static and would carry over into later tests. The destructor gives the
    // default back on every way out, also when an ASSERT returns early.
    struct SDefaultBack
    {
        ~SDefaultBack() { TerminalControl::setCommandTimeoutMs(0); }
    } defaultBack;
    auto pDevice = online("CMD-T", 48);
    ASSERT_TRUE(pDevice);
    // The delay stays in place for both volume commands. With a time-out of 50 ms the answer after
    // 400 ms is too late; with the default restored the same delay is waited out, so the time-out
    // alone decides the result.
    terminal().commands().delay(NET_UCMS_CMD_PLAY_VOLUME, 400);
    ASSERT_TRUE(TerminalControl::setCommandTimeoutMs(50));
    EXPECT_FALSE(pDevice->doSetDevicePlayVolume(10));
    EXPECT_EQ(GetLastErrorCode(), ErrDeviceTimeout);
    ASSERT_TRUE(TerminalControl::setCommandTimeoutMs(0));
    EXPECT_TRUE(pDevice->doSetDevicePlayVolume(20)) << errorText().toStdString();
}

// Provokes four kinds of failure and saves the text after each one, because the next failure
// replaces it. In the end the four texts must be filled and all different, so that a user can tell
// the cases apart.
TEST_F(TerminalCommandTest, OfflineSilentAndRefusingTerminalsFailWithTheirOwnTexts)
{
    auto pDevice = online("CMD-6", 36);
    ASSERT_TRUE(pDevice);
    // Result 3 is passed on as the terminal's own error: the module is ModuleTerminal and the code
    // is the 3 it answered. Result 4 below is translated to ErrNotSupported instead.
    terminal().commands().refuse(NET_UCMS_CMD_PLAY_VOLUME, 3);
    EXPECT_FALSE(pDevice->doSetDevicePlayVolume(10));
    const QString strRefused = errorText();
    EXPECT_EQ(GetLastErrorModule(), ModuleTerminal);
    EXPECT_EQ(GetLastErrorCode(), 3);

    terminal().commands().refuse(NET_UCMS_CMD_DEFAULT_PLAY, 4);
    EXPECT_FALSE(pDevice->doSetDeviceDefalutPlayEnabled(true));
    const QString strUnsupported = errorText();
    EXPECT_EQ(GetLastErrorCode(), ErrNotSupported);

    terminal().commands().silence(NET_UCMS_CMD_DEVICE_CONTROL, true);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(pDevice->doDeviceControl(1));
    // Shows that the call really waited and did not fail at once. The 100 ms allow for small
    // differences between this timer and the one of the command; there is no upper limit, so a
    // slow machine does not fail here.
    EXPECT_GE(timer.elapsed(), kTerminalTimeoutMs - 100);
    const QString strSilent = errorText();
    EXPECT_EQ(GetLastErrorCode(), ErrDeviceTimeout);

    // Only a registry entry: no simulated terminal is added for this device, so there is no login
    // to send over.
    auto pOffline = screens()->createDevice("offline", param("CMD-OFF", "127.0.0.99"));
    ASSERT_TRUE(pOffline);
    EXPECT_FALSE(pOffline->doDeviceControl(1));
    const QString strOffline = errorText();
    EXPECT_EQ(GetLastErrorCode(), ErrDeviceOffline);

    const QStringList texts = {strRefused, strUnsupported, strSilent, strOffline};
    for (const QString& strText : texts)
        EXPECT_FALSE(strText.isEmpty());
    EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join(" | ").toStdString();
}

// The field has 32 bytes and needs one for the terminator, so 31 characters fit and 32 are
// refused. The same rule is then checked for records that were filled without setRecordText.
TEST_F(TerminalCommandTest, TextsThatDoNotFitAreRefusedNeverCut)
{
    auto pDevice = online("CMD-7", 37);
    ASSERT_TRUE(pDevice);
    NET_UPLINQ_POST_SCHEDULE record{};
    EXPECT_FALSE(TerminalControl::setRecordText(record.szServerIP, sizeof(record.szServerIP), std::string(32, '1')));
    EXPECT_EQ(GetLastErrorCode(), ErrTextTooLong);
    // A refused text leaves nothing behind, not even its first 31 characters.
    EXPECT_EQ(record.szServerIP[0], 0);
    EXPECT_TRUE(TerminalControl::setRecordText(record.szServerIP, sizeof(record.szServerIP), std::string(31, '1')));

    const size_t nSent = terminal().receivedCount("command");
    std::memset(record.szServerIP, '1', sizeof(record.szServerIP)); // no terminator: refused, not sent
    EXPECT_FALSE(pDevice->doScheduleRelease(record));
    EXPECT_EQ(GetLastErrorCode(), ErrTextTooLong);
    EXPECT_FALSE(errorText().isEmpty());
    // A text cut inside a character ("ü" is two bytes) is refused too.
    NET_UPLINQ_INSERT_CHARACTER cut = caption(1);
    // Clears the caption text first, so that no bytes of the longer one remain behind the short
    // text's terminator.
    std::memset(cut.struMessages[0].szText, 0, sizeof(cut.struMessages[0].szText));
    // \xC3 is the first of the two bytes of "ü". The text is terminated and short enough, so its
    // broken last character is the only reason to refuse it.
    std::strcpy(cut.struMessages[0].szText, "Gr\xC3");
    EXPECT_FALSE(TerminalControl::ucmsSetInsertCharacter(pDevice->getLoginHandle(), cut));
    EXPECT_EQ(GetLastErrorCode(), ErrTextTooLong);
    // One count covers both refusals: neither the schedule nor the caption left the client.
    EXPECT_EQ(terminal().receivedCount("command"), nSent);
}

TEST_F(TerminalCommandTest, APushedKeyIsProvedAtTheNextRegistrationAndNeverTravelsInClear)
{
    // The capability is switched on before the registration; without this callback the simulated
    // terminal answers as in the KEY-2 test.
    auto pDevice = online("KEY-1", 38, [](termsim::CTerminal& t) { t.commands().setKeyCapability(true); });
    ASSERT_TRUE(pDevice);
    UplinqKeyCap cap;
    ASSERT_TRUE(TerminalParamInterface::getKeyCap(cap, pDevice->getLoginHandle()));
    EXPECT_TRUE(cap.bAuthKey);

    UplinqKeyList keys;
    keys.keys.push_back(UplinqKey{1, "KEY-1", "Fresh-Code-2026"});
    ASSERT_TRUE(TerminalParamInterface::setUplinqKey(keys, pDevice->getLoginHandle())) << errorText().toStdString();
    const std::string strKey = "Fresh-Code-2026";
    // Searches everything the terminal received, not just the key command, so the key may not
    // appear in a message of any other kind either.
    for (const termsim::SReceived& entry : terminal().received()) {
        const std::string strBytes(entry.bytes.begin(), entry.bytes.end());
        EXPECT_EQ(strBytes.find(strKey), std::string::npos) << entry.strKind;
    }

    // The host must know the new key before the terminal registers again, because that
    // registration is the first to be made with the pushed key. A login id of 0 or more then shows
    // that both sides agree.
    m_host.setKey("KEY-1", strKey);
    terminal().goOffline();
    ASSERT_TRUE(terminal().registerOnline());
    EXPECT_GE(m_host.waitLoginId("KEY-1"), 0);
}

TEST_F(TerminalCommandTest, ATerminalWithoutTheKeyCapabilityAnswersFalse)
{
    auto pDevice = online("KEY-2", 39);
    ASSERT_TRUE(pDevice);
    UplinqKeyCap cap;
    EXPECT_FALSE(TerminalParamInterface::getKeyCap(cap, pDevice->getLoginHandle()));
    EXPECT_EQ(GetLastErrorCode(), ErrNotSupported);
}

TEST_F(TerminalCommandTest, ASilentTerminalBlocksOnlyItsOwnCaller)
{
    auto pSilent = online("CMD-8", 40);
    auto pQuick = online("CMD-9", 41);
    ASSERT_TRUE(pSilent && pQuick);
    // Index 0 is CMD-8, the first one added. Only this one code is silenced; its other commands
    // still answer.
    terminal(0).commands().silence(NET_UCMS_CMD_DEVICE_CONTROL, true);
    std::atomic<bool> bSilentDone{false};
    // From here on the test uses EXPECT only. An ASSERT would return with this thread still
    // joinable, and destroying a joinable std::thread ends the process.
    std::thread waiting([&] {
        EXPECT_FALSE(pSilent->doDeviceControl(7));
        EXPECT_EQ(GetLastErrorCode(), ErrDeviceTimeout); // the last error is the waiting thread's own
        bSilentDone = true;
    });
    // Commands from several threads at once, to the other terminal and to
    // the silent one's other codes, all answer while the first waits.
    std::vector<std::thread> callers;
    std::atomic<int> nAnswered{0};
    // Each caller takes i by value, as the loop variable changes while the threads run. The
    // volumes sent are 0, 10, 20 and 30.
    for (int i = 0; i < 4; ++i)
        callers.emplace_back([&, i] {
            if (pQuick->doSetDevicePlayVolume(10 * i) && pSilent->doSetDeviceDefalutPlayEnabled(i % 2 == 0))
                ++nAnswered;
        });
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(nAnswered, 4);
    // The four callers are done while the silent command still waits. If commands were queued
    // behind one another, across terminals or within one login, this flag would already be set.
    EXPECT_FALSE(bSilentDone);
    waiting.join();
    EXPECT_TRUE(bSilentDone);
}

namespace {

// Lines of the captured log at the level that contain the text.
int capturedLines(const KeelTest::CLogCapture& log, const char* szLevel, const QString& strText)
{
    // The level must open the line and be followed by a space, so the word INFO inside a message
    // or at the start of a longer word does not count.
    int nCount = 0;
    for (const QString& strLine : log.text().split('\n'))
        if (strLine.startsWith(QLatin1String(szLevel) + ' ') && strLine.contains(strText))
            ++nCount;
    return nCount;
}

} // namespace

TEST_F(TerminalCommandTest, NotSupportedIsLoggedOncePerLoginAtInfoWhileFailuresStayErrors)
{
    // From before the registrations, which read the device information.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    auto pFirst = online("CMD-10", 42);
    auto pSecond = online("CMD-11", 43);
    ASSERT_TRUE(pFirst && pSecond);
    // The records a terminal may lack, read at each registration and click.
    const struct
    {
        uint32_t nCode;
        const char* szName;
        // Takes a login handle and returns whether the read succeeded. The record is thrown away,
        // because only the error and the log lines matter here.
        std::function<bool(long)> read;
    } reads[] = {
        {NET_UCMS_CMD_GET_DEVICE_INFO, "device information",
         [](long h) {
             DeviceInfo info;
             return CScreenDevice::readDeviceInformation(h, info);
         }},
        {NET_UCMS_CMD_GET_DEFAULT_PARAM, "default parameters",
         [](long h) {
             tagNET_UPLINQ_DEV_DEFAULT_PARAM param{};
             return TerminalControl::ucmsGetTerminalParm(param, h);
         }},
        {NET_UCMS_CMD_GET_DEBUG, "read debugging",
         [](long h) {
             tagNET_UPLINQ_ADB_DEBUG debug{};
             return TerminalControl::ucmsGetTerminalDebug(h, debug);
         }},
    };
    for (const auto& read : reads) {
        terminal(0).commands().refuse(read.nCode, 4);
        terminal(1).commands().refuse(read.nCode, 4);
        // Three rounds over two logins make six refusals for each record. Every one must be
        // reported to its caller, but the log may hold one line for each login.
        for (int i = 0; i < 3; ++i)
            for (const auto& pDevice : {pFirst, pSecond}) {
                EXPECT_FALSE(read.read(pDevice->getLoginHandle())) << read.szName;
                EXPECT_EQ(GetLastErrorModule(), ModuleDatacourt) << read.szName;
                EXPECT_EQ(GetLastErrorCode(), ErrNotSupported) << read.szName;
            }
        for (const auto& pDevice : {pFirst, pSecond}) {
            // Gives for example "default parameters" on login 1: with the quotes and the colon.
            // The colon keeps login 1 from also matching the lines of login 12.
            const QString strLogin = QStringLiteral("\"%1\" on login %2:")
                                         .arg(QString::fromLatin1(read.szName))
                                         .arg(pDevice->getLoginHandle());
            EXPECT_EQ(1, capturedLines(log, "INFO", strLogin)) << read.szName;
            EXPECT_EQ(0, capturedLines(log, "ERROR", strLogin)) << read.szName;
        }
    }
    // A refusal for another reason is a failure: an ERROR line at every read.
    terminal(0).commands().refuse(NET_UCMS_CMD_GET_DEBUG, 3);
    tagNET_UPLINQ_ADB_DEBUG debug{};
    EXPECT_FALSE(TerminalControl::ucmsGetTerminalDebug(pFirst->getLoginHandle(), debug));
    EXPECT_FALSE(TerminalControl::ucmsGetTerminalDebug(pFirst->getLoginHandle(), debug));
    EXPECT_EQ(GetLastErrorModule(), ModuleTerminal);
    EXPECT_EQ(2, capturedLines(log, "ERROR", QStringLiteral("refused with result 3")));
}
