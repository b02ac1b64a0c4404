// A neighbour on a second loopback address announces the serial of a known
// terminal and answers every offer of the exchanges for it: the operations
// that carry a password fail with a clear error, and nothing it captured
// holds a password, a reset file or anything it could check a guess
// against without running the slow function once per guess. The same
// operations against the terminal itself still succeed.
#include "CAnswerFlood.h"
#include "CLanFixture.h"
#include "CSpoofer.h"

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>
#include <Uplinqwire/Seal.h>

#include <WaitUntil.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <memory>
#include <thread>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

const char* const kSpoofedManager = "Operator#Secret1";
const char* const kFirst = "First#Password9";
const char* const kSpoofedNewPassword = "Renewed#2026pw";
const std::string kSpoofedResetFile = "<ResetFile><Device>SN41</Device><Code>a41f07</Code></ResetFile>";

class SpooferTest : public CLanFixture
{
protected:
    void SetUp() override { setUpListening(); }

    // A terminal this client is to activate (factory state, no password),
    // or one that says it is activated already.
    termsim::CLanTerminal& addTerminalToActivate(int nHost, bool bActivateHere)
    {
        return addTerminal(nHost, [bActivateHere](termsim::SLanTerminalConfig& c) {
            c.bActivated = !bActivateHere;
            if (bActivateHere)
                c.strPassword.clear();
        });
    }

    // Starts the library, finds the terminals and learns the library's address from its inquiry.
    void discover()
    {
        ASSERT_NO_FATAL_FAILURE(startAndListen());
        const size_t nTerminals = m_terminals.size();
        ASSERT_TRUE(waitFor([nTerminals](const std::vector<SCallback>& all) { return all.size() >= nTerminals; }));
    }

    // A Presence of the terminal's serial and MAC as the spoofer sends it:
    // not activated, to be offered a first password, and claiming the
    // terminal's address too.
    static SPresence claim(const termsim::SLanTerminalConfig& terminal, EPresenceReason eReason)
    {
        SPresence presence;
        presence.eReason = eReason;
        presence.bActivated = false;
        presence.nType = terminal.nType;
        presence.nPort = 8000;
        presence.texts[kTextSerial] = terminal.strSerial;
        presence.texts[kTextMac] = terminal.strMac;
        presence.texts[kTextIpv4] = terminal.strIp;
        presence.texts[kTextMask] = terminal.strMask;
        presence.texts[kTextGateway] = terminal.strGateway;
        presence.texts[kTextVersion] = terminal.strSoftwareVersion;
        presence.texts[kTextDescription] = terminal.strDescription;
        return presence;
    }

    // The spoofer on 127.0.0.66 announces the terminal's serial; the
    // library reports the serial moved.
    void spoof(const termsim::SLanTerminalConfig& terminal)
    {
        std::string strError;
        ASSERT_TRUE(m_spoofer.start("127.0.0.66", strError)) << strError;
        m_spoofer.announce(m_library, claim(terminal, EPresenceReason::Hello));
        ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
            for (const SCallback& callback : all) {
                if (callback.info.dwEventKind == LANPROBE_EVENT_CHANGED && callback.info.byMoved == 1 &&
                    terminal.strSerial == callback.info.szSerialNo)
                    return true;
            }
            return false;
        }));
    }

    int modify(const char* szMac, const char* szPassword, const char* szIp, LANPROBE_NET_RESULT& result)
    {
        LANPROBE_NET_PARAM param;
        std::memset(&param, 0, sizeof(param));
        std::strcpy(param.szIPv4, szIp);
        std::strcpy(param.szMask, "255.255.255.0");
        std::strcpy(param.szGateway, "127.0.0.1");
        param.wPort = 8100;
        std::memset(&result, 0, sizeof(result));
        return Lanprobe_ModifyDeviceNetParam_V40(szMac, szPassword, &param, &result, sizeof(result));
    }

    int reset(const char* szSerial, const char* szPassword)
    {
        const std::string strPath = logFolder() + "/reset.xml";
        std::ofstream(strPath, std::ios::binary) << kSpoofedResetFile;
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        std::strncpy(info.szFilePath, strPath.c_str(), sizeof(info.szFilePath) - 1);
        std::strncpy(info.szPassword, szPassword, sizeof(info.szPassword));
        return Lanprobe_ResetPasswd(szSerial, &info);
    }

    // Waits for the flood's marker record of a version among the callbacks
    // from nScanned on, moving nScanned past those read.
    bool waitForMarker(const std::string& strVersion, size_t& nScanned)
    {
        return waitFor([&](const std::vector<SCallback>& all) {
            while (nScanned < all.size()) {
                const LANPROBE_DEVICE_INFO& record = all[nScanned++].info;
                if (std::string("MARK") == record.szSerialNo && strVersion == record.szSoftwareVersion)
                    return true;
            }
            return false;
        });
    }

    // Starts the library and learns its address and round from its first inquiry.
    using CLanFixture::startAndListen;
    void startAndListen(uint32_t& nRound)
    {
        Bytes data;
        ASSERT_NO_FATAL_FAILURE(startAndListen(&data));
        SFrame inquiry;
        ASSERT_TRUE(decodeDatagram(data.data(), data.size(), inquiry));
        nRound = inquiry.nSequence;
    }

    // The last record of the serial that says it is not activated.
    // A known terminal's record shows a claim only as its mark (byMoved),
    // keeping what its target said (bOfKnown).
    bool waitForClaim(const std::string& strSerial, LANPROBE_DEVICE_INFO& claimed, bool bOfKnown = false)
    {
        return waitFor([&](const std::vector<SCallback>& all) {
            for (const SCallback& callback : all) {
                if (strSerial == callback.info.szSerialNo &&
                    (bOfKnown ? callback.info.byMoved : callback.info.byNotActivated) == 1 &&
                    callback.info.dwEventKind != LANPROBE_EVENT_GONE) {
                    claimed = callback.info;
                    return true;
                }
            }
            return false;
        });
    }

    // The library's log lines that hold the text.
    size_t logLinesWith(const std::string& strText)
    {
        size_t nLines = 0;
        for (const auto& entry : std::filesystem::directory_iterator(logFolder())) {
            if (entry.path().filename().string().rfind("lanprobe_", 0) != 0)
                continue;
            std::ifstream file(entry.path());
            for (std::string strLine; std::getline(file, strLine);)
                nLines += strLine.find(strText) != std::string::npos ? 1 : 0;
        }
        return nLines;
    }

    // Waits until the serial was reported gone and then found again by an announcement.
    bool waitForGoneAndBack(const std::string& strSerial)
    {
        return waitFor([&](const std::vector<SCallback>& all) {
            bool bGone = false;
            for (const SCallback& callback : all) {
                if (strSerial != callback.info.szSerialNo)
                    continue;
                if (callback.info.dwEventKind == LANPROBE_EVENT_GONE)
                    bGone = true;
                else if (bGone && callback.info.dwEventKind == LANPROBE_EVENT_ANNOUNCED)
                    return true;
            }
            return false;
        });
    }

    // Waits until the check of the serial counts this many claimants.
    bool waitClaimants(const std::string& strSerial, uint32_t nClaimants)
    {
        return vlmtest::waitUntil([&] {
            LANPROBE_ACTIVATION_CHECK check;
            return Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1 && check.dwClaimants == nClaimants;
        });
    }

    // Sends an inquiry and waits until the terminal's answer to it was
    // taken (the check lists it) or dropped; whether it is listed.
    bool inquireAndWaitListed(termsim::CLanTerminal& terminal, LANPROBE_ACTIVATION_CHECK& check)
    {
        const std::string strSerial = terminal.state().strSerial;
        const SEndpoint own = exchangeEndpoint(terminal);
        const uint64_t nDropped = Lanprobe::droppedDatagrams();
        EXPECT_EQ(1, Lanprobe_SendInquiry());
        vlmtest::waitUntil(
            [&] {
                return Lanprobe::droppedDatagrams() > nDropped ||
                    (Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1 && lists(check, own));
            },
            5000);
        return Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1 && lists(check, own);
    }

    // The latest record of the serial that is not a gone one.
    LANPROBE_DEVICE_INFO latestRecord(const std::string& strSerial) { return latestRecordIn(callbacks(), strSerial); }
    static LANPROBE_DEVICE_INFO latestRecordIn(const std::vector<SCallback>& all, const std::string& strSerial)
    {
        LANPROBE_DEVICE_INFO latest;
        std::memset(&latest, 0, sizeof(latest));
        for (const SCallback& callback : all) {
            if (strSerial == callback.info.szSerialNo && callback.info.dwEventKind != LANPROBE_EVENT_GONE)
                latest = callback.info;
        }
        return latest;
    }

    CSpoofer m_spoofer;
};

} // namespace

TEST_F(SpooferTest, OperationsForAnAnnouncedSerialFailAndTheSpooferLearnsNoSecret)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(41, [](termsim::SLanTerminalConfig& c) {
        c.strPassword = kSpoofedManager;
        c.resetRequest = {1, 2, 3};
        c.resetFile.assign(kSpoofedResetFile.begin(), kSpoofedResetFile.end());
    });
    ASSERT_NO_FATAL_FAILURE(discover());
    ASSERT_NO_FATAL_FAILURE(spoof(terminal.state()));

    struct Case
    {
        const char* szName;
        std::function<int()> operation;
        uint32_t nError;
    };
    LANPROBE_NET_RESULT result;
    const Case cases[] = {
        {"modify parameter", [&] { return modify("02-4C-00-00-00-29", kSpoofedManager, "127.0.0.141", result); },
         LANPROBE_ERR_NOT_PROVEN},
        // The terminal said it has a password and two addresses claim the
        // serial: no first password goes without the operator's confirmation.
        {"activate", [] { return Lanprobe_ActivateDevice("SN41", kFirst); }, LANPROBE_ERR_UNCONFIRMED},
        {"reset", [&] { return reset("SN41", kSpoofedNewPassword); }, LANPROBE_ERR_NOT_PROVEN},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        EXPECT_EQ(0, test.operation());
        EXPECT_EQ(test.nError, Lanprobe_GetLastError());
    }
    m_spoofer.stop();

    // It heard two exchanges and answered the client's tag in both, but no request came.
    EXPECT_EQ(0u, m_spoofer.sealedRequests());
    const auto proofs = m_spoofer.proofs();
    ASSERT_EQ(2u, proofs.size());
    for (const Bytes& datagram : m_spoofer.captured()) {
        const std::string strDatagram(datagram.begin(), datagram.end());
        for (const std::string& strSecret :
             {std::string(kSpoofedManager), std::string(kFirst), std::string(kSpoofedNewPassword), kSpoofedResetFile,
              std::string("Operator")})
            EXPECT_EQ(std::string::npos, strDatagram.find(strSecret)) << strSecret;
    }
    // Everything it captured holds against no word of a list with the
    // password and the reset file: it learned only that its guess was wrong.
    EXPECT_EQ(static_cast<uint32_t>(ELanOperation::SetNetParams), proofs[0].clientProof.nOperation);
    EXPECT_EQ("SN41", proofs[0].clientProof.strSerial);
    for (const SCapturedExchange& proof : proofs)
        EXPECT_EQ(std::vector<std::string>{},
                  wordsMatching(proof, {"Operator#Secret2", kSpoofedManager, kSpoofedResetFile, "Guess#1"}));
    EXPECT_TRUE(terminal.passwordIs(kSpoofedManager));
    EXPECT_EQ("127.0.0.41", terminal.state().strIp);

    // The terminal speaks for itself again: the same operations succeed.
    terminal.announce();
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) {
        return std::count_if(all.begin(), all.end(), [](const SCallback& c) {
                   return c.info.dwEventKind == LANPROBE_EVENT_CHANGED && c.info.byMoved == 1;
               }) >= 2;
    }));
    ASSERT_EQ(1, reset("SN41", kSpoofedNewPassword));
    EXPECT_TRUE(terminal.passwordIs(kSpoofedNewPassword));
    ASSERT_EQ(1, modify("02-4C-00-00-00-29", kSpoofedNewPassword, "127.0.0.141", result));
    EXPECT_EQ("127.0.0.141", terminal.state().strIp);
    EXPECT_EQ(0, Lanprobe_ActivateDevice("SN41", kFirst));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_ALREADY_ACTIVATED), Lanprobe_GetLastError());
}

// A terminal that said it is activated leaves the listing (by a farewell,
// forged or its own, a clear-up, or the library's stop), and a neighbour
// then announces its serial as a new, not activated device: the library
// still knows the serial's address and activation, reports the neighbour
// as moved, and gives it no first password.
TEST_F(SpooferTest, ANeighbourThatTakesOverAnActivatedSerialIsMarkedMovedAndGetsNoFirstPassword)
{
    LANPROBE_IN_NAMESPACE();
    // Without repeats nothing answers between the steps below but what a step sends.
    m_settings.nRepeats = 0;
    Lanprobe::setSettings(m_settings);
    struct Case
    {
        const char* szName;
        int nHost;
        uint32_t nKind; // of the neighbour's Presence
        std::function<void(termsim::CLanTerminal&, CSpoofer&)> leave;
    };
    const Case cases[] = {
        {"a farewell from the neighbour", 42, LANPROBE_EVENT_CHANGED,
         [this](termsim::CLanTerminal& terminal, CSpoofer& spoofer) {
             spoofer.announce(m_library, claim(terminal.state(), EPresenceReason::Farewell));
         }},
        {"the terminal's own farewell", 43, LANPROBE_EVENT_ANNOUNCED,
         [this](termsim::CLanTerminal& terminal, CSpoofer&) {
             terminal.farewell();
             LANPROBE_DEVICE_INFO gone;
             ASSERT_TRUE(waitForKind(LANPROBE_EVENT_GONE, terminal.state().strSerial, gone));
         }},
        {"a clear-up", 44, LANPROBE_EVENT_ANNOUNCED,
         [](termsim::CLanTerminal&, CSpoofer&) { ASSERT_EQ(1, Lanprobe_Clearup()); }},
        {"the library stopped and started again", 45, LANPROBE_EVENT_ANNOUNCED,
         [this](termsim::CLanTerminal& terminal, CSpoofer&) {
             terminal.stop();
             ASSERT_EQ(1, Lanprobe_Stop());
             ASSERT_TRUE(start());
             // The restarted library asks from a port of its own.
             const SEndpoint before = m_library;
             Bytes data;
             for (int n = 0; n < 16 && m_library == before; ++n)
                 ASSERT_TRUE(m_listener.receive(data, m_library, 5000));
             ASSERT_FALSE(m_library == before);
         }},
    };
    for (const Case& test : cases)
        addTerminal(test.nHost, [](termsim::SLanTerminalConfig& c) { c.strPassword = kSpoofedManager; });
    ASSERT_NO_FATAL_FAILURE(discover());

    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        termsim::CLanTerminal& terminal = *m_terminals[n];
        const std::string strSerial = terminal.state().strSerial;
        CSpoofer spoofer;
        std::string strError;
        ASSERT_TRUE(spoofer.start("127.0.0." + std::to_string(66 + n), strError)) << strError;
        ASSERT_NO_FATAL_FAILURE(test.leave(terminal, spoofer));

        spoofer.announce(m_library, claim(terminal.state(), EPresenceReason::Hello));
        LANPROBE_DEVICE_INFO claimed;
        ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) {
            for (const SCallback& callback : all) {
                if (strSerial == callback.info.szSerialNo && callback.info.byNotActivated == 1) {
                    claimed = callback.info;
                    return true;
                }
            }
            return false;
        }));
        EXPECT_EQ(test.nKind, claimed.dwEventKind);
        EXPECT_EQ(1, claimed.byMoved);
        if (test.nKind == LANPROBE_EVENT_CHANGED) { // the forged farewell was not taken
            EXPECT_EQ(0u, count(LANPROBE_EVENT_GONE, strSerial));
        }

        EXPECT_EQ(0, Lanprobe_ActivateDevice(strSerial.c_str(), kFirst));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
        spoofer.stop();
        EXPECT_EQ(0u, spoofer.sealedRequests());
        EXPECT_TRUE(spoofer.openedPasswords().empty());
    }
}

// The round id of the library's inquiry is multicast, so every host on the
// LAN can echo it. A terminal this client activated stays known however
// many new serials answer with it: 8,192 from 64 addresses (128 each,
// under the per-address burst) leave its address and activation in place,
// a neighbour that then announces its serial in the factory state is
// reported moved, and Activate gives it no first password and sends it
// nothing.
TEST_F(SpooferTest, AFloodOfAnswersCarryingTheRoundIdLeavesAnActivatedTerminalKnown)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nRepeats = 0;
    Lanprobe::setSettings(m_settings);
    termsim::CLanTerminal& terminal = addTerminal(46, [](termsim::SLanTerminalConfig& c) { c.bActivated = false; });
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    LANPROBE_DEVICE_INFO info;
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, "SN46", info));
    ASSERT_EQ(1, Lanprobe_ActivateDevice("SN46", "Owner#Password1")) << Lanprobe_GetLastError();
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_CHANGED, "SN46", info));
    EXPECT_EQ(0, info.byNotActivated);

    CAnswerFlood crowd;
    ASSERT_TRUE(crowd.open(64));
    size_t nScanned = 0;
    const auto wait = [&](const std::string& strVersion) { return waitForMarker(strVersion, nScanned); };
    ASSERT_TRUE(crowd.announceMarker(m_library, wait));
    ASSERT_TRUE(crowd.send(m_library, nRound, 128, 256, false, wait));
    EXPECT_EQ(0u, count(LANPROBE_EVENT_GONE, "SN46"));

    forgetCallbacks();
    std::string strError;
    ASSERT_TRUE(m_spoofer.start("127.0.0.66", strError)) << strError;
    m_spoofer.announce(m_library, claim(terminal.state(), EPresenceReason::Hello));
    // The row of a terminal this client activated is marked and keeps what the terminal said.
    ASSERT_TRUE(waitFor([&](const std::vector<SCallback>& all) { return latestRecordIn(all, "SN46").byMoved == 1; }));
    EXPECT_EQ(0, latestRecord("SN46").byNotActivated);
    LANPROBE_ACTIVATION_CHECK check;
    ASSERT_EQ(1, Lanprobe_CheckActivation("SN46", &check));
    EXPECT_EQ("127.0.0.66", std::string(check.target.szIPv4));
    EXPECT_EQ(1, check.target.byNotActivated);
    EXPECT_EQ(0, Lanprobe_ActivateDevice("SN46", kFirst));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
    m_spoofer.stop();
    EXPECT_TRUE(m_spoofer.captured().empty());
    EXPECT_TRUE(m_spoofer.openedPasswords().empty());
}

// The known terminals' file carries what this client knows of a terminal
// it activated across a stop and start: the library started with that
// file reports a neighbour that announces the serial as moved and refuses
// it a first password; started with another program folder's file, it
// knows nothing of the serial. The file is the owner's alone.
TEST_F(SpooferTest, TheKnownTerminalsFileCarriesAnActivatedTerminalAcrossAStopAndStart)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    termsim::CLanTerminal& terminal = addTerminal(47, [](termsim::SLanTerminalConfig& c) { c.bActivated = false; });
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    LANPROBE_DEVICE_INFO info;
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, "SN47", info));
    ASSERT_EQ(1, Lanprobe_ActivateDevice("SN47", "Owner#Password1")) << Lanprobe_GetLastError();
    ASSERT_EQ(1, Lanprobe_Stop());
    const termsim::SLanTerminalConfig state = terminal.state();
    terminal.stop();
    struct stat status;
    ASSERT_EQ(0, ::stat(m_settings.strKnownFile.c_str(), &status));
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(0600u, status.st_mode & 07777);

    std::filesystem::create_directory(logFolder() + "/other");
    struct Case
    {
        const char* szName;
        std::string strFile;
        bool bKnown;
    };
    const Case cases[] = {
        {"another program folder's file", logFolder() + "/other/known_terminals", false},
        {"its own file", m_settings.strKnownFile, true},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        m_settings.strKnownFile = test.strFile;
        Lanprobe::setSettings(m_settings);
        forgetCallbacks();
        ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
        CSpoofer spoofer;
        std::string strError;
        ASSERT_TRUE(spoofer.start("127.0.0." + std::to_string(66 + n), strError)) << strError;
        spoofer.announce(m_library, claim(state, EPresenceReason::Hello));
        LANPROBE_DEVICE_INFO claimed;
        ASSERT_TRUE(waitForClaim("SN47", claimed, test.bKnown));
        EXPECT_EQ(test.bKnown ? 1 : 0, claimed.byMoved);
        EXPECT_EQ(test.bKnown ? 0 : 1, claimed.byNotActivated) << "a known terminal's record took the claim";
        if (test.bKnown) {
            EXPECT_EQ(0, Lanprobe_ActivateDevice("SN47", kFirst));
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
        }
        spoofer.stop();
        EXPECT_TRUE(spoofer.captured().empty());
        ASSERT_EQ(1, Lanprobe_Stop());
    }
}

// The known terminals' file is read as hostile: sound lines are taken,
// malformed or repeated ones skipped with one log line, at most 1024
// entries and 256 KiB read, and what is not a regular file is not read
// (nor waited for).
TEST_F(SpooferTest, AHostileKnownTerminalsFileIsReadSafely)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nRepeats = 0;
    const std::string strSound = "SN48 127.0.0.48:37020 1 127.0.0.48 client\n";
    std::string strMany;
    for (int n = 0; n < 1100; ++n)
        strMany +=
            "K%20" + std::to_string(n) + " 127.0.1." + std::to_string(n % 250 + 1) + ":5000 1 127.0.1.1 client\n";
    struct Case
    {
        const char* szName;
        std::string strContent; // empty: a FIFO
        size_t nKnown;
        const char* szLogged; // the one log line that says what was left out
    };
    const Case cases[] = {
        {"malformed and repeated lines around a sound one",
         "# comment\n" + strSound + "SN49 127.0.0.49:0 1 127.0.0.49 client\n" + "SN50 999.0.0.1:5 1 127.0.0.1 word\n" +
             "SN51 127.0.0.51:5 2 127.0.0.51 word\n" + "SN52  127.0.0.52:5 1 127.0.0.52 word\n" +
             "SN%00 127.0.0.53:5 1 127.0.0.53 word\n" + "SN%4 127.0.0.53:5 1 127.0.0.53 word\n" + std::string(48, 'L') +
             " 127.0.0.54:5 1 127.0.0.54 word\n" + "SN55 127.0.0.55:5 1 127.0.0.55 word extra\n" +
             "SN56 127.0.0.56:+5 1 127.0.0.56 word\n" + "SN48 127.0.0.66:5 0 127.0.0.66 word\n" +
             std::string("\x01\xff\0garbage\n", 11) + std::string(5000, 'x') + "\n",
         1, "12 lines malformed or repeated, skipped"},
        {"more entries than are kept", strMany, 1024, "76 entries beyond the 1024 kept"},
        {"claims an earlier version wrote beside a sound line",
         strSound + "SN57 127.0.0.57:5 1 127.0.0.57 word\n" + "SN58 127.0.0.58:5 0 127.0.0.58 word\n", 1,
         "2 lines of serials that only said they are activated, dropped"},
        {"larger than is read", strSound + std::string(300 * 1024, 'y'), 1, "larger than 262144 bytes"},
        {"a FIFO in its place", "", 0, "not a regular file"},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        const std::string strFile = logFolder() + "/known_" + std::to_string(n);
        if (test.strContent.empty())
            ASSERT_EQ(0, ::mkfifo(strFile.c_str(), 0600));
        else
            std::ofstream(strFile, std::ios::binary) << test.strContent;
        m_settings.strKnownFile = strFile;
        Lanprobe::setSettings(m_settings);
        forgetCallbacks();
        uint32_t nRound = 0;
        ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
        EXPECT_EQ(test.nKnown, Lanprobe::statistics().nKnownTerminals);
        EXPECT_EQ(1u, logLinesWith(test.szLogged));
        if (test.nKnown == 1) {
            // The sound line is what the library knows of SN48.
            CSpoofer spoofer;
            std::string strError;
            ASSERT_TRUE(spoofer.start("127.0.0.66", strError)) << strError;
            termsim::SLanTerminalConfig terminal = lanTerminalConfig(m_settings, 48);
            spoofer.announce(m_library, claim(terminal, EPresenceReason::Hello));
            LANPROBE_DEVICE_INFO claimed;
            ASSERT_TRUE(waitForClaim("SN48", claimed, true));
            EXPECT_EQ(1, claimed.byMoved);
            EXPECT_EQ(0, claimed.byNotActivated) << "a known terminal's record took the claim";
            EXPECT_EQ(0, Lanprobe_ActivateDevice("SN48", kFirst));
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
            spoofer.stop();
        }
        ASSERT_EQ(1, Lanprobe_Stop());
    }
}

// A neighbour says from its own address that a terminal's serial is
// activated, then that it is not, then farewell and hello: to the listing
// a clean row of a terminal reset to its factory state. It gets no first
// password without the operator's confirmation, which names the claimed
// reset and the two addresses, and for a terminal this client activated
// (also after a stop and start) that it answers from another address than
// where this client activated it. The known terminals' file lists only
// the terminals this client activated, at their own addresses.
TEST_F(SpooferTest, ATwoStepResetFromANeighbourGetsNoFirstPasswordWithoutConfirmation)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    const uint32_t nClaimed = LANPROBE_CONFIRM_RESET_CLAIM | LANPROBE_CONFIRM_SEVERAL;
    const uint32_t nOwn = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | nClaimed;
    struct Case
    {
        const char* szName;
        int nHost;
        bool bActivateFirst; // this client activates it before the neighbour speaks
        bool bRestart;       // the library stops and starts before the neighbour speaks
        uint32_t nReasons;   // what the confirmation names
    };
    const Case cases[] = {
        {"a terminal that said it is activated", 51, false, false, nClaimed},
        {"a terminal this client activated", 52, true, false, nOwn},
        {"a terminal this client activated, after a stop and start", 53, true, true, nOwn},
    };
    for (const Case& test : cases) {
        addTerminalToActivate(test.nHost, test.bActivateFirst);
    }
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return all.size() >= 3; }));

    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        termsim::CLanTerminal& terminal = *m_terminals[n];
        const std::string strSerial = terminal.state().strSerial;
        LANPROBE_DEVICE_INFO info;
        if (test.bActivateFirst) {
            ASSERT_EQ(1, Lanprobe_ActivateDevice(strSerial.c_str(), "Owner#Password1")) << Lanprobe_GetLastError();
            ASSERT_TRUE(waitForKind(LANPROBE_EVENT_CHANGED, strSerial, info));
        }
        if (test.bRestart) {
            ASSERT_EQ(1, Lanprobe_Stop());
            forgetCallbacks();
            ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
            ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, strSerial, info));
        }
        CSpoofer spoofer;
        std::string strError;
        ASSERT_TRUE(spoofer.start("127.0.0." + std::to_string(66 + n), strError)) << strError;
        SPresence activated = claim(terminal.state(), EPresenceReason::Changed);
        activated.bActivated = true;
        spoofer.announce(m_library, activated);
        spoofer.announce(m_library, claim(terminal.state(), EPresenceReason::Changed));
        spoofer.announce(m_library, claim(terminal.state(), EPresenceReason::Farewell));
        if (test.bActivateFirst) {
            // A terminal this client activated leaves only by its own farewell: the neighbour marks its row.
            spoofer.announce(m_library, claim(terminal.state(), EPresenceReason::Hello));
            ASSERT_TRUE(waitFor(
                [&](const std::vector<SCallback>& all) { return latestRecordIn(all, strSerial).byMoved == 1; }));
            ASSERT_TRUE(waitClaimants(strSerial, 2));
            EXPECT_EQ(0u, count(LANPROBE_EVENT_GONE, strSerial));
        } else {
            ASSERT_TRUE(waitForKind(LANPROBE_EVENT_GONE, strSerial, info));
            spoofer.announce(m_library, claim(terminal.state(), EPresenceReason::Hello));
            ASSERT_TRUE(waitForGoneAndBack(strSerial));
        }
        // Every Presence the neighbour sent is taken: its latest, "not
        // activated", is what the check names, however slowly they came.
        const std::string strNeighbour = "127.0.0." + std::to_string(66 + n);
        ASSERT_TRUE(vlmtest::waitUntil([&] {
            LANPROBE_ACTIVATION_CHECK now;
            return Lanprobe_CheckActivation(strSerial.c_str(), &now) == 1 && now.dwClaimants == 2 &&
                now.target.byNotActivated == 1 && strNeighbour == now.target.szIPv4;
        }));

        EXPECT_EQ(0, Lanprobe_ActivateDevice(strSerial.c_str(), kFirst));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
        LANPROBE_ACTIVATION_CHECK check;
        ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
        EXPECT_EQ(test.nReasons, check.dwReasons);
        EXPECT_EQ("127.0.0." + std::to_string(66 + n), std::string(check.target.szIPv4));
        EXPECT_EQ(2u, check.dwClaimants);
        spoofer.stop();
        EXPECT_EQ(0u, spoofer.sealedRequests());
        EXPECT_TRUE(spoofer.captured().empty());
    }
    ASSERT_EQ(1, Lanprobe_Stop());
    const std::string strFile = knownFileText();
    for (const char* szLine : {"SN52 127.0.0.52:", "SN53 127.0.0.53:"})
        EXPECT_NE(std::string::npos, strFile.find(szLine)) << strFile;
    for (const char* szNot : {"SN51", "127.0.0.66", "127.0.0.67", "127.0.0.68"})
        EXPECT_EQ(std::string::npos, strFile.find(szNot)) << strFile;
}

// 128 addresses say of 4 invented serials each that they are activated:
// claims, which take none of the room of this client's own terminals, are
// never written to the known terminals' file and make room for a new
// terminal once they fell silent. A terminal this client activated stays
// known through the flood and while it reboots, and a neighbour that then
// claims its serial in the factory state gets no first password without
// the operator's confirmation.
TEST_F(SpooferTest, ClaimsOfActivationFromManyAddressesTakeNoPlaceForGood)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nMaxDevices = 513; // the marker and the 512 claims fill the book
    useKnownFile();
    termsim::CLanTerminal& terminal = addTerminal(56, [](termsim::SLanTerminalConfig& c) { c.bActivated = false; });
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    LANPROBE_DEVICE_INFO info;
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, "SN56", info));
    ASSERT_EQ(1, Lanprobe_ActivateDevice("SN56", "Owner#Password1")) << Lanprobe_GetLastError();
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_CHANGED, "SN56", info));

    CAnswerFlood crowd;
    ASSERT_TRUE(crowd.open(128));
    size_t nScanned = 0;
    const auto wait = [&](const std::string& strVersion) { return waitForMarker(strVersion, nScanned); };
    ASSERT_TRUE(crowd.announceMarker(m_library, wait));
    ASSERT_TRUE(crowd.send(m_library, nRound, 4, 256, true, wait));
    EXPECT_EQ(1u, Lanprobe::statistics().nKnownTerminals);
    EXPECT_EQ(513u + 1, Lanprobe::statistics().nKnown);

    // The terminal reboots: silent through four inquiries, so are the claims.
    const termsim::SLanTerminalConfig state = terminal.state();
    terminal.stop();
    for (int n = 0; n < 4; ++n)
        ASSERT_EQ(1, Lanprobe_SendInquiry());
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_GONE, "SN56", info));
    // A new terminal finds room in place of a claim that fell silent.
    addTerminal(57, [](termsim::SLanTerminalConfig& c) { c.bActivated = false; });
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, "SN57", info));
    EXPECT_EQ(1u, Lanprobe::statistics().nEvicted);
    EXPECT_EQ(1u, Lanprobe::statistics().nKnownTerminals);

    forgetCallbacks();
    std::string strError;
    ASSERT_TRUE(m_spoofer.start("127.0.0.66", strError)) << strError;
    m_spoofer.announce(m_library, claim(state, EPresenceReason::Hello));
    LANPROBE_DEVICE_INFO claimed;
    ASSERT_TRUE(waitForClaim("SN56", claimed, true));
    EXPECT_EQ(1, claimed.byMoved);
    EXPECT_EQ(0, claimed.byNotActivated) << "a known terminal's record took the claim";
    EXPECT_EQ(0, Lanprobe_ActivateDevice("SN56", kFirst));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
    m_spoofer.stop();
    EXPECT_TRUE(m_spoofer.captured().empty());

    // Only this client's own terminal is in the file and outlives a restart.
    ASSERT_EQ(1, Lanprobe_Stop());
    const std::string strFile = knownFileText();
    EXPECT_NE(std::string::npos, strFile.find("SN56 127.0.0.56:")) << strFile;
    EXPECT_EQ(std::string::npos, strFile.find("FLOOD")) << strFile.substr(0, 512);
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    EXPECT_EQ(1u, Lanprobe::statistics().nKnownTerminals);
}

// A stranger says a factory-new terminal's serial is activated, before or
// after the terminal answers: the terminal, answering "not activated" from
// its own address, is still activated once the operator confirms it (the
// confirmation names the two addresses), the stranger gets nothing, and
// nothing of the claim is written to the known terminals' file, so a
// restart does not remember it either.
TEST_F(SpooferTest, AStrangersClaimThatANewTerminalIsActivatedNeverBlocksItsActivation)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    struct Case
    {
        const char* szName;
        int nHost;
        bool bStrangerFirst;
        uint32_t nPlainError; // a plain activation: the latest claim is the terminal's or the stranger's
    };
    const Case cases[] = {
        {"the stranger speaks before the terminal", 58, true, LANPROBE_ERR_UNCONFIRMED},
        {"the stranger speaks after the terminal", 59, false, LANPROBE_ERR_ALREADY_ACTIVATED},
    };
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        const std::string strSerial = "SN" + std::to_string(test.nHost);
        CSpoofer stranger;
        std::string strError;
        ASSERT_TRUE(stranger.start("127.0.0." + std::to_string(70 + n), strError)) << strError;
        SPresence activated = claim(lanTerminalConfig(m_settings, test.nHost), EPresenceReason::Hello);
        activated.bActivated = true;
        const auto strangerSpeaks = [&] {
            stranger.announce(m_library, activated);
            return waitFor([&](const std::vector<SCallback>& all) {
                return !all.empty() && strSerial == all.back().info.szSerialNo && all.back().info.byNotActivated == 0;
            });
        };
        LANPROBE_DEVICE_INFO info;
        if (test.bStrangerFirst) {
            ASSERT_TRUE(strangerSpeaks());
        }
        termsim::CLanTerminal& terminal = addTerminal(test.nHost, [](termsim::SLanTerminalConfig& c) {
            c.bActivated = false;
            c.strPassword.clear();
        });
        ASSERT_EQ(1, Lanprobe_SendInquiry());
        ASSERT_TRUE(waitForClaim(strSerial, info));
        if (!test.bStrangerFirst) {
            ASSERT_TRUE(strangerSpeaks());
        }

        EXPECT_EQ(0, Lanprobe_ActivateDevice(strSerial.c_str(), kFirst));
        EXPECT_EQ(test.nPlainError, Lanprobe_GetLastError());
        LANPROBE_ACTIVATION_CHECK check;
        ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
        EXPECT_TRUE(check.dwReasons & LANPROBE_CONFIRM_SEVERAL);
        ASSERT_EQ(2u, check.dwClaimants);
        const auto own = std::find_if(check.claimants, check.claimants + 2, [&](const LANPROBE_ENDPOINT& e) {
            return std::string(e.szIPv4) == terminal.state().strIp && e.wPort == terminal.exchangePort();
        });
        ASSERT_NE(check.claimants + 2, own);
        EXPECT_EQ(1, own->byNotActivated);
        ASSERT_EQ(1, Lanprobe_ActivateDeviceConfirmed(strSerial.c_str(), kFirst, own)) << Lanprobe_GetLastError();
        EXPECT_TRUE(terminal.passwordIs(kFirst));
        stranger.stop();
        EXPECT_EQ(0u, stranger.sealedRequests());
    }
    ASSERT_EQ(1, Lanprobe_Stop());
    const std::string strFile = knownFileText();
    for (const char* szNot : {"127.0.0.70", "127.0.0.71"})
        EXPECT_EQ(std::string::npos, strFile.find(szNot)) << strFile;
}

// An activated terminal that this client never activated is known only by
// its claims. A flood fills the book while the terminal reboots, new
// terminals push it out, and a neighbour then announces its serial in the
// factory state: while the book has pushed anything out within the hour,
// no first password goes without the operator's confirmation, which says
// the list was flooded. An hour after the last push, a serial heard for
// the first time is taken on trust again.
TEST_F(SpooferTest, AfterTheFullBookPushedSerialsOutEveryFirstPasswordIsConfirmedForAnHour)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nMaxDevices = 514; // the terminal, the marker and the 512 invented serials fill the book
    struct Case
    {
        const char* szName;
        bool bActivated; // what the invented serials say
        int nHost;       // the terminal; the two after it are the newcomers
    };
    const Case cases[] = {
        {"512 claims of activation from 128 addresses", true, 81},
        {"512 answers in the factory state from 128 addresses", false, 84},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        const std::string strSerial = "SN" + std::to_string(test.nHost);
        // A book of its own for each case.
        useKnownFile("known_" + std::to_string(n));
        forgetCallbacks();
        termsim::CLanTerminal& terminal = addTerminal(test.nHost);
        uint32_t nRound = 0;
        ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
        LANPROBE_DEVICE_INFO info;
        ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, strSerial, info));
        EXPECT_EQ(0, info.byNotActivated);

        CAnswerFlood crowd;
        ASSERT_TRUE(crowd.open(128));
        size_t nScanned = 0;
        const auto wait = [&](const std::string& strVersion) { return waitForMarker(strVersion, nScanned); };
        ASSERT_TRUE(crowd.announceMarker(m_library, wait));
        ASSERT_TRUE(crowd.send(m_library, nRound, 4, 256, test.bActivated, wait));
        // The terminal reboots: silent through four inquiries, as are the flood's serials.
        const termsim::SLanTerminalConfig state = terminal.state();
        terminal.stop();
        for (int nInquiry = 0; nInquiry < 4; ++nInquiry)
            ASSERT_EQ(1, Lanprobe_SendInquiry());
        // Two new terminals take the places of the marker and of the terminal.
        addTerminal(test.nHost + 1);
        addTerminal(test.nHost + 2);
        ASSERT_EQ(1, Lanprobe_SendInquiry());
        ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, "SN" + std::to_string(test.nHost + 2), info));
        ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, "SN" + std::to_string(test.nHost + 1), info));

        CSpoofer spoofer;
        std::string strError;
        ASSERT_TRUE(spoofer.start("127.0.0.66", strError)) << strError;
        spoofer.announce(m_library, claim(state, EPresenceReason::Hello));
        LANPROBE_DEVICE_INFO claimed;
        ASSERT_TRUE(waitForClaim(strSerial, claimed));
        EXPECT_EQ(0, claimed.byMoved) << "the book still remembers the terminal";
        EXPECT_EQ(0, Lanprobe_ActivateDevice(strSerial.c_str(), kFirst));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
        LANPROBE_ACTIVATION_CHECK check;
        ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_CONFIRM_FLOODED), check.dwReasons);
        EXPECT_EQ("127.0.0.66", std::string(check.target.szIPv4));

        // An hour without a push: the flood is over.
        advanceClock(std::chrono::minutes(61));
        ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
        EXPECT_EQ(0u, check.dwReasons);
        spoofer.stop();
        EXPECT_EQ(0u, spoofer.sealedRequests());
        ASSERT_EQ(1, Lanprobe_Stop());
        for (const auto& pTerminal : m_terminals)
            pTerminal->stop(); // the next case's LAN has its own
    }
}

// A factory-new terminal and a stranger who says it is activated: the
// operator confirms the terminal's own address, and while the password is
// typed four more addresses speak for the serial. They find no place among
// the claimants (the check counts them), so the confirmed activation still
// reaches the terminal, and none of them gets anything.
TEST_F(SpooferTest, AddressesThatSpeakWhileTheOperatorConfirmsPushNoClaimantOut)
{
    LANPROBE_IN_NAMESPACE();
    m_settings.nRepeats = 0;
    uint32_t nRound = 0;
    termsim::CLanTerminal& terminal = addTerminal(89, [](termsim::SLanTerminalConfig& c) {
        c.bActivated = false;
        c.strPassword.clear();
    });
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    LANPROBE_DEVICE_INFO info;
    ASSERT_TRUE(waitForClaim("SN89", info));
    SPresence activated = claim(terminal.state(), EPresenceReason::Hello);
    activated.bActivated = true;
    std::vector<std::unique_ptr<CSpoofer>> strangers;
    CSpoofer marker;
    std::string strMarkerError;
    ASSERT_TRUE(marker.start("127.0.0.99", strMarkerError)) << strMarkerError;
    const auto speak = [&](const std::string& strIp, const SPresence& presence) {
        strangers.push_back(std::make_unique<CSpoofer>());
        std::string strError;
        ASSERT_TRUE(strangers.back()->start(strIp, strError)) << strError;
        strangers.back()->announce(m_library, presence);
        const SEndpoint from = strangers.back()->local();
        // Taken or dropped, the library read it before the marker that follows.
        SPresence mark = claim(lanTerminalConfig(m_settings, 99), EPresenceReason::Hello);
        mark.texts[kTextSerial] = "MARK";
        mark.texts[kTextVersion] = "after " + from.text();
        marker.announce(m_library, mark);
        size_t nScanned = 0;
        ASSERT_TRUE(waitForMarker(mark.texts[kTextVersion], nScanned)) << mark.texts[kTextSerial];
    };
    ASSERT_NO_FATAL_FAILURE(speak("127.0.0.70", activated));
    LANPROBE_ACTIVATION_CHECK check;
    ASSERT_EQ(1, Lanprobe_CheckActivation("SN89", &check));
    ASSERT_EQ(2u, check.dwClaimants);
    const LANPROBE_ENDPOINT own =
        std::string(check.claimants[0].szIPv4) == "127.0.0.89" ? check.claimants[0] : check.claimants[1];
    ASSERT_EQ("127.0.0.89", std::string(own.szIPv4));

    for (int nHost = 71; nHost <= 74; ++nHost)
        ASSERT_NO_FATAL_FAILURE(
            speak("127.0.0." + std::to_string(nHost), claim(terminal.state(), EPresenceReason::Hello)));
    ASSERT_EQ(1, Lanprobe_CheckActivation("SN89", &check));
    // Four listed, and the two that found no place counted.
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_MAX_CLAIMANTS + 2), check.dwClaimants);
    EXPECT_TRUE(check.dwReasons & LANPROBE_CONFIRM_SEVERAL);
    EXPECT_TRUE(std::any_of(check.claimants, check.claimants + LANPROBE_MAX_CLAIMANTS,
                            [&](const LANPROBE_ENDPOINT& e) { return std::string(e.szIPv4) == "127.0.0.89"; }));

    ASSERT_EQ(1, Lanprobe_ActivateDeviceConfirmed("SN89", kFirst, &own)) << Lanprobe_GetLastError();
    EXPECT_TRUE(terminal.passwordIs(kFirst));
    for (const auto& pStranger : strangers) {
        pStranger->stop();
        EXPECT_EQ(0u, pStranger->sealedRequests());
    }
}

// The terminal is off and a program on its machine speaks for its serial
// from another port: the check says the same machine now answers from
// another port, which a terminal reset at its own address does not.
TEST_F(SpooferTest, TheCheckSaysWhenTheSameMachineAnswersFromAnotherPort)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    struct Case
    {
        const char* szName;
        int nHost;
        bool bActivateFirst; // this client activates it; else it says it is activated
        bool bSpoofer;       // a program on its machine, another port; else the terminal itself, reset
        uint32_t nReasons;
    };
    // It said it is activated (or was activated here) and another party now says it is not.
    const uint32_t nClaims = LANPROBE_CONFIRM_RESET_CLAIM | LANPROBE_CONFIRM_SEVERAL;
    const uint32_t nKnown = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS;
    const Case cases[] = {
        {"a terminal this client activated", 91, true, true, nKnown | nClaims | LANPROBE_CONFIRM_OTHER_PORT},
        {"a terminal that said it is activated", 92, false, true, nClaims | LANPROBE_CONFIRM_OTHER_PORT},
        {"a terminal this client activated, reset at its own address", 93, true, false,
         LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_RESET_CLAIM},
    };
    for (const Case& test : cases) {
        addTerminalToActivate(test.nHost, test.bActivateFirst);
    }
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        termsim::CLanTerminal& terminal = *m_terminals[n];
        const std::string strSerial = terminal.state().strSerial;
        LANPROBE_DEVICE_INFO info;
        ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, strSerial, info));
        if (test.bActivateFirst) {
            ASSERT_EQ(1, Lanprobe_ActivateDevice(strSerial.c_str(), "Owner#Password1")) << Lanprobe_GetLastError();
            ASSERT_TRUE(waitForKind(LANPROBE_EVENT_CHANGED, strSerial, info));
        }
        const termsim::SLanTerminalConfig state = terminal.state();
        const uint16_t nPort = terminal.exchangePort();
        terminal.stop();
        CSpoofer spoofer;
        if (test.bSpoofer) {
            std::string strError;
            ASSERT_TRUE(spoofer.start(state.strIp, strError)) << strError;
            ASSERT_NE(nPort, spoofer.local().nPort);
            spoofer.announce(m_library, claim(state, EPresenceReason::Hello));
        } else {
            addTerminal(test.nHost, [nPort](termsim::SLanTerminalConfig& c) {
                c.nExchangePort = nPort;
                c.bActivated = false;
                c.strPassword.clear();
            });
            ASSERT_EQ(1, Lanprobe_SendInquiry());
        }
        LANPROBE_DEVICE_INFO claimed;
        ASSERT_TRUE(waitForClaim(strSerial, claimed));
        LANPROBE_ACTIVATION_CHECK check;
        ASSERT_TRUE(vlmtest::waitUntil(
            [&] { return Lanprobe_CheckActivation(strSerial.c_str(), &check) == 1 && check.target.byNotActivated; }));
        EXPECT_EQ(test.nReasons, check.dwReasons);
        EXPECT_EQ(state.strIp, std::string(check.target.szIPv4));
    }
}

// The known terminals' file cannot be written: its lock is held by another
// process that does not let go, or a link or a folder stands in the lock's
// place. The activation waits for the lock only boundedly and outside the
// library's own lock, so discovery goes on meanwhile, and it says that the
// terminal took the password but was not recorded.
TEST_F(SpooferTest, AnActivationThatCannotBeWrittenToTheKnownTerminalsFileSaysSo)
{
    LANPROBE_IN_NAMESPACE();
    enum class ELock
    {
        HeldByAnother,
        Link,
        Folder
    };
    struct Case
    {
        const char* szName;
        ELock eLock;
        int nHost;
    };
    const Case cases[] = {
        {"the lock held by another process", ELock::HeldByAnother, 94},
        {"a link in the lock's place", ELock::Link, 95},
        {"a folder in the lock's place", ELock::Folder, 96},
    };
    for (size_t n = 0; n < std::size(cases); ++n) {
        const Case& test = cases[n];
        SCOPED_TRACE(test.szName);
        const std::string strSerial = "SN" + std::to_string(test.nHost);
        useKnownFile("known_" + std::to_string(n));
        const std::string strLock = m_settings.strKnownFile + ".lock";
        const std::string strElsewhere = logFolder() + "/elsewhere_" + std::to_string(n);
        int release[2] = {-1, -1};
        pid_t nHolder = -1;
        if (test.eLock == ELock::Link) {
            ASSERT_EQ(0, ::symlink(strElsewhere.c_str(), strLock.c_str()));
        } else if (test.eLock == ELock::Folder) {
            ASSERT_EQ(0, ::mkdir(strLock.c_str(), 0700));
        } else {
            // The other process holds the lock until the test lets it go.
            int held[2];
            ASSERT_EQ(0, ::pipe(held));
            ASSERT_EQ(0, ::pipe(release));
            nHolder = ::fork();
            ASSERT_GE(nHolder, 0);
            if (nHolder == 0) {
                ::close(release[1]); // the end of the test's letting go is the test's alone
                const int nFd = ::open(strLock.c_str(), O_RDWR | O_CREAT, 0600);
                char c = nFd >= 0 && ::flock(nFd, LOCK_EX) == 0 ? 'h' : 'x';
                if (::write(held[1], &c, 1) != 1 || ::read(release[0], &c, 1) < 0)
                    ::_exit(1);
                ::_exit(0);
            }
            ::close(release[0]);
            char c = 0;
            ASSERT_EQ(1, ::read(held[0], &c, 1));
            ASSERT_EQ('h', c);
            ::close(held[0]);
            ::close(held[1]);
        }
        const auto letGo = [&] {
            if (release[1] >= 0)
                ::close(release[1]);
            release[1] = -1;
        };
        forgetCallbacks();
        termsim::CLanTerminal& terminal = addTerminal(test.nHost, [](termsim::SLanTerminalConfig& c) {
            c.bActivated = false;
            c.strPassword.clear();
        });
        uint32_t nRound = 0;
        ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
        LANPROBE_DEVICE_INFO info;
        ASSERT_TRUE(waitForKind(LANPROBE_EVENT_FOUND, strSerial, info));

        auto activation = std::async(std::launch::async, [&] {
            const int nResult = Lanprobe_ActivateDevice(strSerial.c_str(), kFirst);
            return std::make_pair(nResult, Lanprobe_GetLastError());
        });
        // While the activation writes, discovery goes on.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return terminal.passwordIs(kFirst); }, 20000));
        CSpoofer neighbour;
        std::string strError;
        ASSERT_TRUE(neighbour.start("127.0.0.66", strError)) << strError;
        neighbour.announce(m_library, claim(lanTerminalConfig(m_settings, 97), EPresenceReason::Hello));
        EXPECT_TRUE(waitForKind(LANPROBE_EVENT_ANNOUNCED, "SN97", info));
        const bool bEnded = activation.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(bEnded) << "the activation still waits for the lock";
        letGo();
        const auto result = activation.get();
        EXPECT_EQ(0, result.first);
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_RECORDED), result.second);
        if (nHolder > 0) {
            int nStatus = 0;
            EXPECT_EQ(nHolder, ::waitpid(nHolder, &nStatus, 0));
        }
        struct stat status;
        EXPECT_NE(0, ::lstat(strElsewhere.c_str(), &status)) << "the link was followed";
        ASSERT_EQ(1, Lanprobe_Stop());
    }
}

// Neighbours speak for a terminal this client activated: four answer each
// inquiry after it (one more than its claimant places beside it), or speak
// from every place while it reboots through five inquiries. Its records
// keep showing its own address (the row is marked), it keeps its claimant
// place, and Modify Parameter reaches it there: the neighbours receive
// nothing, also while it is off (no answer, 3004).
TEST_F(SpooferTest, AKnownTerminalIsReachedWhereThisClientKnowsItWhoeverSpeaksForIt)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    m_settings.nExchangeTimeoutMs = kRunOutExchangeTimeoutMs; // the exchanges with a rebooting terminal end unanswered
    Lanprobe::setSettings(m_settings);
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    struct Case
    {
        const char* szName;
        int nHost;
        bool bReboot;
    };
    const Case cases[] = {{"neighbours answer each inquiry after it", 120, false},
                          {"neighbours speak while it reboots", 121, true}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        const std::string strSerial = "SN" + std::to_string(test.nHost);
        const std::string strOwnIp = "127.0.0." + std::to_string(test.nHost);
        termsim::CLanTerminal* pTerminal = &addTerminalToActivate(test.nHost, true);
        LANPROBE_ACTIVATION_CHECK check;
        ASSERT_TRUE(inquireAndWaitListed(*pTerminal, check));
        ASSERT_EQ(1, Lanprobe_ActivateDevice(strSerial.c_str(), kFirst)) << Lanprobe_GetLastError();
        const SEndpoint own = exchangeEndpoint(*pTerminal);
        const termsim::SLanTerminalConfig state = pTerminal->state();

        std::vector<std::unique_ptr<CSpoofer>> neighbours;
        for (int n = 1; n <= LANPROBE_MAX_CLAIMANTS; ++n) {
            neighbours.push_back(std::make_unique<CSpoofer>());
            std::string strError;
            ASSERT_TRUE(neighbours.back()->start("127.0.2." + std::to_string(n), strError)) << strError;
        }
        // Each says the serial is at its own address and not activated, after the terminal's answer.
        const auto neighboursSpeak = [&](uint32_t nClaimants) {
            for (const auto& pNeighbour : neighbours) {
                SPresence presence = claim(state, EPresenceReason::Answer);
                presence.texts[kTextIpv4] = pNeighbour->local().ip();
                pNeighbour->announce(m_library, presence);
            }
            return waitClaimants(strSerial, nClaimants);
        };
        if (test.bReboot) {
            pTerminal->stop();
            for (int n = 0; n < 5; ++n) {
                ASSERT_EQ(1, Lanprobe_SendInquiry());
                // The terminal's place is kept beside three neighbours; the fourth is counted.
                ASSERT_TRUE(neighboursSpeak(LANPROBE_MAX_CLAIMANTS + 1));
            }
            LANPROBE_NET_RESULT result;
            EXPECT_EQ(0, modify(state.strMac.c_str(), state.strPassword.c_str(), strOwnIp.c_str(), result));
            EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), Lanprobe_GetLastError());
            pTerminal = &addTerminal(test.nHost, [&state, &own](termsim::SLanTerminalConfig& c) {
                c = state;
                c.nExchangePort = own.nPort;
            });
        }
        for (int n = 0; n < 2; ++n) {
            EXPECT_TRUE(inquireAndWaitListed(*pTerminal, check)) << "not listed after inquiry " << n + 1;
            ASSERT_TRUE(neighboursSpeak(LANPROBE_MAX_CLAIMANTS + 1));
        }
        EXPECT_TRUE(lists(check, own));
        ASSERT_TRUE(
            waitFor([&](const std::vector<SCallback>& all) { return latestRecordIn(all, strSerial).byMoved == 1; }));
        EXPECT_EQ(strOwnIp, latestRecord(strSerial).szIPv4);

        LANPROBE_NET_RESULT result;
        EXPECT_EQ(1, modify(state.strMac.c_str(), kFirst, strOwnIp.c_str(), result)) << Lanprobe_GetLastError();
        for (const auto& pNeighbour : neighbours) {
            pNeighbour->stop();
            EXPECT_TRUE(pNeighbour->captured().empty()) << pNeighbour->local().text() << " was sent an exchange";
        }
    }
}

// A terminal this client activated moves by itself (a new address from its
// DHCP server): its commands keep going to where this client knows it until
// the operator confirms the new address, then go there, and once it proved
// its password there the known terminals' file holds the new address.
TEST_F(SpooferTest, AKnownTerminalThatMovedIsReachedThereOnceTheOperatorConfirmsTheMove)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    m_settings.nExchangeTimeoutMs = kRunOutExchangeTimeoutMs; // nothing answers at the address it left
    Lanprobe::setSettings(m_settings);
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    termsim::CLanTerminal& before = addTerminalToActivate(122, true);
    LANPROBE_ACTIVATION_CHECK check;
    ASSERT_TRUE(inquireAndWaitListed(before, check));
    ASSERT_EQ(1, Lanprobe_ActivateDevice("SN122", kFirst)) << Lanprobe_GetLastError();
    const termsim::SLanTerminalConfig state = before.state();
    before.stop();
    termsim::CLanTerminal& after = addTerminal(123, [&state](termsim::SLanTerminalConfig& c) {
        c.strSerial = state.strSerial;
        c.strMac = state.strMac;
        c.bActivated = true;
        c.strPassword = kFirst;
    });
    ASSERT_TRUE(inquireAndWaitListed(after, check));
    EXPECT_TRUE(check.dwReasons & LANPROBE_CONFIRM_KNOWN);
    EXPECT_EQ(std::string("127.0.0.122"), check.known.szIPv4);
    // The record comes on the library's thread, after the check lists the address.
    EXPECT_TRUE(waitFor([](const std::vector<SCallback>& all) { return latestRecordIn(all, "SN122").byMoved == 1; }));
    EXPECT_EQ("127.0.0.122", std::string(latestRecord("SN122").szIPv4));

    LANPROBE_NET_RESULT result;
    EXPECT_EQ(0, modify(state.strMac.c_str(), kFirst, "127.0.0.123", result));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_ANSWER), Lanprobe_GetLastError());

    LANPROBE_ENDPOINT moved;
    std::memset(&moved, 0, sizeof(moved));
    std::strcpy(moved.szIPv4, "127.0.0.123");
    moved.wPort = after.exchangePort();
    LANPROBE_ENDPOINT nowhere = moved;
    std::strcpy(nowhere.szIPv4, "127.0.0.124");
    EXPECT_EQ(0, Lanprobe_ConfirmMove("SN122", &nowhere));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_DEVICE), Lanprobe_GetLastError());
    EXPECT_EQ(0, Lanprobe_ConfirmMove("SN122", nullptr));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_BAD_ARGUMENT), Lanprobe_GetLastError());
    ASSERT_EQ(1, Lanprobe_ConfirmMove("SN122", &moved)) << Lanprobe_GetLastError();
    EXPECT_EQ(1, modify(state.strMac.c_str(), kFirst, "127.0.0.123", result)) << Lanprobe_GetLastError();
    EXPECT_NE(std::string::npos, knownFileText().find("SN122 127.0.0.123:" + std::to_string(moved.wPort)))
        << knownFileText();
}

// A terminal this client activated is reset and comes back at another
// address, which the operator gives the first password: its record then
// shows that address, also when the terminal says nothing after the
// password (its Presence from there came before the activation made the
// address known).
TEST_F(SpooferTest, AfterAConfirmedActivationTheRecordShowsTheAddressThePasswordWentTo)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    termsim::CLanTerminal& terminal = addTerminalToActivate(127, true);
    LANPROBE_ACTIVATION_CHECK check;
    ASSERT_TRUE(inquireAndWaitListed(terminal, check));
    ASSERT_EQ(1, Lanprobe_ActivateDevice("SN127", kFirst)) << Lanprobe_GetLastError();
    const termsim::SLanTerminalConfig state = terminal.state();
    terminal.stop();
    CSpoofer reset;
    std::string strError;
    ASSERT_TRUE(reset.start("127.0.0.128", strError)) << strError;
    SPresence hello = claim(state, EPresenceReason::Hello);
    hello.texts[kTextIpv4] = "127.0.0.128";
    reset.announce(m_library, hello);
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return latestRecordIn(all, "SN127").byMoved == 1; }));
    EXPECT_EQ("127.0.0.127", std::string(latestRecord("SN127").szIPv4));
    ASSERT_EQ(1, Lanprobe_CheckActivation("SN127", &check));
    const LANPROBE_ENDPOINT* pBegin = check.claimants;
    const LANPROBE_ENDPOINT* pEnd = pBegin + std::min<uint32_t>(check.dwClaimants, LANPROBE_MAX_CLAIMANTS);
    const LANPROBE_ENDPOINT* pReset =
        std::find_if(pBegin, pEnd, [](const LANPROBE_ENDPOINT& e) { return std::string(e.szIPv4) == "127.0.0.128"; });
    ASSERT_NE(pEnd, pReset);
    ASSERT_EQ(1, Lanprobe_ActivateDeviceConfirmed("SN127", kFirst, pReset)) << Lanprobe_GetLastError();
    EXPECT_TRUE(waitFor([](const std::vector<SCallback>& all) {
        const LANPROBE_DEVICE_INFO info = latestRecordIn(all, "SN127");
        return std::string(info.szIPv4) == "127.0.0.128" && info.byMoved == 0;
    })) << latestRecord("SN127").szIPv4;
    reset.stop();
    EXPECT_EQ(1u, reset.sealedRequests());
}

// Addresses that claimed a serial before its terminal answers hold no place
// against it, however many they were and however early they spoke: N
// neighbours say hello for the serial, and d inquiries later its terminal
// starts answering. It is listed by its second answer whatever N and d; by
// its first when the neighbours were at most three (a place is left) or
// spoke two inquiries before. While it is not listed, the check counts
// every address heard in the latest two inquiries.
TEST_F(SpooferTest, EarlierClaimsKeepNoTerminalOutBeyondItsSecondAnswer)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    uint32_t nRound = 0;
    ASSERT_NO_FATAL_FAILURE(startAndListen(nRound));
    std::vector<std::unique_ptr<CSpoofer>> neighbours;
    for (int n = 1; n <= LANPROBE_MAX_CLAIMANTS + 1; ++n) {
        neighbours.push_back(std::make_unique<CSpoofer>());
        std::string strError;
        ASSERT_TRUE(neighbours.back()->start("127.0.1." + std::to_string(n), strError)) << strError;
    }
    int nHost = 100;
    for (uint32_t nNeighbours = 1; nNeighbours <= LANPROBE_MAX_CLAIMANTS + 1; ++nNeighbours) {
        for (int nBefore = 1; nBefore <= 3; ++nBefore, ++nHost) {
            SCOPED_TRACE(std::to_string(nNeighbours) + " neighbours, " + std::to_string(nBefore) +
                         " inquiries before the terminal answers");
            const std::string strSerial = "SN" + std::to_string(nHost);
            for (uint32_t n = 0; n < nNeighbours; ++n) {
                neighbours[n]->announce(m_library, claim(lanTerminalConfig(m_settings, nHost), EPresenceReason::Hello));
                ASSERT_TRUE(waitClaimants(strSerial, n + 1));
            }
            for (int n = 1; n < nBefore; ++n)
                ASSERT_EQ(1, Lanprobe_SendInquiry());
            termsim::CLanTerminal& terminal = addTerminalToActivate(nHost, true);
            for (int nAnswer = 1; nAnswer <= 2; ++nAnswer) {
                SCOPED_TRACE("answer " + std::to_string(nAnswer));
                LANPROBE_ACTIVATION_CHECK check;
                const bool bListed = inquireAndWaitListed(terminal, check);
                const bool bOffered = nNeighbours < LANPROBE_MAX_CLAIMANTS || nBefore + nAnswer - 1 >= 2;
                EXPECT_EQ(bOffered, bListed);
                EXPECT_EQ(bListed ? std::min<uint32_t>(nNeighbours + 1, LANPROBE_MAX_CLAIMANTS) : nNeighbours + 1,
                          check.dwClaimants);
                EXPECT_TRUE(check.dwReasons & LANPROBE_CONFIRM_SEVERAL);
            }
            LANPROBE_ACTIVATION_CHECK check;
            ASSERT_EQ(1, Lanprobe_CheckActivation(strSerial.c_str(), &check));
            const SEndpoint own = exchangeEndpoint(terminal);
            LANPROBE_ENDPOINT picked;
            std::memset(&picked, 0, sizeof(picked));
            std::snprintf(picked.szIPv4, sizeof(picked.szIPv4), "%s", own.ip().c_str());
            picked.wPort = own.nPort;
            EXPECT_EQ(1, Lanprobe_ActivateDeviceConfirmed(strSerial.c_str(), kFirst, &picked))
                << Lanprobe_GetLastError();
            EXPECT_TRUE(terminal.passwordIs(kFirst));
        }
    }
    for (const auto& pNeighbour : neighbours) {
        pNeighbour->stop();
        EXPECT_EQ(0u, pNeighbour->sealedRequests());
    }
}

// A parameter change or a reset the terminal took but that cannot be
// written to the known terminals' file fails with 3021, like an
// activation, and the file keeps what it held.
TEST_F(SpooferTest, AChangeOrResetThatCannotBeWrittenToTheKnownTerminalsFileSaysSo)
{
    LANPROBE_IN_NAMESPACE();
    useKnownFile();
    const std::string strHeld = "SN9 127.0.0.9:4000 1 127.0.0.9 client\n";
    std::ofstream(m_settings.strKnownFile, std::ios::binary) << strHeld;
    // A folder in the lock's place: no write can take the lock.
    ASSERT_EQ(0, ::mkdir((m_settings.strKnownFile + ".lock").c_str(), 0700));
    termsim::CLanTerminal& terminal = addTerminal(125, [](termsim::SLanTerminalConfig& c) {
        c.resetFile.assign(kSpoofedResetFile.begin(), kSpoofedResetFile.end());
    });
    ASSERT_NO_FATAL_FAILURE(discover());
    const termsim::SLanTerminalConfig state = terminal.state();
    struct Case
    {
        const char* szName;
        std::function<int()> act;
    };
    const Case cases[] = {
        {"parameters",
         [&] {
             LANPROBE_NET_RESULT result;
             return modify(state.strMac.c_str(), state.strPassword.c_str(), "127.0.0.125", result);
         }},
        {"reset", [&] { return reset("SN125", kSpoofedNewPassword); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        EXPECT_EQ(0, test.act());
        EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_RECORDED), Lanprobe_GetLastError());
        EXPECT_EQ(strHeld, knownFileText());
    }
    EXPECT_TRUE(terminal.passwordIs(kSpoofedNewPassword)) << "the terminal took the reset";
}
