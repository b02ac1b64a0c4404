// The fixture of the attacks on the MAC rule: a test LAN with terminals
// and neighbours, the library started on a known terminals' file, and the
// moves the attacks share (say a hello, fence, change by MAC, restart on
// the file). Runs on the test's thread; waits for states, never for time.
#pragma once

#include "CLanFixture.h"
#include "CSpoofer.h"

#include <Uplinqwire/Discovery.h>

#include <WaitUntil.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace macrule {

using namespace lanprobetest;
using namespace uplinqwire;

const char* const kOwnerPassword = "Owner#MacRule1";
const char* const kTerminalMac = "02-4C-00-00-00-02"; // what the terminal on 127.0.0.2 says
const char* const kOtherMac = "02-4C-00-00-AA-02";

inline std::string lowerCase(std::string strText)
{
    std::transform(strText.begin(), strText.end(), strText.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strText;
}

inline std::string withColons(std::string strText)
{
    std::replace(strText.begin(), strText.end(), '-', ':');
    return strText;
}

// The outcome of one change by MAC: the call's result, and who got a datagram of it.
struct SOutcome
{
    int nOk = 0;
    uint32_t nError = 0;
    std::string text() const { return nOk == 1 ? std::string("success") : "error " + std::to_string(nError); }
};

class MacRuleAttackTest : public CLanFixture
{
protected:
    void SetUp() override
    {
        CLanFixture::SetUp();
        if (!insideNamespace())
            return;
        m_settings.nRepeats = 0; // only the test's inquiries: a silent terminal stays silent
        m_settings.strKnownFile = logFolder() + "/known.txt";
        Lanprobe::setSettings(m_settings);
        std::string strError;
        ASSERT_TRUE(m_fenceSocket.open("127.0.4.201", 0, false, strError)) << strError;
    }

    // A terminal on 127.0.0.<nHost> saying strMac; factory-new unless bActivated
    // (then its manager password is kOwnerPassword). nPort 0: any exchange port.
    termsim::CLanTerminal& terminal(int nHost, const std::string& strMac, bool bActivated = false, uint16_t nPort = 0)
    {
        return addTerminal(nHost, [&](termsim::SLanTerminalConfig& config) {
            config.strMac = strMac;
            config.bActivated = bActivated;
            config.strPassword = bActivated ? kOwnerPassword : "";
            config.nExchangePort = nPort;
        });
    }

    // The same terminal back at its address and port, saying strMac.
    termsim::CLanTerminal& bringBack(const termsim::SLanTerminalConfig& config, const std::string& strMac)
    {
        return addTerminal(0, [&](termsim::SLanTerminalConfig& adjusted) {
            adjusted = config;
            adjusted.strMac = strMac;
        });
    }

    static termsim::SLanTerminalConfig stopTerminal(termsim::CLanTerminal& target)
    {
        termsim::SLanTerminalConfig config = target.state();
        config.nExchangePort = target.exchangePort();
        target.stop();
        return config;
    }

    // The terminal falls silent and the list is cleared: whatever it sent
    // before its thread ended reached the library before the clear-up.
    void silence(termsim::CLanTerminal& target)
    {
        stopTerminal(target);
        ASSERT_NO_FATAL_FAILURE(fence());
        ASSERT_EQ(1, Lanprobe_Clearup());
    }

    void startAndListen()
    {
        CDatagramSocket listener;
        ASSERT_NO_FATAL_FAILURE(listenToInquiries(listener));
        ASSERT_TRUE(start());
        Bytes data;
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            Lanprobe_SendInquiry();
            return listener.receive(data, m_library, 200);
        }));
    }

    // Stops the library and starts it on a copy of its file in a folder of
    // its own: a start on another folder's file begins the book anew from it.
    void restartFromFile()
    {
        ASSERT_EQ(1, Lanprobe_Stop());
        const std::string strFolder = logFolder() + "/start" + std::to_string(++m_nStarts);
        std::filesystem::create_directory(strFolder);
        std::filesystem::copy_file(m_settings.strKnownFile, strFolder + "/known.txt");
        startOnFile(strFolder + "/known.txt");
    }

    void startOnFile(const std::string& strPath)
    {
        m_settings.strKnownFile = strPath;
        Lanprobe::setSettings(m_settings);
        forgetCallbacks();
        ASSERT_NO_FATAL_FAILURE(startAndListen());
    }

    static LANPROBE_ACTIVATION_CHECK check(const std::string& strSerial)
    {
        LANPROBE_ACTIVATION_CHECK result{};
        Lanprobe_CheckActivation(strSerial.c_str(), &result);
        return result;
    }

    static bool isKnown(const std::string& strSerial)
    {
        return (check(strSerial).dwReasons & LANPROBE_CONFIRM_KNOWN) != 0;
    }

    static SEndpoint endpointOf(termsim::CLanTerminal& target)
    {
        SEndpoint endpoint;
        parseIpv4(target.state().strIp, endpoint.nAddress);
        endpoint.nPort = target.exchangePort();
        return endpoint;
    }

    static bool listed(const std::string& strSerial, const SEndpoint& endpoint)
    {
        LANPROBE_ACTIVATION_CHECK result{};
        if (Lanprobe_CheckActivation(strSerial.c_str(), &result) != 1)
            return false;
        const uint32_t nListed = std::min<uint32_t>(result.dwClaimants, LANPROBE_MAX_CLAIMANTS);
        return std::any_of(result.claimants, result.claimants + nListed, [&](const LANPROBE_ENDPOINT& e) {
            return e.wPort == endpoint.nPort && endpoint.ip() == e.szIPv4;
        });
    }

    // Inquires until the terminal answered and is a claimant of its serial.
    static bool hear(termsim::CLanTerminal& target)
    {
        const std::string strSerial = target.state().strSerial;
        const SEndpoint endpoint = endpointOf(target);
        return waitInquiring([&] { return listed(strSerial, endpoint); });
    }

    void activate(termsim::CLanTerminal& target)
    {
        ASSERT_TRUE(hear(target)) << target.state().strSerial << " never answered";
        ASSERT_EQ(1, Lanprobe_ActivateDevice(target.state().strSerial.c_str(), kOwnerPassword))
            << Lanprobe_GetLastError();
    }

    CSpoofer& neighbour(const std::string& strIp, uint16_t nPort = 0)
    {
        m_neighbours.push_back(std::make_unique<CSpoofer>());
        std::string strError;
        EXPECT_TRUE(m_neighbours.back()->start(strIp, strError, nPort)) << strError;
        return *m_neighbours.back();
    }

    // The neighbour says hello for the serial with the MAC; returns once the library took it.
    void say(CSpoofer& from, const std::string& strSerial, const std::string& strMac)
    {
        from.announce(m_library, presenceOf(strSerial, strMac, true, from.local().ip()));
        ASSERT_NO_FATAL_FAILURE(fence());
    }

    // Waits until the library took everything sent before: a new serial
    // sent after it is heard (every sender's datagrams reach the library's
    // one socket over loopback before a later one of the fence).
    void fence()
    {
        const std::string strSerial = "MACFENCE" + std::to_string(++m_nFences);
        m_fenceSocket.sendTo(
            m_library,
            encodeFrame(EFrameType::Presence, 0,
                        encodePresence(presenceOf(strSerial, "02-4C-00-00-FE-FD", true, "127.0.4.201"))));
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            LANPROBE_ACTIVATION_CHECK result;
            return Lanprobe_CheckActivation(strSerial.c_str(), &result) == 1;
        })) << "the library did not take "
            << strSerial;
    }

    // A change by MAC that keeps the address strIp.
    static SOutcome modify(const std::string& strMac, const std::string& strIp = "127.0.0.2",
                           const char* szPassword = kOwnerPassword)
    {
        LANPROBE_NET_PARAM param{};
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", strIp.c_str());
        std::strcpy(param.szMask, "255.0.0.0");
        std::strcpy(param.szGateway, "127.0.0.1");
        param.wPort = 8000;
        LANPROBE_NET_RESULT result{};
        SOutcome outcome;
        outcome.nOk = Lanprobe_ModifyDeviceNetParam_V40(strMac.c_str(), szPassword, &param, &result, sizeof result);
        outcome.nError = outcome.nOk == 1 ? 0 : Lanprobe_GetLastError();
        return outcome;
    }

    // KeyOffers the terminal received: the exchanges begun with it.
    static size_t keyOffers(termsim::CLanTerminal& target)
    {
        size_t nOffers = 0;
        for (const termsim::SLanDatagram& datagram : target.rawLog()) {
            SFrame frame;
            if (!datagram.bSent && decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
                frame.eType == EFrameType::KeyOffer)
                ++nOffers;
        }
        return nOffers;
    }

    // Exchanges begun with any neighbour so far (a late repeat of an earlier datagram begins none).
    size_t neighbourExchanges() const
    {
        size_t nExchanges = 0;
        for (const auto& pNeighbour : m_neighbours)
            nExchanges += pNeighbour->exchanges();
        return nExchanges;
    }

    // Who got which exchange: every neighbour's datagrams, for a failure's message.
    std::string reached() const
    {
        std::string strText;
        for (const auto& pNeighbour : m_neighbours)
            strText += pNeighbour->local().text() + " got " + std::to_string(pNeighbour->received()) + " datagrams (" +
                std::to_string(pNeighbour->proofs().size()) + " client proofs); ";
        return strText;
    }

    std::string fileText() const
    {
        std::ifstream file(m_settings.strKnownFile);
        std::stringstream content;
        content << file.rdbuf();
        return content.str();
    }

    // The file's line of the serial, or "".
    std::string fileLine(const std::string& strSerial) const
    {
        std::istringstream lines(fileText());
        for (std::string strLine; std::getline(lines, strLine);)
            if (strLine.rfind(strSerial + " ", 0) == 0)
                return strLine;
        return std::string();
    }

    // A port free on the address at the moment.
    static uint16_t freePort(const std::string& strIp)
    {
        CDatagramSocket probe;
        std::string strError;
        EXPECT_TRUE(probe.open(strIp, 0, false, strError)) << strError;
        return probe.local().nPort;
    }

    SEndpoint m_library;
    CDatagramSocket m_fenceSocket;
    std::vector<std::unique_ptr<CSpoofer>> m_neighbours;
    int m_nFences = 0;
    int m_nStarts = 0;
};

} // namespace macrule
