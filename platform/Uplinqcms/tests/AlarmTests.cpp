// Alarm channel: links proven with the session key the host handed over,
// alarm messages delivered to the host, and fifty terminals at once.
#include "CUplinqFixture.h"

#include <Uplinqwire/Messages.h>

#include <cstring>
#include <set>

using namespace uplinqwire;

// The alarm list is read straight after the send with no wait, so this holds only if the host's
// callback has recorded the alarm by the time sendStateAlarm returns true.
TEST_F(CUplinqFixture, TerminalStateAlarmReachesTheHost)
{
    termsim::CTerminal& terminal = onlineTerminal("ALM-A", 30);
    const std::string strJson = "{\"DevID\":\"ALM-A\",\"DevIP\":\"127.0.0.30\",\"Normal\":false}";
    ASSERT_TRUE(terminal.sendStateAlarm(strJson));
    const auto alarms = m_host.alarms();
    ASSERT_EQ(alarms.size(), 1u);
    EXPECT_EQ(alarms[0].nHandle, m_nAlarmHandle);
    EXPECT_EQ(alarms[0].nType, uint32_t(NET_UALARM_TYPE_TERMINAL_STATE));
    EXPECT_EQ(alarms[0].nDataKind, NET_UALARM_DATA_TERMINAL_STATE);
    EXPECT_EQ(alarms[0].strText, strJson);
    // The recorded id comes from the message's own szDeviceID field, not from the JSON text, so
    // this checks the device the SDK tied to the link.
    EXPECT_EQ(alarms[0].strDeviceId, "ALM-A");
    EXPECT_TRUE(alarms[0].strSecond.empty());
    EXPECT_TRUE(alarms[0].strThird.empty());
}

TEST_F(CUplinqFixture, AlarmBuffersArriveAsSent)
{
    termsim::CTerminal& terminal = onlineTerminal("ALM-B", 31);
    // The three texts differ in content and length (9, 6 and 5 characters), so swapped buffers or
    // a length taken from the wrong one would show.
    SAlarm alarm;
    alarm.nType = 12;
    alarm.nDataKind = NET_UALARM_DATA_TEXT;
    alarm.strText = "disk full";
    alarm.strSecond = "second";
    alarm.strThird = "third";
    ASSERT_TRUE(terminal.sendAlarm(alarm));
    ASSERT_TRUE(terminal.sendAlarm(alarm)); // the link stays open for the next alarm
    const auto alarms = m_host.alarms();
    ASSERT_EQ(alarms.size(), 2u);
    EXPECT_EQ(alarms[1].nType, 12u);
    EXPECT_EQ(alarms[1].strText, "disk full");
    EXPECT_EQ(alarms[1].strSecond, "second");
    EXPECT_EQ(alarms[1].strThird, "third");
}

TEST_F(CUplinqFixture, AlarmLinkWithoutOrWithWrongSessionKeyIsRefused)
{
    // The host now passes no session key on, and this test never calls sendSessionKey either, so
    // the first alarm is tried with no key set for ALM-C.
    m_host.setTakeSessionKeys(false);
    termsim::CTerminal& unknown = makeTerminal("ALM-C", 32);
    ASSERT_TRUE(unknown.registerOnline());
    EXPECT_FALSE(unknown.sendStateAlarm("{}"));

    // The alarm SDK knows a different key for this device.
    NET_UCMS_SESSION_KEY key{};
    std::strcpy(key.szDeviceID, "ALM-C");
    // The terminal's own key starts with 0x01 (32 * 16 + 1 = 513, cut to one byte), so 0x42 is
    // certain to differ.
    key.bySessionKey[0] = 0x42;
    ASSERT_TRUE(NET_UALARM_SetDeviceSessionKey(&key));
    EXPECT_FALSE(unknown.sendStateAlarm("{}"));
    EXPECT_TRUE(m_host.alarms().empty());
}

TEST_F(CUplinqFixture, FiftyTerminalsRegisterStayOnlineAndSendAlarms)
{
    constexpr int kCount = 50;
    // Raw pointers stay good while more terminals are made, because the fixture's vector holds
    // each one through a unique_ptr and growing it moves only the owners.
    std::vector<termsim::CTerminal*> terminals;
    for (int i = 0; i < kCount; ++i)
        terminals.push_back(&onlineTerminal("FLEET-" + std::to_string(i), 100 + i));
    // A set drops duplicates, so its size reaches 50 only if no two terminals were given the same
    // login id.
    std::set<long> loginIds;
    for (termsim::CTerminal* pTerminal : terminals) {
        ASSERT_TRUE(pTerminal->online());
        loginIds.insert(loginIdOf(*pTerminal));
        ASSERT_TRUE(pTerminal->sendStateAlarm("{\"DevID\":\"" + pTerminal->config().strDeviceId + "\"}"));
    }
    EXPECT_EQ(loginIds.size(), size_t(kCount));
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ONLINE).size(), size_t(kCount));
    EXPECT_EQ(m_host.alarms().size(), size_t(kCount));
    // Fifty alarms could still come from fewer devices, so the ids are counted separately.
    std::set<std::string> alarmDevices;
    for (const SAlarmRecord& alarm : m_host.alarms())
        alarmDevices.insert(alarm.strDeviceId);
    EXPECT_EQ(alarmDevices.size(), size_t(kCount));
    // Everyone is still online and answering.
    for (termsim::CTerminal* pTerminal : terminals) {
        std::string strAnswer;
        ASSERT_TRUE(pTerminal->queryAddress(strAnswer));
        EXPECT_TRUE(pTerminal->online());
    }
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_OFFLINE).empty());
}

TEST_F(CUplinqFixture, TerminalOpensItsAlarmLinkWhereTheRegistrationAnswerSays)
{
    // Both answer forms name the alarm server in their first pair; the terminal's own setting is not used.
    int nHost = 40;
    for (char chVersion : {'5', '2'}) {
        const std::string strDeviceId = std::string("ALM-V") + chVersion;
        // makeTerminal is bypassed because it fills in the real alarm port, so the key has to be
        // given to the host here, before registerOnline, or the host would answer with its general
        // code.
        m_host.setKey(strDeviceId, "key-v");
        termsim::STerminalConfig config;
        config.strDeviceId = strDeviceId;
        config.strKey = "key-v";
        config.strLocalIp = "127.0.0." + std::to_string(nHost++);
        config.nCmsPort = m_nCmsPort;
        config.nAlarmPort = 1; // the terminal's own setting is wrong on purpose
        config.chVersion = chVersion;
        config.strSerial = "SN1";
        config.sessionKey.fill(0x5A);
        m_vecTerminals.push_back(std::make_unique<termsim::CTerminal>(config));
        termsim::CTerminal& terminal = *m_vecTerminals.back();
        ASSERT_TRUE(terminal.registerOnline()) << chVersion;
        ASSERT_TRUE(terminal.sendSessionKey()) << chVersion;
        EXPECT_TRUE(terminal.sendStateAlarm("{\"DevID\":\"" + strDeviceId + "\"}")) << chVersion;
    }
    EXPECT_EQ(m_host.alarms().size(), 2u);
}
