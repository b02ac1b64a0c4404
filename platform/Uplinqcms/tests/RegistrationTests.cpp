// Registration channel between the SDK and simulated terminals: handshake,
// records handed to the host byte for byte, session keys, address query and
// change, offline and forced logout, refusals and bad frames.
#include "CUplinqFixture.h"

#include <Uplinqwire/CFailureThrottle.h>
#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/Messages.h>

#include <chrono>
#include <cstring>
#include <sys/socket.h>
#include <thread>

using namespace uplinqwire;

namespace {

NET_UPLINQ_DEV_REG_INFO expectedRecord(const termsim::STerminalConfig& config, long nLoginId)
{
    NET_UPLINQ_DEV_REG_INFO record{};
    record.dwSize = sizeof(record);
    record.dwLoginID = static_cast<uint32_t>(nLoginId);
    std::strcpy(record.szDeviceID, config.strDeviceId.c_str());
    std::strcpy(record.szModel, config.strModel.c_str());
    std::strcpy(record.szDevAddress, config.strAddress.c_str());
    record.nDeviceType = config.nDeviceType;
    record.nDeviceSubType = config.nDeviceSubType;
    std::memcpy(record.szSoftwareVersion, config.strSoftwareVersion.data(), config.strSoftwareVersion.size());
    std::memcpy(record.szSerialNo, config.strSerial.data(), config.strSerial.size());
    record.chVersion = config.chVersion;
    std::memcpy(record.bySessionKey, config.sessionKey.data(), config.sessionKey.size());
    return record;
}

// Sends raw bytes on a fresh connection, half-closes it and answers whether
// the SDK closed the connection without sending a frame.
bool rawExchangeIsClosed(const char* pLocalIp, uint16_t nPort, const std::vector<uint8_t>& bytes)
{
    std::string strError;
    auto link = CFrameLink::connectTo(pLocalIp, "127.0.0.1", nPort, 2000, strError);
    if (!link)
        return false;
    const int nSocket = link->nativeSocket();
    if (::send(nSocket, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
        return false;
    ::shutdown(nSocket, SHUT_WR);
    SFrame frame;
    return link->receive(frame, 12000) == ERecv::Closed;
}

} // namespace

TEST_F(CUplinqFixture, RegistrationHandsTheHostTheRecordAndTheTerminalTheAnswer)
{
    termsim::CTerminal& terminal = makeTerminal("DEV-A", 2);
    ASSERT_TRUE(terminal.registerOnline());
    const long nLoginId = loginIdOf(terminal);
    EXPECT_GT(nLoginId, 0);

    const auto events = m_host.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].nKind, uint32_t(NET_UCMS_DEV_AUTH));
    EXPECT_EQ(events[1].nKind, uint32_t(NET_UCMS_DEV_ONLINE));
    EXPECT_EQ(events[1].nLoginId, nLoginId);

    // The authentication event has no session key yet; the online event has all of it.
    NET_UPLINQ_DEV_REG_INFO expected = expectedRecord(terminal.config(), nLoginId);
    EXPECT_EQ(std::memcmp(&events[1].record, &expected, sizeof(expected)), 0);
    std::memset(expected.bySessionKey, 0, sizeof(expected.bySessionKey));
    EXPECT_EQ(std::memcmp(&events[0].record, &expected, sizeof(expected)), 0);

    // The terminal receives exactly the answer the host wrote.
    const auto received = terminal.received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].strKind, "registered");
    EXPECT_EQ(received[0].bytes, events[1].answer);
    const NET_UPLINQ_DEV_REG_ANSWER answer = terminal.registrationAnswer();
    EXPECT_EQ(answer.dwServerKind, 1u);
    EXPECT_EQ(answer.wServerPort, m_nAlarmPort);
    EXPECT_STREQ(answer.szServerAddress, "127.0.0.1");
}

TEST_F(CUplinqFixture, TerminalWithoutOwnKeyRegistersWithTheGeneralCode)
{
    termsim::CTerminal& terminal = makeTerminal("DEV-NEW", 3, m_host.generalCode(), false);
    EXPECT_TRUE(terminal.registerOnline());
}

TEST_F(CUplinqFixture, WrongKeyIsRefusedAndNeverComesOnline)
{
    m_host.setKey("DEV-B", "right-key");
    termsim::CTerminal& terminal = makeTerminal("DEV-B", 4, "wrong-key", false);
    EXPECT_FALSE(terminal.registerOnline());
    EXPECT_EQ(terminal.refusedReason(), uint32_t(kResultBadProof));
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_ONLINE).empty());
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_OFFLINE).empty());
}

TEST_F(CUplinqFixture, HostWithoutKeyRefusesTheDevice)
{
    m_host.setGeneralCode("");
    termsim::CTerminal& terminal = makeTerminal("DEV-C", 5, "anything", false);
    EXPECT_FALSE(terminal.registerOnline());
    EXPECT_EQ(terminal.refusedReason(), uint32_t(kResultUnknownDevice));
}

TEST_F(CUplinqFixture, SessionKeyReachesTheHostAndIsAcknowledged)
{
    termsim::CTerminal& terminal = makeTerminal("DEV-D", 6);
    ASSERT_TRUE(terminal.registerOnline());
    ASSERT_TRUE(terminal.sendSessionKey());
    const auto events = m_host.eventsOf(NET_UCMS_DEV_SESSION_KEY);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(std::memcmp(events[0].record.bySessionKey, terminal.config().sessionKey.data(), 16), 0);
    EXPECT_STREQ(events[0].record.szDeviceID, "DEV-D");
}

TEST_F(CUplinqFixture, SessionKeyTheHostDoesNotTakeIsNotAcknowledged)
{
    m_host.setTakeSessionKeys(false);
    termsim::CTerminal& terminal = makeTerminal("DEV-E", 7);
    ASSERT_TRUE(terminal.registerOnline());
    EXPECT_FALSE(terminal.sendSessionKey());
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_SESSION_KEY).size(), 1u);
    EXPECT_TRUE(terminal.online());
}

TEST_F(CUplinqFixture, AddressQueryIsAnsweredWithTheHostsText)
{
    m_host.setAddressJson("{\"Type\":\"DAS\",\"DasInfo\":{\"Address\":\"127.0.0.1\",\"Domain\":\"\","
                          "\"ServerID\":\"das_127.0.0.1_7660\",\"Port\":7660,\"UdpPort\":7660}}");
    termsim::CTerminal& terminal = makeTerminal("DEV-F", 8);
    ASSERT_TRUE(terminal.registerOnline());
    std::string strAnswer;
    ASSERT_TRUE(terminal.queryAddress(strAnswer));
    EXPECT_EQ(strAnswer, m_host.addressJson());
    ASSERT_EQ(m_host.eventsOf(NET_UCMS_DEV_ADDRESS_QUERY).size(), 1u);
}

TEST_F(CUplinqFixture, AddressChangeCarriesTheNewAddress)
{
    termsim::CTerminal& terminal = makeTerminal("DEV-G", 9);
    ASSERT_TRUE(terminal.registerOnline());
    ASSERT_TRUE(terminal.changeAddress("10.1.2.3"));
    const auto events = m_host.eventsOf(NET_UCMS_DEV_ADDRESS_CHANGED);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_STREQ(events[0].record.szDevAddress, "10.1.2.3");
    EXPECT_EQ(events[0].nLoginId, loginIdOf(terminal));
}

TEST_F(CUplinqFixture, OfflineEndsTheSessionWithOneOfflineEvent)
{
    termsim::CTerminal& terminal = makeTerminal("DEV-H", 10);
    ASSERT_TRUE(terminal.registerOnline());
    const long nLoginId = loginIdOf(terminal);
    terminal.goOffline();
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == 1; }));
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_OFFLINE)[0].nLoginId, nLoginId);
    // The host's forced logout inside the offline event did not make a second one.
    ASSERT_TRUE(m_host.waitFor([&] { return !NET_UCMS_ForceLogout(nLoginId); }));
    EXPECT_EQ(NET_UCMS_GetLastError(), uint32_t(NET_UCMS_ERR_NO_SESSION));
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size(), 1u);
}

TEST_F(CUplinqFixture, ForcedLogoutEndsItsSessionOnly)
{
    termsim::CTerminal& first = onlineTerminal("DEV-I", 11);
    termsim::CTerminal& second = onlineTerminal("DEV-J", 12);
    ASSERT_TRUE(NET_UCMS_ForceLogout(loginIdOf(first)));
    ASSERT_TRUE(first.waitFor([&] { return first.forcedOut() && !first.online(); }, 5000));
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == 1; }));
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_OFFLINE)[0].nLoginId, loginIdOf(first));
    EXPECT_TRUE(second.online());
    std::string strAnswer;
    EXPECT_TRUE(second.queryAddress(strAnswer));
}

TEST_F(CUplinqFixture, BadFrameClosesOnlyThatConnection)
{
    termsim::CTerminal& good = onlineTerminal("DEV-K", 13);
    std::vector<uint8_t> badMagic = encodeFrame(EFrameType::Heartbeat, 1, Bytes());
    badMagic[0] ^= 0xFF;
    std::vector<uint8_t> hugeLength = encodeFrame(EFrameType::XmlAnswer, 1, Bytes(4, 0));
    hugeLength[12] = hugeLength[13] = hugeLength[14] = hugeLength[15] = 0xFF;
    const std::vector<std::vector<uint8_t>> badStarts = {
        badMagic,
        hugeLength,
        encodeFrame(EFrameType::Challenge, 1, Bytes(16, 0)), // a frame only the client sends
        {0x55, 0x4C, 0x51},                                  // a header cut short
    };
    for (const auto& bytes : badStarts)
        EXPECT_TRUE(rawExchangeIsClosed("127.0.0.14", m_nCmsPort, bytes));
    std::string strAnswer;
    EXPECT_TRUE(good.online());
    EXPECT_TRUE(good.queryAddress(strAnswer));
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_OFFLINE).empty());
}

TEST_F(CUplinqFixture, MalformedFrameAfterRegistrationEndsThatSession)
{
    termsim::CTerminal& good = onlineTerminal("DEV-L", 15);
    termsim::CTerminal& other = makeTerminal("DEV-M", 16);
    ASSERT_TRUE(other.registerOnline());
    // A raw link that registers by hand, then sends an address field without terminator.
    std::unique_ptr<CFrameLink> link;
    ASSERT_NO_FATAL_FAILURE(registerByHand("127.0.0.17", "DEV-RAW", "raw-key", link));
    SFrame frame;
    ASSERT_TRUE(link->send(EFrameType::Registered, 3, Bytes(280, 0))); // a server-only frame
    EXPECT_NE(link->receive(frame, 5000), ERecv::Ok);
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == 1; }));
    EXPECT_STREQ(m_host.eventsOf(NET_UCMS_DEV_OFFLINE)[0].record.szDeviceID, "DEV-RAW");
    std::string strAnswer;
    EXPECT_TRUE(good.queryAddress(strAnswer));
    EXPECT_TRUE(other.queryAddress(strAnswer));
}

TEST_F(CUplinqFixture, SilentTerminalIsDroppedWhileHeartbeatsKeepOthersOnline)
{
    m_host.setHeartbeat(1, 3);
    termsim::CTerminal& alive = onlineTerminal("HB-ALIVE", 18);
    // A terminal that registers by hand and then says nothing.
    std::unique_ptr<CFrameLink> link;
    ASSERT_NO_FATAL_FAILURE(registerByHand("127.0.0.19", "HB-SILENT", "silent-key", link));
    SFrame frame;

    // Dropped after three missed one-second heartbeats.
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == 1; }));
    EXPECT_STREQ(m_host.eventsOf(NET_UCMS_DEV_OFFLINE)[0].record.szDeviceID, "HB-SILENT");
    EXPECT_EQ(link->receive(frame, 5000), ERecv::Closed);
    // The simulated terminal kept its heartbeats and is still there.
    EXPECT_TRUE(alive.online());
    std::string strAnswer;
    EXPECT_TRUE(alive.queryAddress(strAnswer));
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size(), 1u);
}

TEST_F(CUplinqFixture, ASecondRegistrationOfADeviceIdIsRefusedWhileItsLinkLives)
{
    termsim::CTerminal& holder = onlineTerminal("DEV-TWIN", 20);
    // Another terminal that knows the same key, from another address.
    termsim::CTerminal& twin = makeTerminal("DEV-TWIN", 21);
    EXPECT_FALSE(twin.registerOnline());
    EXPECT_EQ(twin.refusedReason(), uint32_t(kResultBusy));

    // The host hears of it with both links' addresses; only the holder is online.
    const auto notices = m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_STREQ(notices[0].record.szDeviceID, "DEV-TWIN");
    ASSERT_EQ(notices[0].answer.size(), sizeof(NET_UCMS_ID_IN_USE));
    NET_UCMS_ID_IN_USE notice{};
    std::memcpy(&notice, notices[0].answer.data(), sizeof(notice));
    EXPECT_EQ(long(notice.dwHolderLoginID), loginIdOf(holder));
    EXPECT_STREQ(notice.szHolderAddress, "127.0.0.20");
    EXPECT_STREQ(notice.szRefusedAddress, "127.0.0.21");
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ONLINE).size(), 1u);
    EXPECT_TRUE(twin.received().empty());
    std::string strAnswer;
    EXPECT_TRUE(holder.online());
    EXPECT_TRUE(holder.queryAddress(strAnswer));

    // Once the holder has said goodbye the id is kept for its address for
    // the grace time: the twin is refused again (told to the host once), the
    // holder's own return right after its goodbye is taken.
    holder.goOffline();
    EXPECT_FALSE(twin.registerOnline());
    EXPECT_EQ(twin.refusedReason(), uint32_t(kResultBusy));
    EXPECT_TRUE(holder.registerOnline());
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE).size(), 1u);
}

TEST_F(CUplinqFixture, ADeviceIdIsFreeAgainOnceItsLinkMissedItsHeartbeats)
{
    m_host.setHeartbeat(1, 2);
    std::unique_ptr<CFrameLink> link;
    ASSERT_NO_FATAL_FAILURE(registerByHand("127.0.0.22", "DEV-GONE", "gone-key", link));
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == 1; }));
    // The terminal comes back from its address on a new link.
    termsim::CTerminal& returned = makeTerminal("DEV-GONE", 22, "gone-key");
    EXPECT_TRUE(returned.registerOnline());
    EXPECT_TRUE(m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE).empty());
}

// A holder of the terminal's key (the general code) that keeps a
// registration for the terminal's id under way never takes the id when the
// terminal's link ends: the terminal's return right after its own Offline
// gets it, five times out of five.
TEST_F(CUplinqFixture, ATerminalReturningRightAfterItsOfflineWinsOverAPendingRegistration)
{
    termsim::CTerminal& terminal = onlineTerminal("DEV-RACE", 30);
    for (int nRound = 0; nRound < 5; ++nRound) {
        SCOPED_TRACE("round " + std::to_string(nRound));
        termsim::CTerminal& taker = makeTerminal("DEV-RACE", 31 + nRound);
        const size_t nAsked = m_host.eventsOf(NET_UCMS_DEV_AUTH).size();
        bool bTaken = false;
        std::thread pending([&] { bTaken = taker.registerOnline(); });
        // The taker's registration is under way (its key was asked for) when the terminal leaves and returns.
        EXPECT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_AUTH).size() > nAsked; }));
        terminal.goOffline();
        EXPECT_TRUE(terminal.registerOnline());
        pending.join();
        EXPECT_FALSE(bTaken);
        EXPECT_EQ(taker.refusedReason(), uint32_t(kResultBusy));
        std::string strAnswer;
        EXPECT_TRUE(terminal.queryAddress(strAnswer));
    }
}

// After its link ended, a device id is kept for the terminal's address for
// the grace time (by default its heartbeat window): another address is
// refused meanwhile, and may take the id once the terminal has been away
// longer (what the general code allows).
TEST_F(CUplinqFixture, AnEndedLinksIdIsKeptForItsAddressForTheGraceTime)
{
    struct SCase
    {
        const char* szWhat;
        uint32_t nGraceMs;
        bool bTaken;
    };
    const SCase cases[] = {
        {"within the grace time", 600000, false},
        {"after the grace time", 50, true},
    };
    int nHost = 40;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        ASSERT_NO_FATAL_FAILURE(relistenWithIdGrace(c.nGraceMs));
        const std::string strId = "DEV-KEPT-" + std::to_string(nHost);
        termsim::CTerminal& terminal = onlineTerminal(strId, nHost);
        const size_t nOffline = m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size();
        terminal.goOffline();
        ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() > nOffline; }));
        if (c.bTaken) // the terminal stays away longer than its grace time
            std::this_thread::sleep_for(std::chrono::milliseconds(c.nGraceMs));
        termsim::CTerminal& taker = makeTerminal(strId, nHost + 1);
        EXPECT_EQ(taker.registerOnline(), c.bTaken);
        if (!c.bTaken) {
            EXPECT_EQ(taker.refusedReason(), uint32_t(kResultBusy));
            EXPECT_TRUE(terminal.registerOnline());
        }
        nHost += 2;
    }
}

// Refused registrations are told to the host and logged as a warning once
// per address and device id, not once per try, and an address that keeps
// trying for an id held elsewhere is slowed as failed logins are: after
// three refusals its next tries wait, refused before its key is even asked
// for.
TEST_F(CUplinqFixture, RefusedRegistrationsAreToldOncePerAddressAndSlowed)
{
    onlineTerminal("DEV-LIVE", 50);
    std::chrono::steady_clock::time_point fourthTry;
    for (int nTry = 0; nTry < 4; ++nTry) {
        termsim::CTerminal& taker = makeTerminal("DEV-LIVE", 51);
        if (nTry == 3)
            fourthTry = std::chrono::steady_clock::now();
        EXPECT_FALSE(taker.registerOnline()) << nTry;
        EXPECT_EQ(taker.refusedReason(), uint32_t(kResultBusy)) << nTry;
    }
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE).size(), 1u);
    // The fifth try comes within the wait the fourth refusal gave, unless a
    // loaded machine took longer than that wait for the two tries.
    const size_t nAsked = m_host.eventsOf(NET_UCMS_DEV_AUTH).size();
    termsim::CTerminal& waiting = makeTerminal("DEV-LIVE", 51);
    EXPECT_FALSE(waiting.registerOnline());
    EXPECT_EQ(waiting.refusedReason(), uint32_t(kResultBusy));
    if (std::chrono::steady_clock::now() - fourthTry <
        std::chrono::milliseconds(uplinqwire::CFailureThrottle::kFirstWaitMs)) {
        EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_AUTH).size(), nAsked);
    }
    // Another address is told of once on its own.
    termsim::CTerminal& other = makeTerminal("DEV-LIVE", 52);
    EXPECT_FALSE(other.registerOnline());
    const auto notices = m_host.eventsOf(NET_UCMS_DEV_ID_IN_USE);
    ASSERT_EQ(notices.size(), 2u);
    NET_UCMS_ID_IN_USE notice{};
    std::memcpy(&notice, notices[1].answer.data(), sizeof(notice));
    EXPECT_STREQ(notice.szRefusedAddress, "127.0.0.52");
}
