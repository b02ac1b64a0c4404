// Discovery on real multicast sockets against simulated LAN terminals.
#include "CLanFixture.h"

#include <CScript.h>

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/Discovery.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <sstream>
#include <thread>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

class DiscoveryTest : public CLanFixture
{ };

// Counts distinct serials, so repeated events from one device count once, and more than nCount
// also passes. Tests that need an exact number therefore check callbacks().size() as well.
bool allOfKind(const std::vector<SCallback>& all, uint32_t nKind, size_t nCount)
{
    std::set<std::string> serials;
    for (const SCallback& callback : all) {
        if (callback.info.dwEventKind == nKind)
            serials.insert(callback.info.szSerialNo);
    }
    return serials.size() >= nCount;
}

// The round ids of the inquiries (first sends and repeats) the terminal received.
std::set<uint32_t> inquiryRounds(termsim::CLanTerminal& terminal)
{
    // A repeat that carries the nSequence of its first send collapses into one entry, so the size
    // is the number of rounds, not of datagrams.
    std::set<uint32_t> rounds;
    for (const termsim::SLanDatagram& datagram : terminal.rawLog()) {
        SFrame frame;
        // The log holds both directions. Only received datagrams that decode as an Inquiry count,
        // so the terminal's own answers are left out.
        if (!datagram.bSent && decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
            frame.eType == EFrameType::Inquiry)
            rounds.insert(frame.nSequence);
    }
    return rounds;
}

} // namespace

TEST_F(DiscoveryTest, ThreeTerminalsFoundWithEveryFieldAtItsOffset)
{
    LANPROBE_IN_NAMESPACE();
    addTerminal(11, [](termsim::SLanTerminalConfig& c) {
        c.bActivated = false;
        c.strPassword.clear();
    });
    addTerminal(12, [](termsim::SLanTerminalConfig& c) { c.nType = 0xA00001; });
    // Each value set here is read back from the callback's raw bytes below, for example nPort 8123
    // at offset 116 and the mask at offset 96.
    addTerminal(13, [](termsim::SLanTerminalConfig& c) {
        c.nType = 0x9820;
        c.nPort = 8123;
        c.strDescription = "DS-LOBBY";
        c.strSoftwareVersion = "V2.3.4 build 261201";
        c.strMask = "255.255.0.0";
        c.strGateway = "127.0.0.254";
    });
    // The start's own inquiry finds them: no refresh is needed.
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return allOfKind(all, 1, 3); }));
    for (auto& pTerminal : m_terminals)
        EXPECT_EQ(1u, inquiryRounds(*pTerminal).size()) << pTerminal->name();

    const std::vector<SCallback> found = callbacks();
    // The wait above is satisfied by three distinct serials even when one was reported twice; the
    // exact size rules out duplicates and events of another kind.
    ASSERT_EQ(3u, found.size());
    std::map<std::string, LANPROBE_DEVICE_INFO> bySerial;
    for (const SCallback& callback : found) {
        // Callbacks must arrive on a thread other than the one running the test, with the fixture
        // object as their user pointer.
        EXPECT_NE(std::this_thread::get_id(), callback.thread);
        EXPECT_EQ(this, callback.pUser);
        EXPECT_EQ(1u, fieldU32(callback.info, 272));
        bySerial[fieldText(callback.info, 12, 48)] = callback.info;
    }
    // The map is keyed by serial, so two callbacks with the same serial would overwrite each other
    // and leave fewer than three entries.
    ASSERT_EQ(3u, bySerial.size());
    const LANPROBE_DEVICE_INFO& lobby = bySerial.at("SN13");
    // The last byte of the MAC is the host number in hex: host 13 gives 0D, while the IP address
    // below shows it in decimal.
    EXPECT_EQ("02-4C-00-00-00-0D", fieldText(lobby, 60, 20));
    EXPECT_EQ("127.0.0.13", fieldText(lobby, 80, 16));
    EXPECT_EQ("255.255.0.0", fieldText(lobby, 96, 16));
    EXPECT_EQ(0x9820u, fieldU32(lobby, 112));
    EXPECT_EQ(8123u, fieldU32(lobby, 116));
    EXPECT_EQ("V2.3.4 build 261201", fieldText(lobby, 128, 48));
    EXPECT_EQ("DS-LOBBY", fieldText(lobby, 276, 24));
    EXPECT_EQ("127.0.0.254", fieldText(lobby, 324, 16));
    // Byte 459 is zero for the lobby terminal and nonzero for SN11, the one set up with bActivated
    // false.
    EXPECT_EQ(0, reinterpret_cast<const uint8_t*>(&lobby)[459]);
    EXPECT_NE(0, reinterpret_cast<const uint8_t*>(&bySerial.at("SN11"))[459]);
    EXPECT_EQ(0xA00001u, fieldU32(bySerial.at("SN12"), 112));

    // Forgotten, then found again by one inquiry; nothing is reported twice.
    forgetCallbacks();
    // The recorded callbacks are dropped first, or the wait below would succeed at once on the old
    // ones. Clearup makes the library forget its devices, so the same terminals are reported as
    // kind 1 again.
    ASSERT_EQ(1, Lanprobe_Clearup());
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return allOfKind(all, 1, 3); }));
    EXPECT_EQ(3u, callbacks().size());

    // Terminals keep announcing while the library stops: nothing comes after Stop returns.
    forgetCallbacks();
    ASSERT_EQ(1, Lanprobe_Clearup());
    // A round each millisecond: a flat-out loop would starve the library on
    // a small loaded machine. The guard ends it also when an assertion fails.
    struct SAnnouncer
    {
        std::atomic<bool> bOn{true};
        std::thread thread;
        // ASSERT macros return from the test early, and destroying a std::thread that is still
        // joinable calls std::terminate, so the destructor has to join.
        ~SAnnouncer() { stop(); }
        void stop()
        {
            bOn = false;
            // stop() runs twice on the normal path, once explicitly and once from the destructor.
            // After the first join the thread is no longer joinable, so the second call does
            // nothing.
            if (thread.joinable())
                thread.join();
        }
    } announcer;
    announcer.thread = std::thread([&] {
        while (announcer.bOn) {
            // This loop walks m_terminals from another thread, so no terminal may be added or
            // removed until the announcer has been joined.
            for (auto& pTerminal : m_terminals)
                pTerminal->announce();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // One kind 4 event shows that announcements are reaching the library, so the Stop below runs
    // under live traffic.
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return allOfKind(all, 4, 1); }));
    ASSERT_EQ(1, Lanprobe_Stop());
    m_bStopped = true;
    // The announcer may be asleep just now, so the test sends a round itself: at least one
    // announcement per terminal surely follows the return of Stop.
    for (auto& pTerminal : m_terminals)
        pTerminal->announce();
    announcer.stop();
    EXPECT_EQ(0u, m_nLateCallbacks);
    // After Stop the library refuses an inquiry with the same code as one that was never started.
    EXPECT_EQ(0, Lanprobe_SendInquiry());
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NOT_STARTED), Lanprobe_GetLastError());
}

TEST_F(DiscoveryTest, AnAnswerLostIsFoundByTheRepeatWhileTheOthersStayQuiet)
{
    LANPROBE_IN_NAMESPACE();
    // Every answer but the lost one is in before the repeat, even on a loaded machine.
    m_settings.nRepeatGapMs = 1500;
    Lanprobe::setSettings(m_settings);
    // Hosts 20 to 29 make ten terminals that answer at once; host 30 is the eleventh, which gives
    // the 11 expected below.
    for (int nHost = 20; nHost < 30; ++nHost)
        addTerminal(nHost);
    // This terminal ignores the first inquiry it gets, so only a repeat can bring its answer.
    addTerminal(30, [](termsim::SLanTerminalConfig& c) { c.nDropInquiries = 1; });
    ASSERT_TRUE(start()); // the start's inquiry
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return allOfKind(all, 1, 11); }));
    LANPROBE_DEVICE_INFO info;
    ASSERT_TRUE(waitForKind(1, "SN30", info));
    // The repeats carry the serials already heard: the others answered once.
    for (auto& pTerminal : m_terminals) {
        // Counts the Presence frames each terminal sent. SN30 also has to show exactly one, its
        // answer to the repeat.
        size_t nAnswers = 0;
        for (const termsim::SLanDatagram& datagram : pTerminal->rawLog()) {
            SFrame frame;
            if (datagram.bSent && decodeDatagram(datagram.bytes.data(), datagram.bytes.size(), frame) &&
                frame.eType == EFrameType::Presence)
                ++nAnswers;
        }
        EXPECT_EQ(1u, nAnswers) << pTerminal->name();
    }
    EXPECT_EQ(11u, callbacks().size());
}

TEST_F(DiscoveryTest, FarewellAndSilenceReportTheDeviceGone)
{
    LANPROBE_IN_NAMESPACE();
    // Without repeats each terminal answers the start's inquiry once: once both are found, no answer of
    // theirs is still on its way to be counted in a later round or to undo the farewell.
    m_settings.nRepeats = 0;
    Lanprobe::setSettings(m_settings);
    termsim::CLanTerminal& leaving = addTerminal(40);
    termsim::CLanTerminal& silent = addTerminal(41);
    ASSERT_TRUE(start());
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return allOfKind(all, 1, 2); }));

    leaving.farewell();
    LANPROBE_DEVICE_INFO gone;
    ASSERT_TRUE(waitForKind(3, "SN40", gone));
    EXPECT_EQ("02-4C-00-00-00-28", fieldText(gone, 60, 20));

    // Silent for the documented number of inquiries: gone at the next one.
    silent.stop();
    for (uint32_t n = 0; n < m_settings.nGoneAfter; ++n)
        ASSERT_EQ(1, Lanprobe_SendInquiry());
    // The limit itself is not enough: if nGoneAfter were 3, three unanswered inquiries would leave
    // the device present and the fourth would report it gone.
    EXPECT_EQ(0u, count(3, "SN41"));
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    ASSERT_TRUE(waitForKind(3, "SN41", gone));
    EXPECT_EQ("SN41", fieldText(gone, 12, 48));
}

TEST_F(DiscoveryTest, ScriptMakesHundredsOfLanTerminalsThatOneInquiryFinds)
{
    LANPROBE_IN_NAMESPACE();
    std::ostringstream log;
    termsim::CScript script(log);
    // Group and port come from the fixture's settings, so the scripted terminals listen where the
    // library sends its inquiries.
    std::istringstream input("lan-group " + m_settings.strGroup + " " + std::to_string(m_settings.nPort) +
                             "\nterminals 200 LAN role=lan first-ip=127.0.1.1 type=0x9820 password=Admin#12\n");
    std::string strError;
    ASSERT_TRUE(script.run(input, strError)) << strError;
    ASSERT_NE(nullptr, script.lanTerminal("LAN200"));
    EXPECT_EQ("127.0.1.200", script.lanTerminal("LAN200")->state().strIp);
    EXPECT_EQ("SN0000000200", script.lanTerminal("LAN200")->state().strSerial);
    ASSERT_TRUE(start());
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) { return allOfKind(all, 1, 200); }));
    // The start already sent an inquiry, so this is the second round; a terminal that hears both
    // must still be reported only once.
    EXPECT_EQ(200u, callbacks().size());
    ASSERT_EQ(1, Lanprobe_Stop());
    // The password given in the script must not appear anywhere in the script's log.
    EXPECT_EQ(std::string::npos, log.str().find("Admin#12"));
}

// Uses no fixture, so nothing here starts the library. The cases with bad arguments expect the
// argument's code rather than the not-started one, which fixes the order of the checks: arguments
// first, then state.
TEST(DiscoveryArguments, CallsBeforeStartAndBadStartsFailWithTheirCodes)
{
    struct Case
    {
        const char* szName;
        std::function<int()> call;
        uint32_t nError;
    };
    // The two start cases each break one argument: a null callback with the enable flag 1, then a
    // valid callback with the flag 0. The 48-character serial would fill a 48-byte field and leave
    // no room for the terminator.
    const Case cases[] = {
        {"no callback", [] { return Lanprobe_Start_V30(nullptr, 1, nullptr); }, LANPROBE_ERR_BAD_ARGUMENT},
        {"not enabled", [] { return Lanprobe_Start_V30([](const LANPROBE_DEVICE_INFO*, void*) {}, 0, nullptr); },
         LANPROBE_ERR_BAD_ARGUMENT},
        {"inquiry", [] { return Lanprobe_SendInquiry(); }, LANPROBE_ERR_NOT_STARTED},
        {"clear-up", [] { return Lanprobe_Clearup(); }, LANPROBE_ERR_NOT_STARTED},
        {"stop", [] { return Lanprobe_Stop(); }, LANPROBE_ERR_NOT_STARTED},
        {"activation", [] { return Lanprobe_ActivateDevice("SN1", "Password#1"); }, LANPROBE_ERR_NOT_STARTED},
        {"no serial", [] { return Lanprobe_ActivateDevice(nullptr, "Password#1"); }, LANPROBE_ERR_BAD_ARGUMENT},
        {"no password", [] { return Lanprobe_ActivateDevice("SN1", ""); }, LANPROBE_ERR_BAD_ARGUMENT},
        {"serial too long", [] { return Lanprobe_ActivateDevice(std::string(48, 'S').c_str(), "p"); },
         LANPROBE_ERR_BAD_ARGUMENT},
        {"password too long", [] { return Lanprobe_ActivateDevice("SN1", std::string(65, 'p').c_str()); },
         LANPROBE_ERR_TEXT_TOO_LONG},
        {"small result",
         [] {
             // The address, mask and port are filled in so that the size 127 passed for the result
             // is what gets the call refused.
             LANPROBE_NET_PARAM param{};
             std::strcpy(param.szIPv4, "127.0.0.9");
             std::strcpy(param.szMask, "255.0.0.0");
             param.wPort = 8000;
             LANPROBE_NET_RESULT result{};
             return Lanprobe_ModifyDeviceNetParam_V40("02-4C-00-00-00-01", "p", &param, &result, 127);
         },
         LANPROBE_ERR_BAD_ARGUMENT},
        {"small reset request",
         [] {
             LANPROBE_RESET_REQUEST request{};
             return Lanprobe_GetDeviceConfig("SN1", 1, nullptr, 0, &request, 259);
         },
         LANPROBE_ERR_BAD_ARGUMENT},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        EXPECT_EQ(0, test.call());
        // Read right after the call under test, because another library call in between could
        // replace the last error.
        EXPECT_EQ(test.nError, Lanprobe_GetLastError());
    }
}
