// Where the simulator's terminals send and fetch (addresses of this
// computer only), the answers its script-made terminals give to the reads
// of the client's pages, and the secrets they never give back.
#include <CCommandResponder.h>
#include <CPublishAgent.h>
#include <RecordBytes.h>
#include <CScript.h>
#include <CTerminal.h>

#include <Uplinqrecords/UplinqCommandRecords.h>
#include <Uplinqwire/Seal.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// The first IPv4 address of an interface of this computer that is up and is
// not a loopback one; empty when there is none (a namespace with lo only).
std::string firstOutsideAddress()
{
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return std::string();
    std::string strAddress;
    for (const ifaddrs* pEntry = pList; pEntry && strAddress.empty(); pEntry = pEntry->ifa_next) {
        if (!pEntry->ifa_addr || pEntry->ifa_addr->sa_family != AF_INET || !(pEntry->ifa_flags & IFF_UP) ||
            (pEntry->ifa_flags & IFF_LOOPBACK))
            continue;
        char szText[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(pEntry->ifa_addr)->sin_addr, szText, sizeof(szText));
        strAddress = szText;
    }
    freeifaddrs(pList);
    return strAddress;
}

uplinqwire::Bytes read(termsim::CCommandResponder& responder, uint32_t nCommand)
{
    uplinqwire::SCommand command;
    command.nCommand = nCommand;
    uplinqwire::SCommandAnswer answer;
    std::string strNote;
    EXPECT_TRUE(responder.answer(command, uplinqwire::Digest{}, answer, strNote)) << nCommand;
    EXPECT_EQ(answer.nResult, 0u) << nCommand << " " << strNote;
    return answer.record;
}

} // namespace

TEST(TermsimRules, TerminalsSendOnlyToAddressesOfThisComputer)
{
    struct Case
    {
        std::string strAddress;
        bool bOwn;
    };
    const Case cases[] = {
        {"127.0.0.1", true},     {"127.4.5.6", true},       {"192.0.2.1", false}, // documentation block: nobody's
        {"198.51.100.7", false}, {"not an address", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(termsim::isAddressOfThisComputer(c.strAddress), c.bOwn) << c.strAddress;

    // The client's listen address on a network interface of this computer,
    // as the listeners' log line names it, is reached.
    const std::string strOwn = firstOutsideAddress();
    if (strOwn.empty())
        GTEST_SKIP() << "no network interface besides loopback here";
    EXPECT_TRUE(termsim::isAddressOfThisComputer(strOwn)) << strOwn;
}

TEST(TermsimRules, TypicalReadsAnswerWhatThePagesAsk)
{
    termsim::CCommandResponder responder("SIM1", nullptr);
    uplinqwire::SCommand command;
    command.nCommand = 0x0143;
    uplinqwire::SCommandAnswer answer;
    std::string strNote;
    // Out of the box a terminal in a test answers only what the test presets.
    ASSERT_TRUE(responder.answer(command, uplinqwire::Digest{}, answer, strNote));
    EXPECT_NE(answer.nResult, 0u);

    responder.presetTypicalReads();
    NET_UPLINQ_DEVICE_INFO info{};
    const uplinqwire::Bytes infoBytes = read(responder, 0x0143);
    ASSERT_EQ(infoBytes.size(), sizeof(info));
    std::memcpy(&info, infoBytes.data(), sizeof(info));
    EXPECT_EQ(info.nScreenWidth, 1920);
    EXPECT_EQ(info.nScreenHeight, 1080);
    EXPECT_EQ(info.nInstallType, 1);
    EXPECT_GT(strnlen(info.szHardwareVersion, sizeof(info.szHardwareVersion)), 0u);
    EXPECT_LT(strnlen(info.szSystemVersion, sizeof(info.szSystemVersion)), sizeof(info.szSystemVersion));

    NET_UPLINQ_DEV_DEFAULT_PARAM defaults{};
    const uplinqwire::Bytes defaultBytes = read(responder, 0x0113);
    ASSERT_EQ(defaultBytes.size(), sizeof(defaults));
    std::memcpy(&defaults, defaultBytes.data(), sizeof(defaults));
    EXPECT_EQ(defaults.nVolume, 50);
    EXPECT_NE(defaults.nAutoBackLight, 0);
    EXPECT_EQ(defaults.nVolumePlanSwitch, 0);
    EXPECT_EQ(defaults.nPowerPlanSwitch, 0);

    const uplinqwire::Bytes status = read(responder, 0x0141);
    const std::string strStatus(status.begin(), status.end());
    EXPECT_NE(strStatus.find("<TerminalStatus>"), std::string::npos) << strStatus;
    EXPECT_NE(strStatus.find("<ArmingState>"), std::string::npos) << strStatus;

    // What the client writes replaces the typical answer.
    NET_UPLINQ_DEV_DEFAULT_PARAM written{};
    written.nVolume = 35;
    uplinqwire::SCommand write;
    write.nCommand = 0x0112;
    const auto* p = reinterpret_cast<const uint8_t*>(&written);
    write.record.assign(p, p + sizeof(written));
    ASSERT_TRUE(responder.answer(write, uplinqwire::Digest{}, answer, strNote));
    std::memcpy(&defaults, read(responder, 0x0113).data(), sizeof(defaults));
    EXPECT_EQ(defaults.nVolume, 35);
}

TEST(TermsimRules, CameraPasswordsTheClientWroteAreNeverReadBack)
{
    using uplinqwire::ESealDirection;
    termsim::CCommandResponder responder("SIM1", nullptr);
    uplinqwire::Digest link{};
    link.fill(0x5A);
    NET_UPLINQ_RELATE_IPC_INFO cameras{};
    cameras.dwCount = 2;
    for (int i = 0; i < 2; ++i) {
        cameras.struChannels[i].nLinkChannel = i + 1;
        cameras.struChannels[i].nPort = 8000;
        std::strcpy(cameras.struChannels[i].szIpv4Address, "192.0.2.30");
        std::strcpy(cameras.struChannels[i].szUserName, "admin");
        std::strcpy(cameras.struChannels[i].szPassword, "Cam#Secret-77");
    }
    const auto* p = reinterpret_cast<const uint8_t*>(&cameras);
    const uplinqwire::Bytes written(p, p + sizeof(cameras));
    const auto readCameras = [&] {
        uplinqwire::SCommand read;
        read.nCommand = 0x010B;
        uplinqwire::SCommandAnswer answer;
        std::string strNote;
        EXPECT_TRUE(responder.answer(read, link, answer, strNote));
        EXPECT_EQ(answer.nResult, 0u) << strNote;
        uplinqwire::Bytes plain;
        EXPECT_TRUE(uplinqwire::openRecord(link, ESealDirection::ToClient, 0x010B, answer.record, plain));
        return plain;
    };

    uplinqwire::SCommand write;
    write.nCommand = 0x010A;
    write.record = uplinqwire::sealRecord(link, ESealDirection::ToTerminal, 0x010A, written);
    uplinqwire::SCommandAnswer answer;
    std::string strNote;
    ASSERT_TRUE(responder.answer(write, link, answer, strNote));
    ASSERT_EQ(answer.nResult, 0u) << strNote;
    EXPECT_EQ(responder.stored(0x010A), written); // the terminal holds what it was sent

    NET_UPLINQ_RELATE_IPC_INFO withoutPasswords = cameras;
    for (NET_UPLINQ_RELATE_IPC_CHANNEL& channel : withoutPasswords.struChannels)
        std::memset(channel.szPassword, 0, sizeof(channel.szPassword));
    const auto* q = reinterpret_cast<const uint8_t*>(&withoutPasswords);
    EXPECT_EQ(readCameras(), uplinqwire::Bytes(q, q + sizeof(withoutPasswords)));

    // A test's preset is answered as given.
    responder.preset(0x010B, written);
    EXPECT_EQ(readCameras(), written);
}

// The typical status document agrees with the terminal's own state alarms,
// as the client's "Work Status" does; a status set on purpose stays.
TEST(TermsimRules, TheTypicalStatusFollowsTheTerminalsOwnStateAlarm)
{
    termsim::CCommandResponder responder("SIM1", nullptr);
    responder.presetTypicalReads();
    const auto state = [&responder] {
        const uplinqwire::Bytes status = read(responder, 0x0141);
        const std::string strStatus(status.begin(), status.end());
        const size_t nBegin = strStatus.find("<State>");
        const size_t nEnd = strStatus.find("</State>");
        return nBegin == std::string::npos || nEnd == std::string::npos
            ? std::string()
            : strStatus.substr(nBegin + 7, nEnd - nBegin - 7);
    };
    EXPECT_EQ(state(), "normal");
    struct Case
    {
        const char* szJson;
        const char* szState;
    };
    const Case cases[] = {
        {R"({"DevID":"SIM1","DevIP":"127.0.0.2","Normal":false,"Detail":"hot"})", "alarm"},
        {R"({"DevID":"SIM1","Detail":"still"})", "alarm"}, // no state: unchanged
        {R"({"DevID":"SIM1","Normal" : true,"Detail":""})", "normal"},
        {R"({"Normal":false})", "alarm"},
        {R"({"Normal":"no"})", "alarm"}, // neither true nor false: unchanged
    };
    for (const Case& c : cases) {
        responder.noteStateAlarm(c.szJson);
        EXPECT_EQ(state(), c.szState) << c.szJson;
    }

    const std::string strOwn = "<TerminalStatus><ArmingStateList><ArmingState><Name>Fan</Name><State>fault</State>"
                               "</ArmingState></ArmingStateList></TerminalStatus>";
    responder.preset(0x0141, uplinqwire::Bytes(strOwn.begin(), strOwn.end()));
    responder.noteStateAlarm(R"({"Normal":true})");
    EXPECT_EQ(state(), "fault");
}

namespace {

// A time-zone record holding the text as it travels: at most the field's
// 32 bytes, a terminator only when the text is shorter.
uplinqwire::Bytes zoneRecord(const std::string& strZone)
{
    NET_UPLINQ_TERM_TIME_ZONE zone{};
    std::memcpy(zone.szTimeZone, strZone.data(), std::min(strZone.size(), sizeof(zone.szTimeZone)));
    return termsim::bytesOf(zone);
}

} // namespace

// The log names what a command carried: the values of a command that
// carries values, the record's size alone for any other (a password's
// record among them).
TEST(TermsimRules, TheLogNamesTheValuesACommandCarries)
{
    struct Case
    {
        uint32_t nCommand;
        uplinqwire::Bytes record;
        std::string strLogged;
    };
    const Case cases[] = {
        {0x0132, termsim::bytesOf(NET_UPLINQ_INT_VALUE{35}), "Command 306, record 4 bytes, value 35"},
        {0x0130, termsim::bytesOf(NET_UPLINQ_INT_VALUE{7}), "Command 304, record 4 bytes, value 7"},
        {0x0138, termsim::bytesOf(NET_UPLINQ_INT_VALUE{0}), "Command 312, record 4 bytes, value 0"},
        {0x0134, termsim::bytesOf(NET_UPLINQ_INT_PAIR{2, 1}), "Command 308, record 8 bytes, values 2 1"},
        {0x0136, termsim::bytesOf(NET_UPLINQ_INT_PAIR{0, 60}), "Command 310, record 8 bytes, values 0 60"},
        {0x013E, termsim::bytesOf(NET_UPLINQ_INT_PAIR{17, -3}), "Command 318, record 8 bytes, values 17 -3"},
        {0x0132, uplinqwire::Bytes{35, 0, 0}, "Command 306, record 3 bytes"},
        {0x0108, termsim::bytesOf(NET_UPLINQ_DISCOVERY_MODE{1}), "Command 264, record 4 bytes, value 1"},
        {0x0108, termsim::bytesOf(NET_UPLINQ_DISCOVERY_MODE{0}), "Command 264, record 4 bytes, value 0"},
        {0x0108, uplinqwire::Bytes{1, 0}, "Command 264, record 2 bytes"},
        {0x011A, zoneRecord("GMT+08:00"), "Command 282, record 32 bytes, time zone \"GMT+08:00\""},
        {0x011A, zoneRecord(""), "Command 282, record 32 bytes, time zone \"\""},
        // A field filled to its end has no terminator: the text stops there.
        {0x011A, zoneRecord("GMT-03:30 Newfoundland Standard!"),
         "Command 282, record 32 bytes, time zone \"GMT-03:30 Newfoundland Standard!\""},
        // Control bytes never reach the log as they are.
        {0x011A, zoneRecord("GMT\n+01\x1b[2J"), "Command 282, record 32 bytes, time zone \"GMT?+01?[2J\""},
        {0x011A, uplinqwire::Bytes(31, 'G'), "Command 282, record 31 bytes"},
        {0x0106, uplinqwire::Bytes(92, 'p'), "Command 262, record 92 bytes"},
        {0x013C, uplinqwire::Bytes{}, "Command 316, record 0 bytes"},
    };
    for (const Case& c : cases) {
        uplinqwire::SCommand command;
        command.nCommand = c.nCommand;
        command.record = c.record;
        EXPECT_EQ(termsim::CCommandResponder::describe(command), c.strLogged);
    }
}

// command-late answers the code that much later; a line without a time in
// range is refused.
TEST(TermsimRules, CommandLateAnswersTheCodeLate)
{
    for (const char* szBad : {"command-late T 0x0132", "command-late T 0x0132 -5", "command-late T 0x0132 600001",
                              "command-late T 0x0132 soon", "command-late U 0x0132 100"}) {
        std::ostringstream log;
        termsim::CScript script(log);
        std::istringstream text(std::string("terminal T\n") + szBad + "\n");
        std::string strError;
        EXPECT_FALSE(script.run(text, strError)) << szBad;
    }

    std::ostringstream log;
    termsim::CScript script(log);
    std::istringstream text("terminal T\ncommand-late T 0x0132 300\n");
    std::string strError;
    ASSERT_TRUE(script.run(text, strError)) << strError;
    uplinqwire::SCommand command;
    command.nCommand = 0x0132;
    command.record = termsim::bytesOf(NET_UPLINQ_INT_VALUE{35});
    uplinqwire::SCommandAnswer answer;
    std::string strNote;
    const auto tStart = std::chrono::steady_clock::now();
    EXPECT_TRUE(script.terminal("T")->commands().answer(command, uplinqwire::Digest{}, answer, strNote));
    EXPECT_GE(std::chrono::steady_clock::now() - tStart, std::chrono::milliseconds(300));
    EXPECT_EQ(answer.nResult, 0u) << strNote;
}
