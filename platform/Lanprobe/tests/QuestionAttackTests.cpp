// A reviewer's attacks on the calls by serial that the discovery panel
// makes after each question: a serial nobody said (never heard, empty,
// missing, another letter case, padded, a prefix, overlong) gets nothing
// from any call, and the known terminal whose serial it resembles is
// neither reached nor moved.
#include "MacRuleAttackTest.h"

#include <Lanprobe/Lanprobe.h>

#include <fstream>

namespace questionattack {

using namespace macrule;

class QuestionAttackTest : public MacRuleAttackTest
{ };

// One call by serial; its result and error.
SOutcome callBySerial(const char* szSerial, int nCall, const LANPROBE_ENDPOINT& at, const std::string& strResetFile)
{
    int nOk = 0;
    switch (nCall) {
    case 0: {
        LANPROBE_DEVICE_INFO info{};
        nOk = Lanprobe_GetDeviceRecord(szSerial, &info);
        break;
    }
    case 1: {
        LANPROBE_NET_PARAM param{};
        std::snprintf(param.szIPv4, sizeof(param.szIPv4), "127.0.0.2");
        std::snprintf(param.szMask, sizeof(param.szMask), "255.0.0.0");
        std::snprintf(param.szGateway, sizeof(param.szGateway), "127.0.0.1");
        param.wPort = 8100;
        LANPROBE_NET_RESULT result{};
        nOk = Lanprobe_ModifyDeviceNetParamOfSerial(szSerial, kTerminalMac, kOwnerPassword, &param, &result,
                                                    sizeof result);
        break;
    }
    case 2: {
        LANPROBE_RESET_REQUEST request{};
        nOk = Lanprobe_GetDeviceConfig(szSerial, LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request, sizeof request);
        break;
    }
    case 3: {
        LANPROBE_RESET_INFO reset{};
        std::snprintf(reset.szFilePath, sizeof(reset.szFilePath), "%s", strResetFile.c_str());
        std::snprintf(reset.szPassword, sizeof(reset.szPassword), "New#Pass1");
        nOk = Lanprobe_ResetPasswd(szSerial, &reset);
        break;
    }
    case 4: nOk = Lanprobe_ConfirmMove(szSerial, &at); break;
    case 5: nOk = Lanprobe_ActivateDeviceConfirmed(szSerial, "First#Pass1", &at); break;
    case 6: nOk = Lanprobe_ActivateDevice(szSerial, "First#Pass1"); break;
    default: {
        LANPROBE_ACTIVATION_CHECK result{};
        nOk = Lanprobe_CheckActivation(szSerial, &result);
        break;
    }
    }
    SOutcome outcome;
    outcome.nOk = nOk;
    outcome.nError = nOk == 1 ? 0 : Lanprobe_GetLastError();
    return outcome;
}

// Every call by serial on serials nobody said, beside the known terminal
// SN2 (claimed by a neighbour too): each fails with "no device" or "bad
// argument", SN2 gets no exchange, the neighbour none, and SN2's commands
// still go where they went.
TEST_F(QuestionAttackTest, ASerialNobodySaidGetsNothingFromAnyCallBySerial)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    termsim::CLanTerminal& known = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(activate(known));
    CSpoofer& from = neighbour("127.0.0.9");
    ASSERT_NO_FATAL_FAILURE(say(from, "SN2", "02-4C-00-00-BB-09"));
    const std::string strResetFile = logFolder() + "/reset.bin";
    std::ofstream(strResetFile, std::ios::binary) << "not a reset file";
    LANPROBE_ENDPOINT atKnown{};
    std::snprintf(atKnown.szIPv4, sizeof(atKnown.szIPv4), "%s", known.state().strIp.c_str());
    atKnown.wPort = known.exchangePort();
    LANPROBE_ENDPOINT atNeighbour{};
    std::snprintf(atNeighbour.szIPv4, sizeof(atNeighbour.szIPv4), "%s", from.local().ip().c_str());
    atNeighbour.wPort = from.local().nPort;
    const LANPROBE_ACTIVATION_CHECK before = check("SN2");
    ASSERT_TRUE(before.dwReasons & LANPROBE_CONFIRM_KNOWN);

    const std::string strOverlong = "SN2" + std::string(60, 'x');
    const std::string str47 = "SN2" + std::string(44, 'x');
    const char* const serials[] = {
        "NEVER1", "", nullptr, "sn2", "SN2 ", " SN2", "SN2\t", "SN", "SN22", str47.c_str(), strOverlong.c_str()};
    const size_t nOffers = keyOffers(known);
    for (const char* szSerial : serials) {
        for (int nCall = 0; nCall < 8; ++nCall) {
            for (const LANPROBE_ENDPOINT& at : {atKnown, atNeighbour}) {
                SCOPED_TRACE(std::string("serial \"") + (szSerial ? szSerial : "(null)") + "\", call " +
                             std::to_string(nCall) + " at " + at.szIPv4);
                const SOutcome outcome = callBySerial(szSerial, nCall, at, strResetFile);
                EXPECT_NE(1, outcome.nOk);
                EXPECT_TRUE(outcome.nError == LANPROBE_ERR_NO_DEVICE || outcome.nError == LANPROBE_ERR_BAD_ARGUMENT)
                    << outcome.text();
            }
        }
    }
    EXPECT_EQ(nOffers, keyOffers(known)) << "a call on a serial nobody said reached SN2";
    EXPECT_EQ(0u, neighbourExchanges()) << reached();
    const LANPROBE_ACTIVATION_CHECK after = check("SN2");
    EXPECT_EQ(std::string(before.known.szIPv4), std::string(after.known.szIPv4));
    EXPECT_EQ(before.known.wPort, after.known.wPort);
    LANPROBE_DEVICE_INFO record{};
    ASSERT_EQ(1, Lanprobe_GetDeviceRecord("SN2", &record));
    EXPECT_EQ(known.state().strIp, std::string(record.szCommandIPv4));
}

} // namespace questionattack

namespace questionattack {

// A neighbour's hellos for serials of its own, each naming another address
// in its text: the known terminal's, the library's own, "any", broadcast,
// with a port, with a control byte, overlong, or none. A record listed of
// it names the neighbour as where it came from, and an exchange by its
// serial reaches the neighbour alone.
TEST_F(QuestionAttackTest, AnAddressTextNamingAnotherHostNeverBecomesWhereCommandsGo)
{
    LANPROBE_IN_NAMESPACE();
    ASSERT_NO_FATAL_FAILURE(startAndListen());
    termsim::CLanTerminal& known = terminal(2, kTerminalMac);
    ASSERT_NO_FATAL_FAILURE(activate(known));
    CSpoofer& from = neighbour("127.0.0.9");
    const std::vector<std::string> texts = {"127.0.0.2",
                                            m_library.ip(),
                                            "0.0.0.0",
                                            "255.255.255.255",
                                            "127.0.0.2:37020",
                                            std::string("127.0.0.2\x01", 10),
                                            "127.0.0.2" + std::string(40, '2'),
                                            "",
                                            "127.0.0.2 "};
    const size_t nOffers = keyOffers(known);
    for (size_t n = 0; n < texts.size(); ++n) {
        SCOPED_TRACE("named \"" + texts[n] + "\"");
        const std::string strSerial = "NAMED" + std::to_string(n);
        from.announce(m_library, presenceOf(strSerial, "02-4C-00-00-BB-" + std::to_string(10 + n), true, texts[n]));
        ASSERT_NO_FATAL_FAILURE(fence());
        LANPROBE_DEVICE_INFO info{};
        if (Lanprobe_GetDeviceRecord(strSerial.c_str(), &info) != 1)
            continue; // not taken at all
        EXPECT_STREQ("127.0.0.9", info.szCommandIPv4);
        const size_t nExchanges = from.exchanges();
        LANPROBE_RESET_REQUEST request{};
        Lanprobe_GetDeviceConfig(strSerial.c_str(), LANPROBE_CONFIG_RESET_REQUEST, nullptr, 0, &request,
                                 sizeof request);
        EXPECT_EQ(nExchanges + 1, from.exchanges()) << "the exchange did not go where the hello came from";
    }
    EXPECT_EQ(nOffers, keyOffers(known)) << "an exchange went to the address a text named";
}

} // namespace questionattack
