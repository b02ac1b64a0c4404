// The centre's answers and events, driven through its callbacks without a network.
#include "CCenterTestSupport.h"

#include <CLogCapture.h>
#include "logical/UplinqListener/CUplinqCenter.h"

#include <Uplinqgate/UplinqGate.h>

#include <cstring>

using namespace Velmora;
using namespace VelmoraTest;

namespace {

// Builds the device record the gate hands to the callbacks. Address, type 1, subtype 4 and
// software version are fixed, and the tests below expect these values back in the events.
NET_UPLINQ_DEV_REG_INFO registration(const char* szDeviceId, char chVersion, const char* szSerial, bool bSessionKey)
{
    // The zeroed record matters: without a serial number or session key those fields stay all
    // zero, which is how the centre sees them as absent.
    NET_UPLINQ_DEV_REG_INFO record{};
    record.dwSize = sizeof(record);
    std::strcpy(record.szDeviceID, szDeviceId);
    std::strcpy(record.szDevAddress, "10.9.8.7");
    record.nDeviceType = 1;
    record.nDeviceSubType = 4;
    std::strcpy(record.szSoftwareVersion, "v1.2");
    // Copied without a terminator, because a serial number of twelve characters fills its field
    // completely.
    std::memcpy(record.szSerialNo, szSerial, std::strlen(szSerial));
    record.chVersion = chVersion;
    if (bSessionKey)
        for (size_t i = 0; i < sizeof(record.bySessionKey); ++i)
            record.bySessionKey[i] = static_cast<uint8_t>(0xA0 + i);
    return record;
}

// Put into the second port before a call, so that a field the centre left alone can be told from
// one it wrote, even if it wrote zero.
constexpr uint16_t kUntouched = 0xEEEE;

// Feeds the centre's static callbacks by hand, with the centre as user data, and reads the outcome
// from the answer buffers or from a recording listener. No network or gate is started, so each
// step runs on the test's own thread.
class CenterCallbackTest : public CCenterFolderTest
{
protected:
    void SetUp() override
    {
        CCenterFolderTest::SetUp();
        m_center.addListener(&m_listener);
    }

    // Sends one online notice and returns the filled answer. It also leaves an online event in the
    // centre's queue, which is delivered when a test calls delivered().
    NET_UPLINQ_DEV_REG_ANSWER online(const NET_UPLINQ_DEV_REG_INFO& record, long nLoginId = 11)
    {
        NET_UPLINQ_DEV_REG_ANSWER answer{};
        answer.wSecondPort = kUntouched;
        // The callback takes a pointer it could write through, so it gets a copy and the caller's
        // record stays as it was.
        NET_UPLINQ_DEV_REG_INFO copy = record;
        EXPECT_EQ(1,
                  CUplinqCenter::deviceEventCallback(nLoginId, NET_UCMS_DEV_ONLINE, &copy, sizeof(copy), &answer,
                                                     sizeof(answer), &m_center));
        return answer;
    }

    std::string addressAnswer()
    {
        NET_UPLINQ_DEV_REG_INFO record = registration("Q", '5', "", false);
        char buffer[1024];
        // Filling with 'x' makes a missing terminator visible: the returned string would carry a
        // tail of x characters, and strnlen still stops at the end of the buffer.
        std::memset(buffer, 'x', sizeof(buffer));
        CUplinqCenter::deviceEventCallback(3, NET_UCMS_DEV_ADDRESS_QUERY, &record, sizeof(record), buffer,
                                           sizeof(buffer), &m_center);
        return std::string(buffer, strnlen(buffer, sizeof(buffer)));
    }

    // Returns the key the centre answers for a device. With bRecord false the record pointer is
    // null while its size stays full, so the null pointer alone is what the centre has to notice.
    std::string authKey(const char* szDeviceId, bool bRecord = true)
    {
        NET_UPLINQ_DEV_REG_INFO record = registration(szDeviceId, '5', "", false);
        uint8_t key[32];
        // The filler is not zero, so the loop below proves that the centre itself cleared the rest
        // of the 32 bytes after the key.
        std::memset(key, 0xCC, sizeof(key));
        CUplinqCenter::deviceEventCallback(4, NET_UCMS_DEV_AUTH, bRecord ? &record : nullptr, sizeof(record), key,
                                           sizeof(key), &m_center);
        for (size_t i = strnlen(reinterpret_cast<char*>(key), sizeof(key)); i < sizeof(key); ++i)
            EXPECT_EQ(key[i], 0) << "zero padding at " << i;
        return std::string(reinterpret_cast<char*>(key), strnlen(reinterpret_cast<char*>(key), sizeof(key)));
    }

    // Sends one alarm over listen handle 21. A null text or third text becomes a null pointer and
    // an empty one a valid pointer with length 0, so the two cases can be told apart.
    void alarm(uint32_t nType, uint8_t nDataKind, const char* szText, const char* szThird,
               const char* szLinkDevice = "DEV-A")
    {
        NET_UALARM_ALARM_INFO info{};
        // Both strings live just until this method returns, while the event is delivered later by
        // delivered(). The centre therefore has to take its own copy of the texts during the
        // callback.
        std::string strText = szText ? szText : "";
        info.pAlarmData = szText ? &strText[0] : nullptr;
        info.byDataType = nDataKind;
        info.dwDataLen = static_cast<uint32_t>(strText.size());
        NET_UALARM_MSG message{};
        message.dwAlarmType = nType;
        message.pAlarmInfo = &info;
        message.dwAlarmInfoLen = sizeof(info);
        std::string strThird = szThird ? szThird : "";
        message.pExtBuffer = szThird ? &strThird[0] : nullptr;
        message.dwExtBufferLen = static_cast<uint32_t>(strThird.size());
        // One byte less than the field is copied, and the message was zeroed, so the ID stays
        // terminated whatever its length.
        std::strncpy(message.szDeviceID, szLinkDevice, sizeof(message.szDeviceID) - 1);
        // The callback gives 1 for refused and unreadable alarms too, so the result doesn't tell
        // whether an event was queued.
        EXPECT_EQ(1, CUplinqCenter::alarmCallback(21, &message, &m_center));
    }

    std::vector<SRecordedEvent> delivered()
    {
        // Called directly instead of on a thread of its own, run() hands the queued events to the
        // listener before it returns. The list is not emptied between calls, so tests with several
        // rounds compare with the count before.
        m_center.run();
        return m_listener.events();
    }

    CUplinqCenter m_center;
    CRecordingListener m_listener;
};

} // namespace

// Version '5' always gets kind 1. Version '3' gets it only with both a serial number and a session
// key, and '2', '4' and a zero character get kind 0 even with both.
TEST_F(CenterCallbackTest, AnswerFormFollowsTheVersionCharacter)
{
    struct Case
    {
        char chVersion;
        const char* szSerial;
        bool bSessionKey;
        uint32_t nKind;
    };
    // The rows for '3' take away the session key and the serial number one at a time, so each
    // condition is shown to be needed alone.
    const Case cases[] = {
        {'5', "", false, 1},
        {'5', "SN0000000001", true, 1},
        {'2', "SN0000000001", true, 0},
        {'4', "SN0000000001", true, 0},
        {'3', "SN0000000001", true, 1},
        {'3', "SN0000000001", false, 0},
        {'3', "", true, 0},
        {'\0', "", false, 0},
    };
    Datacourt::PortConfigurationStruct config;
    config.ipAddress = "10.1.2.3";
    // Differs from the fixed second port, so a mix-up of the two would show in the older form.
    config.alarmPort = 50001;
    ASSERT_TRUE(storePorts(config));
    for (const Case& c : cases) {
        const NET_UPLINQ_DEV_REG_ANSWER answer = online(registration("DEV", c.chVersion, c.szSerial, c.bSessionKey));
        EXPECT_EQ(answer.dwServerKind, c.nKind) << c.chVersion << " " << c.szSerial << " " << c.bSessionKey;
        // Heartbeat interval and number of misses are the same in both forms.
        EXPECT_EQ(answer.dwHeartbeatSeconds, 5u);
        EXPECT_EQ(answer.dwHeartbeatMisses, 3u);
        // The older form's second port is the fixed 56661 whatever alarm port is set; the newer leaves it.
        EXPECT_EQ(answer.wServerPort, 50001) << c.chVersion;
        EXPECT_EQ(answer.wSecondPort, c.nKind ? kUntouched : 56661) << c.chVersion;
    }
}

// The same configuration is stored twice and just enableMap changes, so any difference in the
// answers comes from the mapping switch.
TEST_F(CenterCallbackTest, PortMappingChoosesEveryAddressAndPortOfTheAnswers)
{
    struct Case
    {
        bool bMap;
        const char* szAddress;
        uint16_t nAlarmPort;
        const char* szJson;
    };
    const Case cases[] = {
        {false, "10.1.2.3", 50001,
         R"({"Type":"DAS","DasInfo":{"Address":"10.1.2.3","Domain":"","ServerID":"das_10.1.2.3_50002","Port":50002,"UdpPort":50002}})"},
        {true, "203.0.113.9", 60001,
         R"({"Type":"DAS","DasInfo":{"Address":"203.0.113.9","Domain":"","ServerID":"das_203.0.113.9_60002","Port":60002,"UdpPort":60002}})"},
    };
    for (const Case& c : cases) {
        Datacourt::PortConfigurationStruct config;
        config.ipAddress = "10.1.2.3";
        config.externIpAddress = "203.0.113.9";
        config.alarmPort = 50001;
        config.externAlarmPort = 60001;
        config.uplinqPort = 50002;
        config.externUplinqPort = 60002;
        config.enableMap = c.bMap;
        ASSERT_TRUE(storePorts(config));
        // One version for each answer form, since they treat the second port differently.
        for (char chVersion : {'5', '2'}) {
            const NET_UPLINQ_DEV_REG_ANSWER answer = online(registration("DEV", chVersion, "SN1", true));
            EXPECT_STREQ(answer.szServerAddress, c.szAddress) << c.bMap << chVersion;
            EXPECT_STREQ(answer.szSecondAddress, c.szAddress) << c.bMap << chVersion;
            EXPECT_EQ(answer.wServerPort, c.nAlarmPort) << c.bMap << chVersion;
            // For '2' the second port is 56661 without mapping and the external alarm port 60001
            // with it; for '5' it keeps the filler in both cases.
            const uint16_t nOlderSecondPort = c.bMap ? c.nAlarmPort : 56661;
            EXPECT_EQ(answer.wSecondPort, chVersion == '2' ? nOlderSecondPort : kUntouched) << c.bMap << chVersion;
        }
        // Compared as whole text, so the order of the JSON fields and the absence of spaces are
        // part of what is checked.
        EXPECT_EQ(addressAnswer(), c.szJson);
    }
}

// The centre looks for the account among the screens, then among the holograms, and falls back to
// the general code. The devices below are chosen so that each rule decides at least one answer.
TEST_F(CenterCallbackTest, AuthenticationAnswersTheOwnKeyElseTheGeneralCode)
{
    ASSERT_TRUE(screens()->createDevice("screen", param("ACC-S", "10.0.0.1", "screen-key")));
    ASSERT_TRUE(holograms()->createDevice("hologram", param("ACC-H", "10.0.0.2", "hologram-key")));
    // A screen without a key. Its account gets the general code, although a hologram with the same
    // account and a key of its own is added below.
    ASSERT_TRUE(screens()->createDevice("keyless", param("ACC-E", "10.0.0.3")));
    Datacourt::DeviceParam password = param("ACC-P", "10.0.0.4", "login-password");
    // A login password serves for logging in to the terminal and is not an authentication key, so
    // ACC-P has to get the general code and not "login-password".
    password.eKeyKind = Datacourt::DeviceKeyKind::LoginPassword;
    ASSERT_TRUE(screens()->createDevice("by address", password));
    // A terminal without an ID never proves itself with the key of a device that has none either.
    ASSERT_TRUE(screens()->createDevice("no account", param("", "10.0.0.5", "stray-key")));
    // One account in both registries: the screen terminal answers first, with its own key or the general code.
    ASSERT_TRUE(holograms()->createDevice("second hologram", param("ACC-E", "10.0.0.6", "masked-key")));
    ASSERT_TRUE(holograms()->createDevice("hologram too", param("ACC-S", "10.0.0.7", "other-key")));
    struct Case
    {
        const char* szDeviceId;
        bool bRecord;
        const char* szKey;
    };
    // ACC-S-2 shows that the whole account must match and not just its beginning. ACC-S without a
    // record gets the general code, because there is no ID to look up.
    const Case cases[] = {
        {"ACC-S", true, "screen-key"},   {"ACC-H", true, "hologram-key"}, {"ACC-E", true, kGeneralCode},
        {"ACC-P", true, kGeneralCode},   {"UNKNOWN", true, kGeneralCode}, {"ACC-S", false, kGeneralCode},
        {"ACC-S-2", true, kGeneralCode}, {"", true, kGeneralCode},
    };
    for (const Case& c : cases)
        EXPECT_EQ(authKey(c.szDeviceId, c.bRecord), c.szKey) << c.szDeviceId << " " << c.bRecord;
}

// By the time the gate is told to log the terminal out, the offline event must already be in the
// queue. Otherwise a logout that leads to further notices could get ahead of it.
TEST_F(CenterCallbackTest, OfflineEventIsQueuedBeforeTheForcedLogout)
{
    std::vector<std::pair<long, size_t>> logouts;
    SUplinqGateCalls calls;
    calls.forceLogout = [&](long nLoginId) {
        // The queue length is noted inside the logout call itself, because afterwards the order
        // could no longer be seen.
        logouts.emplace_back(nLoginId, m_center.pendingEventCount());
        return true;
    };
    m_center.setGateCalls(calls);
    NET_UPLINQ_DEV_REG_INFO record = registration("DEV", '5', "", false);
    // An offline notice expects no answer, so a null buffer of length 0 is valid here.
    CUplinqCenter::deviceEventCallback(42, NET_UCMS_DEV_OFFLINE, &record, sizeof(record), nullptr, 0, &m_center);
    ASSERT_EQ(logouts.size(), 1u);
    // Login id 42 with one pending event: nothing else was queued, so that one is the offline
    // event.
    EXPECT_EQ(logouts[0], std::make_pair(42L, size_t(1)));
    const auto events = delivered();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].nKind, CDeviceEvent::KindOffline);
    EXPECT_EQ(events[0].nLoginId, 42);
    // The record names the device and its type, so the GUI finds its registry.
    EXPECT_EQ(events[0].device.strDeviceId, "DEV");
    EXPECT_EQ(events[0].device.nDeviceType, 1);
}

// A changed address is reported as another online event, so listeners need no separate kind and
// take the new address from the record.
TEST_F(CenterCallbackTest, OnlineAndAddressChangeGiveKindZeroWithTheDeviceRecord)
{
    NET_UPLINQ_DEV_REG_INFO record = registration("DEV-9", '5', "SN0000000009", true);
    online(record, 9);
    // Everything but the address stays the same, so the two events may differ in that field alone.
    std::strcpy(record.szDevAddress, "10.9.8.99");
    CUplinqCenter::deviceEventCallback(9, NET_UCMS_DEV_ADDRESS_CHANGED, &record, sizeof(record), nullptr, 0, &m_center);
    const auto events = delivered();
    ASSERT_EQ(events.size(), 2u);
    for (const SRecordedEvent& event : events) {
        EXPECT_EQ(event.nKind, CDeviceEvent::KindOnline);
        EXPECT_EQ(event.nLoginId, 9);
        EXPECT_EQ(event.device.strDeviceId, "DEV-9");
        EXPECT_EQ(event.device.nDeviceType, 1);
        // The subtype of the record arrives as nSecondNumber and the software version as
        // strText32.
        EXPECT_EQ(event.device.nSecondNumber, 4);
        EXPECT_EQ(event.device.strText32, "v1.2");
        // All twelve characters, though the field has no terminator.
        EXPECT_EQ(event.device.strSerialNo, "SN0000000009");
    }
    // The record used for the first notice is gone by the time of delivery, so the old address
    // here shows that queued events hold their own values.
    EXPECT_EQ(events[0].device.strDevAddress, "10.9.8.7");
    EXPECT_EQ(events[1].device.strDevAddress, "10.9.8.99");
}

// The session key is passed straight on to the gate during the callback. It makes no event, and
// the log names just the device.
TEST_F(CenterCallbackTest, SessionKeyGoesToTheGateAndOnlyTheDeviceToTheLog)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    std::vector<std::pair<std::string, std::vector<uint8_t>>> handed;
    SUplinqGateCalls calls;
    calls.setDeviceSessionKey = [&](const char* szDeviceId, const unsigned char* pKey) {
        // The 16 bytes are copied inside the call, since the pointer need not stay valid after it.
        handed.emplace_back(szDeviceId, std::vector<uint8_t>(pKey, pKey + 16));
        return true;
    };
    m_center.setGateCalls(calls);
    NET_UPLINQ_DEV_REG_INFO record = registration("DEV-K", '5', "", true);
    // A key of printable bytes shows whether it reaches the log.
    std::memcpy(record.bySessionKey, "SESSIONKEY012345", 16);
    CUplinqCenter::deviceEventCallback(5, NET_UCMS_DEV_SESSION_KEY, &record, sizeof(record), nullptr, 0, &m_center);
    ASSERT_EQ(handed.size(), 1u);
    EXPECT_EQ(handed[0].first, "DEV-K");
    EXPECT_EQ(std::string(handed[0].second.begin(), handed[0].second.end()), "SESSIONKEY012345");
    EXPECT_TRUE(log.text().contains("set device session key. deviceID=DEV-K")) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains("SESSIONKEY")) << log.text().toStdString();
    EXPECT_TRUE(delivered().empty());
}

// An alarm becomes an event when it is of type 13 or brings a third buffer, has data that can be
// read, and speaks for the device of its own link. Each other row is dropped with a log line.
TEST_F(CenterCallbackTest, AlarmsBecomeTerminalStateEvents)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    const char* szState = R"({"DevID":"DEV-A","DevIP":"10.0.0.5","Normal":false,"Detail":"fan"})";
    struct Case
    {
        uint32_t nType;
        uint8_t nDataKind;
        const char* szText;
        const char* szThird;
        bool bEvent;
        const char* szLinkDevice;
    };
    // Data kind 2 is read as JSON, kind 1 as plain text. The two state rows with another or an
    // empty link device use the same JSON as the first row, so the link alone decides their
    // refusal.
    const Case cases[] = {
        {13, 2, szState, nullptr, true, "DEV-A"},
        // A third buffer makes any type a terminal state.
        {12, 2, szState, "third", true, "DEV-A"},
        {12, 2, szState, nullptr, false, "DEV-A"},
        {13, 2, "{not json", nullptr, false, "DEV-A"},
        // The device is the link's, also for a plain text.
        {13, 1, "plain text", nullptr, true, "DEV-A"},
        {13, 2, nullptr, nullptr, false, "DEV-A"},
        // Another device's link may not report the state of DEV-A.
        {13, 2, szState, nullptr, false, "DEV-B"},
        {13, 2, szState, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        // The listener keeps the events of earlier rows, so each row is judged by how much the
        // list grows: by one or not at all.
        const size_t nBefore = m_listener.events().size();
        alarm(c.nType, c.nDataKind, c.szText, c.szThird, c.szLinkDevice);
        const auto events = delivered();
        ASSERT_EQ(events.size(), nBefore + (c.bEvent ? 1 : 0)) << c.nType << " " << (c.szText ? c.szText : "");
        if (!c.bEvent)
            continue;
        const SRecordedEvent& event = events.back();
        EXPECT_EQ(event.nKind, CDeviceEvent::KindTerminalState);
        EXPECT_EQ(event.nLoginId, 21);
        // The ID is the one of the link. For plain text there is no other source, and for JSON the
        // two have to agree before an event is made.
        EXPECT_EQ(event.device.strDeviceId, c.szLinkDevice);
        EXPECT_EQ(event.state.strDevAccount, c.szLinkDevice);
        EXPECT_EQ(event.device.nDeviceType, 1);
        // The JSON says "Normal":false, which gives a false state. Plain text carries no such
        // field and leaves the state true.
        EXPECT_EQ(event.state.bState, c.nDataKind != 2);
        if (c.nDataKind == 2) {
            // DevIP from the JSON fills the address of both the state and the device, and Detail
            // becomes the third text.
            EXPECT_EQ(event.state.strDevAddress, "10.0.0.5");
            EXPECT_EQ(event.state.strThirdText, "fan");
            EXPECT_EQ(event.device.strDevAddress, "10.0.0.5");
        }
    }
    const QString text = log.text();
    // Type 12 appears twice in the table, but the row with a third buffer is accepted, so exactly
    // one line of this kind may be written.
    EXPECT_EQ(text.count("UnKnown Uplinq Alarm type: 12."), 1) << text.toStdString();
    EXPECT_TRUE(text.contains("[CUplinqCenter::cmdQuorvexAlarmInfo] TerminalStateJson parse failed : {not json."));
    EXPECT_TRUE(text.contains("[CUplinqCenter::cmdQuorvexAlarmInfo] pAlarmData is nullptr."));
    EXPECT_TRUE(text.contains("[CUplinqCenter::cmdQuorvexAlarmInfo] Alarm refused: the link of device DEV-B sent "
                              "the state of device DEV-A."))
        << text.toStdString();
    // An empty device on the link gets a message of its own with the listen handle, because there
    // is no ID to name.
    EXPECT_TRUE(text.contains("[CUplinqCenter::cmdQuorvexAlarmInfo] Alarm of listen handle 21 refused: its link "
                              "names no device."));
}

// The registration SDK's notices reach the rows as alarms: a conflict on a
// live id on the live link's row (a second party at the terminal's own
// address in words and an event kind of its own), the spent budget's
// summary naming the id refused then; an id kept after its link ended is a
// warning only.
TEST_F(CenterCallbackTest, RegistrationNoticesBecomeAlarmsOnTheirRows)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    // One notice and its expected traces. The alarm text is meant for the device's own row, so it
    // says "this device" where the log text names the ID and the login id.
    struct Case
    {
        uint32_t nKind;
        uint32_t nHolderLogin;
        const char* szHolder;
        const char* szRefused;
        int nEventKind; // -1: none
        const char* szAlarm;
        const char* szLog;
    };
    const Case cases[] = {
        {NET_UCMS_DEV_ID_IN_USE, 31, "10.0.0.2", "10.0.0.9", CDeviceEvent::KindIdInUse,
         "A second registration as this device from 10.0.0.9 was refused while it is registered from 10.0.0.2.",
         "A second registration as device DEV-N from 10.0.0.9 was refused: the device is registered from 10.0.0.2 "
         "(login id 31)."},
        {NET_UCMS_DEV_ID_IN_USE, 32, "10.0.0.3", "10.0.0.3", CDeviceEvent::KindSecondParty,
         "Two parties at 10.0.0.3 claim this device: a registration as it from that address was refused while its "
         "link from there lives. One of them may not be this terminal.",
         "Two parties at 10.0.0.3 claim device DEV-N: a registration as it from that address was refused while its "
         "link from there (login id 32) lives."},
        {NET_UCMS_DEV_ID_IN_USE, 0, "10.0.0.4", "10.0.0.9", -1, "",
         "A registration as device DEV-N from 10.0.0.9 was refused: the device's link from 10.0.0.4 ended moments "
         "ago"},
        {NET_UCMS_DEV_NOTICES_WITHHELD, 0, "", "", CDeviceEvent::KindNoticesWithheld,
         "Registrations refused for ids kept after their links ended come faster than they are told: 16 were told, "
         "further ones are not told for 600 s; the refusal that found them spent was for device DEV-N.",
         "Registrations refused for ids kept after their links ended come faster than they are told: 16 were told, "
         "further ones are not told for 600 s; the refusal that found them spent was for device DEV-N."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szLog);
        const size_t nBefore = m_listener.events().size();
        NET_UPLINQ_DEV_REG_INFO record = registration("DEV-N", '5', "", false);
        // Both kinds of notice data are prepared, and the kind decides which one is passed. The
        // size has to belong to the same structure as the pointer.
        NET_UCMS_ID_IN_USE notice{};
        notice.dwHolderLoginID = c.nHolderLogin;
        std::strcpy(notice.szHolderAddress, c.szHolder);
        std::strcpy(notice.szRefusedAddress, c.szRefused);
        // The two numbers come back in the expected text: 16 notices told, silence for 600
        // seconds.
        NET_UCMS_NOTICES_WITHHELD withheld{16, 600};
        const bool bInUse = c.nKind == NET_UCMS_DEV_ID_IN_USE;
        // Login id 77 belongs to the notice and must not reach the event, which carries the login
        // id of the holder instead.
        CUplinqCenter::deviceEventCallback(77, c.nKind, &record, sizeof(record),
                                           bInUse ? static_cast<void*>(&notice) : static_cast<void*>(&withheld),
                                           bInUse ? sizeof(notice) : sizeof(withheld), &m_center);
        const auto events = delivered();
        // The log is checked ahead of the event count, because the row without an event still has
        // to leave its warning.
        EXPECT_TRUE(log.text().contains(QString("WARN ") + c.szLog)) << log.text().toStdString();
        ASSERT_EQ(events.size(), nBefore + (c.nEventKind < 0 ? 0 : 1));
        if (c.nEventKind < 0)
            continue;
        const SRecordedEvent& event = events.back();
        EXPECT_EQ(event.nKind, c.nEventKind);
        // 31 and 32 for the living links, and 0 for the summary of withheld notices, which belongs
        // to no link.
        EXPECT_EQ(event.nLoginId, long(c.nHolderLogin));
        EXPECT_EQ(event.device.strDeviceId, "DEV-N");
        // The notices count as an abnormal state, with the sentence in the same field that holds
        // the detail of a terminal's own alarm.
        EXPECT_FALSE(event.state.bState);
        EXPECT_EQ(event.state.strDevAccount, "DEV-N");
        EXPECT_EQ(event.state.strThirdText, c.szAlarm);
    }
}

// Without user data there is no centre to work on, so both callbacks return 0. With a centre but
// unusable buffers they must neither write an answer nor queue an event.
TEST_F(CenterCallbackTest, CallbacksWithoutUserDataOrBuffersDoNothing)
{
    NET_UPLINQ_DEV_REG_INFO record = registration("DEV", '5', "", false);
    NET_UPLINQ_DEV_REG_ANSWER answer{};
    EXPECT_EQ(0,
              CUplinqCenter::deviceEventCallback(1, NET_UCMS_DEV_ONLINE, &record, sizeof(record), &answer,
                                                 sizeof(answer), nullptr));
    EXPECT_EQ(0, CUplinqCenter::alarmCallback(1, nullptr, nullptr));
    // Buffers too short for their records count as missing.
    CUplinqCenter::deviceEventCallback(1, NET_UCMS_DEV_ONLINE, &record, sizeof(record), &answer, sizeof(answer) - 1,
                                       &m_center);
    CUplinqCenter::deviceEventCallback(1, NET_UCMS_DEV_ONLINE, &record, sizeof(record) - 1, &answer, sizeof(answer),
                                       &m_center);
    // A null record with length 0 must be passed over as well, although this notice needs no
    // answer.
    CUplinqCenter::deviceEventCallback(1, NET_UCMS_DEV_ADDRESS_CHANGED, nullptr, 0, nullptr, 0, &m_center);
    // The same zeroed answer went through all the calls, so a write by any of them would show
    // here.
    EXPECT_EQ(answer.dwServerKind, 0u);
    EXPECT_EQ(answer.szServerAddress[0], '\0');
    EXPECT_TRUE(delivered().empty());
}

// The fixture's listener is registered already, so the second one is an addition and both receive
// the first event.
TEST_F(CenterCallbackTest, ListenersAreAddedInOrderAndRemovedOnlyWhenKnown)
{
    CRecordingListener other;
    EXPECT_FALSE(m_center.addListener(nullptr));
    EXPECT_FALSE(m_center.removeListener(nullptr));
    // A listener that was never added is reported with false, as is a second removal below.
    EXPECT_FALSE(m_center.removeListener(&other));
    EXPECT_TRUE(m_center.addListener(&other));
    // Pushed events are made with new and not deleted by the test.
    m_center.pushEvent(new CDeviceEvent(3, CDeviceEvent::KindOffline));
    delivered();
    EXPECT_EQ(other.events().size(), 1u);
    EXPECT_TRUE(m_center.removeListener(&other));
    EXPECT_FALSE(m_center.removeListener(&other));
    m_center.pushEvent(new CDeviceEvent(4, CDeviceEvent::KindOffline));
    // The fixture's listener has now seen both events, while the removed one stays at the single
    // event it got before its removal.
    EXPECT_EQ(delivered().size(), 2u);
    EXPECT_EQ(other.events().size(), 1u);
}
