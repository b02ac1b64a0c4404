/*
 * Builds matching configurations for a loopback test: the library's settings are made first, and
 * each terminal takes its group and port from them so both sides meet.
 */
#include "LanTestSetup.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

namespace lanprobetest {

Lanprobe::SSettings testLanSettings(uint32_t nExchangeTimeoutMs)
{
    Lanprobe::SSettings settings;
    std::random_device random;
    // Each octet is 1 to 250: a draw of 250 gives 1, 499 gives 250.
    settings.strGroup = "239.255." + std::to_string(random() % 250 + 1) + "." + std::to_string(random() % 250 + 1);
    uplinqwire::CDatagramSocket probe;
    std::string strError;
    // Port 0 lets the system choose, so the number is read back before the socket closes and frees
    // it.
    EXPECT_TRUE(probe.open("0.0.0.0", 0, false, strError)) << strError;
    settings.nPort = probe.local().nPort;
    probe.close();
    settings.interfaces = {"127.0.0.1"};
    settings.nSpreadMs = 100;
    settings.nRepeatGapMs = 300;
    settings.nRetryMs = 300;
    settings.nExchangeTimeoutMs = nExchangeTimeoutMs;
    return settings;
}

termsim::SLanTerminalConfig lanTerminalConfig(const Lanprobe::SSettings& settings, int nHost)
{
    termsim::SLanTerminalConfig config;
    config.strName = "LAN" + std::to_string(nHost);
    config.strIp = "127.0.0." + std::to_string(nHost);
    config.strGroup = settings.strGroup;
    config.nGroupPort = settings.nPort;
    config.strSerial = "SN" + std::to_string(nHost);
    char szMac[24];
    // Hexadecimal, unlike the address and serial: host 10 ends in 0A here.
    std::snprintf(szMac, sizeof(szMac), "02-4C-00-00-00-%02X", nHost);
    config.strMac = szMac;
    config.strPassword = "Manager#" + std::to_string(nHost);
    return config;
}

size_t keyOffersReceived(termsim::CLanTerminal& terminal)
{
    size_t nOffers = 0;
    for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
        uplinqwire::SFrame frame;
        // The frame's type counts only after a successful decode; other received datagrams are
        // passed over.
        if (!datagram.bSent && uplinqwire::decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
            frame.eType == uplinqwire::EFrameType::KeyOffer)
            ++nOffers;
    }
    return nOffers;
}

} // namespace lanprobetest
