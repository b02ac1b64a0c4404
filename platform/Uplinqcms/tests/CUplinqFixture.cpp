/*
 * Starts both SDK listeners on loopback around each test and creates terminals or raw frame links
 * that register against them. The registration listener opens first, then the alarm listener,
 * whose port is handed to the host so that its registration answers can name it. Terminals copy
 * the current ports when they are made, so they must be made after the listeners are up. The
 * raw-link helpers all go through tryRegister, which walks the handshake frame by frame and
 * reduces the outcome to one result code.
 */
#include "CUplinqFixture.h"
#include <Uplinqwire/CNoticeBudget.h>
#include <Uplinqwire/Messages.h>

#include <cstring>

void CUplinqFixture::SetUp()
{
    ASSERT_TRUE(NET_UCMS_Init());
    ASSERT_TRUE(NET_UALARM_Init());
    // A fatal assertion inside a helper returns only from that helper; this wrapper makes SetUp
    // stop as well.
    ASSERT_NO_FATAL_FAILURE(relistenWithIdGrace(0));
    NET_UALARM_LISTEN_PARAM alarm{};
    std::strcpy(alarm.szIP, "127.0.0.1");
    alarm.fnAlarmCallback = &CUplinqHost::alarm;
    alarm.pUserData = &m_host;
    alarm.byAuthKind = NET_UALARM_AUTH_SESSION_KEY;
    m_nAlarmHandle = NET_UALARM_StartListen(&alarm);
    ASSERT_GE(m_nAlarmHandle, 0);
    m_nAlarmPort = NET_UALARM_GetListenPort(m_nAlarmHandle);
    ASSERT_NE(m_nAlarmPort, 0);
    // Until this runs the host's answers name its default port 56660, so it has to come before any
    // terminal registers.
    m_host.setAlarmPort(m_nAlarmPort);
}

void CUplinqFixture::TearDown()
{
    // Terminals go first, while the listeners they are connected to still run. Both SDKs hold a
    // pointer to m_host, so they are shut down here, before the fixture's members are destroyed.
    m_vecTerminals.clear();
    EXPECT_TRUE(NET_UCMS_StopListen(m_nCmsHandle));
    EXPECT_TRUE(NET_UALARM_StopListen(m_nAlarmHandle));
    EXPECT_TRUE(NET_UCMS_Fini());
    EXPECT_TRUE(NET_UALARM_Fini());
}

termsim::CTerminal& CUplinqFixture::makeTerminal(const std::string& strDeviceId, int nHost, const std::string& strKey,
                                                 bool bKnown)
{
    // With bKnown false the host answers with its general code, so registration can succeed only
    // if strKey equals that code.
    if (bKnown)
        m_host.setKey(strDeviceId, strKey);
    termsim::STerminalConfig config;
    config.strDeviceId = strDeviceId;
    config.strKey = strKey;
    config.strLocalIp = "127.0.0." + std::to_string(nHost);
    config.strServerIp = "127.0.0.1";
    config.nCmsPort = m_nCmsPort;
    config.nAlarmPort = m_nAlarmPort;
    config.strSerial = "SN" + std::to_string(100000 + nHost);
    // The cast keeps the low byte: host 30 starts at 30 * 16 + 1 = 481, stored as 0xE1. Keys
    // therefore repeat every 16 hosts (100 and 116 both start at 0x41), so use closer numbers
    // where keys must differ.
    for (size_t i = 0; i < config.sessionKey.size(); ++i)
        config.sessionKey[i] = static_cast<uint8_t>(nHost * 16 + i + 1);
    m_vecTerminals.push_back(std::make_unique<termsim::CTerminal>(config));
    return *m_vecTerminals.back();
}

// Uses EXPECT because ASSERT needs a function returning void; a failure is recorded, but the
// terminal is still returned and the test runs on.
termsim::CTerminal& CUplinqFixture::onlineTerminal(const std::string& strDeviceId, int nHost)
{
    termsim::CTerminal& terminal = makeTerminal(strDeviceId, nHost);
    EXPECT_TRUE(terminal.registerOnline());
    EXPECT_TRUE(terminal.sendSessionKey());
    return terminal;
}

void CUplinqFixture::relistenWithIdGrace(uint32_t nIdGraceMs)
{
    // The handle is -1 on the call from SetUp, when there is nothing to stop yet.
    if (m_nCmsHandle >= 0) {
        ASSERT_TRUE(NET_UCMS_StopListen(m_nCmsHandle));
    }
    NET_UCMS_LISTEN_PARAM cms{};
    std::strcpy(cms.szIP, "127.0.0.1");
    cms.fnDeviceEvent = &CUplinqHost::deviceEvent;
    cms.pUserData = &m_host;
    cms.dwIdGraceMs = nIdGraceMs;
    m_nCmsHandle = NET_UCMS_StartListen(&cms);
    ASSERT_GE(m_nCmsHandle, 0);
    m_nCmsPort = NET_UCMS_GetListenPort(m_nCmsHandle);
    ASSERT_NE(m_nCmsPort, 0);
}

long CUplinqFixture::loginIdOf(termsim::CTerminal& terminal)
{
    return static_cast<long>(terminal.registrationAnswer().dwLoginID);
}

void CUplinqFixture::registerByHand(const std::string& strLocalIp, const std::string& strDeviceId,
                                    const std::string& strKey, std::unique_ptr<uplinqwire::CFrameLink>& link)
{
    m_host.setKey(strDeviceId, strKey);
    ASSERT_EQ(tryRegister(strLocalIp, strDeviceId, strKey, link), uint32_t(uplinqwire::kResultOk));
}

uint32_t CUplinqFixture::tryRegister(const std::string& strLocalIp, const std::string& strDeviceId,
                                     const std::string& strKey, std::unique_ptr<uplinqwire::CFrameLink>& link)
{
    using namespace uplinqwire;
    std::string strError;
    link = CFrameLink::connectTo(strLocalIp, "127.0.0.1", m_nCmsPort, 5000, strError);
    if (!link)
        return kNoAnswer;
    SHello hello;
    hello.reg.dwSize = sizeof(hello.reg);
    // An id longer than the field is cut here. The proof below is computed over this field and not
    // over strDeviceId, so it matches the id actually sent.
    std::strncpy(hello.reg.szDeviceID, strDeviceId.c_str(), sizeof(hello.reg.szDeviceID) - 1);
    hello.clientNonce = makeNonce();
    SFrame frame;
    uint32_t nReason = kNoAnswer;
    if (!link->send(EFrameType::Hello, 1, encodeHello(hello)) || link->receive(frame, 15000) != ERecv::Ok)
        return kNoAnswer;
    Nonce serverNonce{};
    // A refusal may come in place of the challenge, before any proof is sent; its payload is the
    // reason code.
    if (frame.eType == EFrameType::Refused)
        return decodeU32(frame.payload, nReason) ? nReason : kNoAnswer;
    if (!decodeNonce(frame.payload, serverNonce))
        return kNoAnswer;
    SAuthReply reply;
    reply.proof = registrationProof(strKey, hello.reg.szDeviceID, hello.clientNonce, serverNonce);
    if (!link->send(EFrameType::Auth, 2, encodeAuthReply(reply)) || link->receive(frame, 15000) != ERecv::Ok)
        return kNoAnswer;
    if (frame.eType == EFrameType::Refused)
        return decodeU32(frame.payload, nReason) ? nReason : kNoAnswer;
    return frame.eType == EFrameType::Registered ? uint32_t(kResultOk) : kNoAnswer;
}

void CUplinqFixture::spendFromManyAddresses(const std::string& strDeviceId, int nNet, const std::string& strKey)
{
    // Each link is local to its pass and is dropped before the next address tries. The loop runs
    // kNotices + 2 times, as kKeptIdNotices is 1, and a missing answer fails the check just as an
    // accepted registration would.
    for (uint32_t nHost = 1; nHost <= kKeptIdNotices + uplinqwire::CNoticeBudget::kNotices + 1; ++nHost) {
        std::unique_ptr<uplinqwire::CFrameLink> link;
        EXPECT_EQ(tryRegister("127.0." + std::to_string(nNet) + "." + std::to_string(nHost), strDeviceId, strKey, link),
                  uint32_t(uplinqwire::kResultBusy));
    }
}
