// The centre with the real uplink gate on loopback, against simulated
// terminals of termsimcore; the GUI listener applies what arrives.
#include "CCenterTestSupport.h"

#include <CLogCapture.h>
#include "logical/UplinqListener/CUplinqCenter.h"
#include "logical/UplinqListener/CUplinqServerListener.h"

#include <CTerminal.h>
#include <TestPorts.h>
#include <Uplinqgate/UplinqGate.h>
#include <Uplinqstore/NetUssInterface.h>

#include <QTemporaryDir>
#include <QtTest/QTest>

#include <atomic>
#include <cstdio>
#include <memory>

using namespace Velmora;
using namespace VelmoraTest;

namespace {

constexpr int kLoopbackWaitMs = 20000;

std::string hexOf(const uplinqwire::SessionKey& key)
{
    std::string strHex;
    char szByte[3];
    for (uint8_t byValue : key) {
        std::snprintf(szByte, sizeof(szByte), "%02x", byValue);
        strHex += szByte;
    }
    return strHex;
}

class LoopbackTest : public CCenterFolderTest
{
protected:
    void SetUp() override
    {
        CCenterFolderTest::SetUp();
        ASSERT_TRUE(m_log.isValid());
        ASSERT_TRUE(m_indexFolder.isValid());
        const std::string strIndex = m_indexFolder.path().toStdString();
        ASSERT_NE(0, NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strIndex.c_str())));
        // No single address configured: terminals are told the address the listeners run on.
        m_config.ipAddress = "0.0.0.0";
        m_config.uplinqPort = m_config.externUplinqPort = vlmtest::freeLoopbackPort();
        m_config.alarmPort = m_config.externAlarmPort = vlmtest::freeLoopbackPort();
        m_nPssPort = vlmtest::freeLoopbackPort();
        ASSERT_TRUE(storePorts(m_config));
        SUplinqGateCalls calls;
        calls.forceLogout = [this](long nLoginId) {
            ++m_nLogouts;
            return uplinqgate::forceLogout(nLoginId);
        };
        calls.setDeviceSessionKey = &uplinqgate::setDeviceSessionKey;
        m_center.setGateCalls(calls);
        m_listener.attachCenter(&m_center);
        m_listener.registerToCenter();
        m_center.initCenter("127.0.0.1", m_config.uplinqPort, m_nPssPort, m_config.alarmPort);
        ASSERT_TRUE(m_log.text().contains("Uplink listeners open on 127.0.0.1")) << m_log.text().toStdString();
    }

    void TearDown() override
    {
        m_vecTerminals.clear();
        m_center.stopCenter();
        m_listener.detachCenter();
        CCenterFolderTest::TearDown();
    }

    termsim::CTerminal& makeTerminal(int nIndex, const std::string& strKey)
    {
        termsim::STerminalConfig config;
        config.strDeviceId = "LOOP" + std::to_string(nIndex);
        config.strKey = strKey;
        config.strLocalIp = "127.0.0." + std::to_string(10 + nIndex);
        config.nCmsPort = static_cast<uint16_t>(m_config.uplinqPort);
        // Deliberately wrong: the terminal must take the alarm server from the registration answer.
        config.nAlarmPort = 1;
        config.strSerial = "SN" + std::to_string(1000000000 + nIndex);
        for (size_t i = 0; i < config.sessionKey.size(); ++i)
            config.sessionKey[i] = static_cast<uint8_t>(0x31 + nIndex + i);
        m_vecTerminals.push_back(std::make_unique<termsim::CTerminal>(config));
        return *m_vecTerminals.back();
    }

    static bool onlineWith(const std::string& strAccount, long nHandle)
    {
        const auto pDevice = screens()->findDeviceByDevAccount(strAccount);
        return pDevice && pDevice->getLoginHandle() == nHandle;
    }

    KeelTest::CLogCapture m_log;
    QTemporaryDir m_indexFolder;
    Datacourt::PortConfigurationStruct m_config;
    int m_nPssPort = 0;
    std::atomic<int> m_nLogouts{0};
    CUplinqCenter m_center;
    CUplinqServerListener m_listener;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_vecTerminals;
};

} // namespace

TEST_F(LoopbackTest, TerminalsRegisterAlarmAndGoOffline)
{
    constexpr int kTerminals = 50;
    for (int i = 1; i <= kTerminals; ++i) {
        termsim::CTerminal& terminal = makeTerminal(i, kGeneralCode);
        ASSERT_TRUE(terminal.registerOnline()) << i;
        ASSERT_TRUE(terminal.sendSessionKey()) << i;
    }
    // Every terminal is online in the registry with its own login handle, named by its address.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto& pTerminal : m_vecTerminals) {
                if (!onlineWith(pTerminal->config().strDeviceId, pTerminal->registrationAnswer().dwLoginID))
                    return false;
            }
            return true;
        },
        kLoopbackWaitMs));
    EXPECT_EQ(screens()->deviceCount(Datacourt::DeviceCategory::ScreenDevice), kTerminals);
    EXPECT_EQ(screens()->findDeviceByDevAccount("LOOP1")->getName(), "127.0.0.11");
    EXPECT_STREQ(m_vecTerminals.front()->registrationAnswer().szServerAddress, "127.0.0.1");

    termsim::CTerminal& wrong = makeTerminal(kTerminals + 1, "not-the-code");
    EXPECT_FALSE(wrong.registerOnline());
    EXPECT_EQ(wrong.refusedReason(), 1u);

    // The alarm server of the answer: the terminal reaches it though its own setting is wrong.
    termsim::CTerminal& first = *m_vecTerminals.front();
    const auto pFirst = screens()->findDeviceByDevAccount("LOOP1");
    ASSERT_TRUE(first.sendStateAlarm(R"({"DevID":"LOOP1","DevIP":"127.0.0.11","Normal":false,"Detail":"hot"})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pFirst->getWorkState() == 0; }, kLoopbackWaitMs));
    ASSERT_TRUE(first.sendStateAlarm(R"({"DevID":"LOOP1","DevIP":"127.0.0.11","Normal":true,"Detail":""})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pFirst->getWorkState() == 1; }, kLoopbackWaitMs));

    first.goOffline();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pFirst->getLoginHandle() == -1; }, kLoopbackWaitMs));
    EXPECT_EQ(m_nLogouts.load(), 1);
    EXPECT_TRUE(onlineWith("LOOP2", m_vecTerminals[1]->registrationAnswer().dwLoginID));

    const QString text = m_log.text();
    EXPECT_EQ(text.count("device online, userid="), kTerminals) << text.toStdString();
    EXPECT_FALSE(text.contains(kGeneralCode));
    EXPECT_FALSE(text.contains("not-the-code"));
    for (const auto& pTerminal : m_vecTerminals) {
        const uplinqwire::SessionKey& key = pTerminal->config().sessionKey;
        EXPECT_FALSE(text.contains(QString::fromStdString(hexOf(key)), Qt::CaseInsensitive));
        EXPECT_FALSE(text.contains(QString::fromLatin1(reinterpret_cast<const char*>(key.data()), int(key.size()))));
    }
}

TEST_F(LoopbackTest, AnAlarmNamingAnotherDeviceChangesNothingOnItsRow)
{
    termsim::CTerminal& victim = makeTerminal(1, kGeneralCode);
    termsim::CTerminal& sender = makeTerminal(2, kGeneralCode);
    for (termsim::CTerminal* pTerminal : {&victim, &sender}) {
        ASSERT_TRUE(pTerminal->registerOnline());
        ASSERT_TRUE(pTerminal->sendSessionKey());
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return onlineWith("LOOP1", victim.registrationAnswer().dwLoginID) &&
                onlineWith("LOOP2", sender.registrationAnswer().dwLoginID);
        },
        kWaitMs));
    const auto pVictim = screens()->findDeviceByDevAccount("LOOP1");
    const auto pSender = screens()->findDeviceByDevAccount("LOOP2");
    ASSERT_EQ(pVictim->getWorkState(), 1);

    // Acknowledged on the wire (the link stays usable) but refused by the centre.
    ASSERT_TRUE(sender.sendStateAlarm(R"({"DevID":"LOOP1","DevIP":"127.0.0.11","Normal":false,"Detail":"forged"})"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return m_log.text().contains("the link of device LOOP2 sent the state of device LOOP1"); }, kWaitMs));
    // The sender's own alarm comes after the refused one: once it shows, the refused one would have too.
    ASSERT_TRUE(sender.sendStateAlarm(R"({"DevID":"LOOP2","DevIP":"127.0.0.12","Normal":false,"Detail":"own"})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pSender->getWorkState() == 0; }, kWaitMs));
    EXPECT_EQ(pSender->getDeviceAlarm().strDetail, "own");
    EXPECT_EQ(pVictim->getWorkState(), 1);
    EXPECT_FALSE(pVictim->getDeviceAlarm().bAlarm);
    EXPECT_TRUE(pVictim->getDeviceAlarm().strDetail.empty());
}

TEST_F(LoopbackTest, TheGeneralCodeNeverTakesTheIdOfALiveOrKeyedTerminal)
{
    termsim::CTerminal& victim = makeTerminal(1, kGeneralCode);
    ASSERT_TRUE(victim.registerOnline());
    ASSERT_TRUE(victim.sendSessionKey());
    const long nVictimLogin = victim.registrationAnswer().dwLoginID;
    ASSERT_TRUE(QTest::qWaitFor([&] { return onlineWith("LOOP1", nVictimLogin); }, kLoopbackWaitMs));
    const auto pVictim = screens()->findDeviceByDevAccount("LOOP1");
    ASSERT_EQ(pVictim->getWorkState(), 1);
    // A terminal with a key of its own.
    ASSERT_TRUE(screens()->createDevice("keyed", param("LOOP3", "127.0.0.13", "own-key-3")));

    // Holders of the general code, each claiming a device id that is not theirs.
    struct Case
    {
        const char* szWhat;
        int nIndex; // its address is 127.0.0.(10 + nIndex)
        std::string strDeviceId;
        uint32_t nRefused;
    };
    const Case cases[] = {
        {"the id of a terminal that is online", 40, "LOOP1", 5},
        {"the id of a terminal with a key of its own", 41, "LOOP3", 1},
    };
    const auto intrude = [&](const Case& c) {
        termsim::CTerminal& intruder = makeTerminal(c.nIndex, kGeneralCode);
        termsim::STerminalConfig config = intruder.config();
        config.strDeviceId = c.strDeviceId;
        m_vecTerminals.back() = std::make_unique<termsim::CTerminal>(config);
        return m_vecTerminals.back()->registerOnline();
    };
    // The holder of the general code tries the online terminal's id three times.
    for (const Case& c : {cases[0], cases[1], cases[0], cases[0]}) {
        EXPECT_FALSE(intrude(c)) << c.szWhat;
        EXPECT_EQ(m_vecTerminals.back()->refusedReason(), c.nRefused) << c.szWhat;
    }

    // The live terminal keeps its link; the refusals from one address are one
    // warning with both addresses, and show on its row.
    EXPECT_EQ(m_log.text().count("WARN A second registration as device LOOP1 from 127.0.0.50 was refused: the "
                                 "device is registered from 127.0.0.11"),
              1)
        << m_log.text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pVictim->getWorkState() == 0; }, kLoopbackWaitMs));
    EXPECT_NE(pVictim->getDeviceAlarm().strDetail.find("127.0.0.50"), std::string::npos);
    EXPECT_TRUE(onlineWith("LOOP1", nVictimLogin));
    EXPECT_TRUE(victim.online());
    std::string strAnswer;
    EXPECT_TRUE(victim.queryAddress(strAnswer));
    EXPECT_TRUE(victim.learnStorageLogin());
    EXPECT_EQ(m_log.text().count("device online, userid="), 1) << m_log.text().toStdString();

    // The row follows the terminal's own next report, and a further try from
    // the same address does not mark it again (checked once a later event has
    // come through the centre's queue).
    ASSERT_TRUE(victim.sendStateAlarm(R"({"DevID":"LOOP1","DevIP":"127.0.0.11","Normal":true})"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return pVictim->getWorkState() == 1; }, kLoopbackWaitMs));
    EXPECT_FALSE(intrude(cases[0]));
    termsim::CTerminal& later = makeTerminal(2, kGeneralCode);
    ASSERT_TRUE(later.registerOnline());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return onlineWith("LOOP2", later.registrationAnswer().dwLoginID); }, kLoopbackWaitMs));
    EXPECT_EQ(pVictim->getWorkState(), 1);
    EXPECT_TRUE(onlineWith("LOOP1", nVictimLogin));
}
