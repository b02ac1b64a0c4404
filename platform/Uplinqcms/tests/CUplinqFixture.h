// Both SDKs listening on 127.0.0.1 (ports picked by the system) with a
// CUplinqHost behind them, and simulated terminals made on demand.
#pragma once

#include "CUplinqHost.h"

#include <CTerminal.h>
#include <Uplinqwire/CFrameLink.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class CUplinqFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A terminal on 127.0.0.<nHost> whose key the host knows (unless bKnown is false).
    termsim::CTerminal& makeTerminal(const std::string& strDeviceId, int nHost, const std::string& strKey = "key-1",
                                     bool bKnown = true);
    // Makes, registers and hands over the session key; fails the test otherwise.
    termsim::CTerminal& onlineTerminal(const std::string& strDeviceId, int nHost);
    // Registers a device by hand on a raw frame link from strLocalIp with the
    // given key (the host is told the key); link is the registered link.
    void registerByHand(const std::string& strLocalIp, const std::string& strDeviceId, const std::string& strKey,
                        std::unique_ptr<uplinqwire::CFrameLink>& link);
    // One registration on a fresh raw link from strLocalIp proving strKey (the
    // host is not told it): kResultOk with link the registered link, the
    // reason the SDK refused it with, or kNoAnswer.
    static constexpr uint32_t kNoAnswer = 0xFFFFFFFFu;
    // The notices one live link's conflicts may make in a minute.
    static constexpr uint32_t kLiveLinkNotices = 4;
    // The notices of second parties at one live link's own address in a minute.
    static constexpr uint32_t kSecondPartyNotices = 1;
    // The notices a kept id's refusals make outside the budget, each time it is kept.
    static constexpr uint32_t kKeptIdNotices = 1;
    uint32_t tryRegister(const std::string& strLocalIp, const std::string& strDeviceId, const std::string& strKey,
                         std::unique_ptr<uplinqwire::CFrameLink>& link);
    long loginIdOf(termsim::CTerminal& terminal);
    // Refused registrations as strDeviceId from one more address than a kept
    // id's own notice and the notice budget hold (127.0.<nNet>.1 and on),
    // each expected refused.
    void spendFromManyAddresses(const std::string& strDeviceId, int nNet, const std::string& strKey);
    // Listens for registrations again (terminals made after it use the new
    // port) with the grace time given: how long the id of a link that ended
    // stays kept for its address (0: the link's heartbeat window).
    void relistenWithIdGrace(uint32_t nIdGraceMs);

    CUplinqHost m_host;
    long m_nCmsHandle = -1;
    long m_nAlarmHandle = -1;
    uint16_t m_nCmsPort = 0;
    uint16_t m_nAlarmPort = 0;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_vecTerminals;
};
