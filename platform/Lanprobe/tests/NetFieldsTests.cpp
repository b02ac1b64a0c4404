// A network-parameter change carries only the fields its caller names
// (LANPROBE_NET_PARAM::dwFields): the terminal keeps every other as it is,
// whatever the record the caller filled its form from said (a hello forged
// from the terminal's own address and port can say anything). At the wire
// with the simulator, swept over every set of fields; a record whose fields
// the library does not know, or names empty, sends nothing.
#include "CLanFixture.h"
#include "CSpoofer.h"

#include <Uplinqwire/Discovery.h>

#include <WaitUntil.h>

#include <chrono>
#include <cstring>
#include <functional>

using namespace lanprobetest;
using namespace uplinqwire;

namespace {

const int kFieldsHost = 62;

// The values of a terminal a change may set.
struct SNetValues
{
    std::string strIp, strMask, strGateway;
    uint32_t nPort = 0;
    uint16_t nSecondPort = 0;

    static SNetValues of(const termsim::SLanTerminalConfig& config)
    {
        return SNetValues{config.strIp, config.strMask, config.strGateway, config.nPort, config.nAuxPort};
    }
    bool operator==(const SNetValues& other) const
    {
        return strIp == other.strIp && strMask == other.strMask && strGateway == other.strGateway &&
            nPort == other.nPort && nSecondPort == other.nSecondPort;
    }
};

std::ostream& operator<<(std::ostream& out, const SNetValues& values)
{
    return out << values.strIp << " " << values.strMask << " gateway " << values.strGateway << " port " << values.nPort
               << " second port " << values.nSecondPort;
}

class NetFieldsTest : public CLanFixture
{
protected:
    // An activated terminal (no direct-login service: its port is only a value here).
    termsim::CLanTerminal& addGuardedTerminal()
    {
        return addTerminal(kFieldsHost, [](termsim::SLanTerminalConfig& c) {
            c.strMask = "255.255.255.0";
            c.strGateway = "127.0.0.254";
            c.nAuxPort = 7000;
            c.bLoginService = false;
        });
    }

    void startAndFind(termsim::CLanTerminal& terminal)
    {
        ASSERT_NO_FATAL_FAILURE(listenToInquiries(m_listener));
        ASSERT_NO_FATAL_FAILURE(startAndListen());
        ASSERT_TRUE(waitUntilHeardAt(terminal));
    }

    // Until the library's record of the terminal's serial came from where it is now.
    static bool waitUntilHeardAt(termsim::CLanTerminal& terminal)
    {
        const std::string strSerial = terminal.state().strSerial;
        return waitInquiring([&] {
            LANPROBE_DEVICE_INFO record;
            return Lanprobe_GetDeviceRecord(strSerial.c_str(), &record) == 1 &&
                terminal.state().strIp == record.szCommandIPv4;
        });
    }

    static int change(termsim::CLanTerminal& terminal, const LANPROBE_NET_PARAM& param)
    {
        const termsim::SLanTerminalConfig config = terminal.state();
        LANPROBE_NET_RESULT result;
        return Lanprobe_ModifyDeviceNetParamOfSerial(config.strSerial.c_str(), config.strMac.c_str(),
                                                     config.strPassword.c_str(), &param, &result, sizeof(result));
    }
};

LANPROBE_NET_PARAM netParamOf(const SNetValues& values, uint32_t dwFields)
{
    LANPROBE_NET_PARAM param;
    std::memset(&param, 0, sizeof(param));
    std::snprintf(param.szIPv4, sizeof(param.szIPv4), "%s", values.strIp.c_str());
    std::snprintf(param.szMask, sizeof(param.szMask), "%s", values.strMask.c_str());
    std::snprintf(param.szGateway, sizeof(param.szGateway), "%s", values.strGateway.c_str());
    param.wPort = static_cast<uint16_t>(values.nPort);
    param.wSecondPort = values.nSecondPort;
    param.dwFields = dwFields;
    return param;
}

// Values other than the terminal's in every field (two sets, taken in turn).
SNetValues otherThan(const SNetValues& now)
{
    const bool bHome = now.strIp == "127.0.0." + std::to_string(kFieldsHost);
    return SNetValues{bHome ? "127.0.5." + std::to_string(kFieldsHost) : "127.0.0." + std::to_string(kFieldsHost),
                      now.strMask == "255.255.0.0" ? "255.255.255.0" : "255.255.0.0",
                      now.strGateway == "127.0.0.253" ? "127.0.0.254" : "127.0.0.253",
                      now.nPort == 8100u ? 8200u : 8100u, static_cast<uint16_t>(now.nSecondPort == 7100 ? 7200 : 7100)};
}

// What the terminal holds after a change of these fields to those values.
SNetValues takenOf(SNetValues before, const SNetValues& typed, uint32_t nFields)
{
    if (nFields & LANPROBE_NET_IPV4)
        before.strIp = typed.strIp;
    if (nFields & LANPROBE_NET_MASK)
        before.strMask = typed.strMask;
    if (nFields & LANPROBE_NET_GATEWAY)
        before.strGateway = typed.strGateway;
    if (nFields & LANPROBE_NET_PORT)
        before.nPort = typed.nPort;
    if (nFields & LANPROBE_NET_SECOND_PORT)
        before.nSecondPort = typed.nSecondPort;
    return before;
}

} // namespace

// Every set of the five fields, none to all, each change with other values
// in every field of the record: the terminal takes the named ones and keeps
// the others. A change that moves it is followed to its new address.
TEST_F(NetFieldsTest, TheTerminalTakesTheFieldsNamedAndKeepsEveryOther)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal();
    ASSERT_NO_FATAL_FAILURE(startAndFind(terminal));
    for (uint32_t nFields = 0; nFields <= 0x1F; ++nFields) {
        SCOPED_TRACE("fields " + std::to_string(nFields));
        const SNetValues before = SNetValues::of(terminal.state());
        const SNetValues typed = otherThan(before);
        ASSERT_EQ(1, change(terminal, netParamOf(typed, LANPROBE_NET_FIELDS_NAMED | nFields)))
            << Lanprobe_GetLastError();
        EXPECT_EQ(takenOf(before, typed, nFields), SNetValues::of(terminal.state()));
        if (nFields & LANPROBE_NET_IPV4) {
            ASSERT_TRUE(waitUntilHeardAt(terminal)) << "not heard at " << typed.strIp;
        }
    }
}

// A hello forged from the terminal's own address and port says another
// mask, a gateway "not settable" and another second port; the caller fills
// its form from that record and changes the port alone: the terminal takes
// the port and keeps its own mask, gateway, second port and address.
TEST_F(NetFieldsTest, AFormFilledFromAForgedHelloChangesOnlyWhatItNames)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal();
    ASSERT_NO_FATAL_FAILURE(startAndFind(terminal));
    const termsim::SLanTerminalConfig config = terminal.state();
    SPresence forged = presenceOf(config.strSerial, config.strMac, true, config.strIp);
    forged.texts[kTextMask] = "255.255.255.128";
    forged.texts[kTextGateway] = "127.0.0.70";
    forged.flags[3] = 0;
    forged.nAuxPort = 9999;
    ASSERT_TRUE(CSpoofer::announceAs(exchangeEndpoint(terminal), m_library, forged)) << "no raw socket";
    // Answers to the inquiries sent while finding the terminal may still come
    // after the forged hello and put its own record back: the forger repeats.
    auto last = std::chrono::steady_clock::now();
    LANPROBE_DEVICE_INFO record;
    ASSERT_TRUE(vlmtest::waitUntil([&] {
        if (std::chrono::steady_clock::now() - last >= std::chrono::milliseconds(250)) {
            CSpoofer::announceAs(exchangeEndpoint(terminal), m_library, forged);
            last = std::chrono::steady_clock::now();
        }
        return Lanprobe_GetDeviceRecord(config.strSerial.c_str(), &record) == 1 &&
            std::string(record.szMask) == "255.255.255.128";
    }));
    const SNetValues before = SNetValues::of(config);
    SNetValues form{record.szCommandIPv4, record.szMask, record.szGateway, 8300, record.wSecondPort};
    ASSERT_EQ(1, change(terminal, netParamOf(form, LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_PORT)))
        << Lanprobe_GetLastError();
    EXPECT_EQ(takenOf(before, form, LANPROBE_NET_PORT), SNetValues::of(terminal.state()));
}

// What the record says of its fields is checked before anything is sent:
// bits the library does not know, fields named without the flag that says
// so, a named text empty or without its terminator, a named port 0. A
// record zero-filled as before the fields were named sets address, mask,
// port and second port, and the gateway only when it is given.
TEST_F(NetFieldsTest, ARecordsFieldsAreCheckedBeforeAnythingIsSent)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addGuardedTerminal();
    ASSERT_NO_FATAL_FAILURE(startAndFind(terminal));
    const SNetValues own = SNetValues::of(terminal.state());
    struct Case
    {
        const char* szWhat;
        std::function<void(LANPROBE_NET_PARAM&)> adjust;
        uint32_t nError;
    };
    const Case cases[] = {
        {"an unknown bit", [](LANPROBE_NET_PARAM& p) { p.dwFields = LANPROBE_NET_FIELDS_NAMED | 0x20; },
         LANPROBE_ERR_BAD_FIELDS},
        {"a bit below the flag", [](LANPROBE_NET_PARAM& p) { p.dwFields = LANPROBE_NET_FIELDS_NAMED | 0x40000000u; },
         LANPROBE_ERR_BAD_FIELDS},
        {"fields without the flag", [](LANPROBE_NET_PARAM& p) { p.dwFields = LANPROBE_NET_MASK; },
         LANPROBE_ERR_BAD_FIELDS},
        {"a named address empty",
         [](LANPROBE_NET_PARAM& p) {
             p.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_IPV4;
             p.szIPv4[0] = 0;
         },
         LANPROBE_ERR_BAD_ARGUMENT},
        {"a named gateway empty",
         [](LANPROBE_NET_PARAM& p) {
             p.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_GATEWAY;
             p.szGateway[0] = 0;
         },
         LANPROBE_ERR_BAD_ARGUMENT},
        {"a named mask without its terminator",
         [](LANPROBE_NET_PARAM& p) {
             p.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_MASK;
             std::memset(p.szMask, '5', sizeof(p.szMask));
         },
         LANPROBE_ERR_BAD_ARGUMENT},
        {"a named port 0",
         [](LANPROBE_NET_PARAM& p) {
             p.dwFields = LANPROBE_NET_FIELDS_NAMED | LANPROBE_NET_PORT;
             p.wPort = 0;
         },
         LANPROBE_ERR_BAD_ARGUMENT},
    };
    const size_t nOffers = keyOffersReceived(terminal);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        LANPROBE_NET_PARAM param = netParamOf(otherThan(own), 0);
        c.adjust(param);
        EXPECT_EQ(0, change(terminal, param));
        EXPECT_EQ(c.nError, Lanprobe_GetLastError());
    }
    EXPECT_EQ(nOffers, keyOffersReceived(terminal)) << "a refused record reached the terminal";
    EXPECT_EQ(own, SNetValues::of(terminal.state()));

    // The earlier record: no gateway given keeps the terminal's; the rest is set.
    SNetValues typed = otherThan(own);
    typed.strIp = own.strIp;
    LANPROBE_NET_PARAM earlier = netParamOf(typed, 0);
    earlier.szGateway[0] = 0;
    ASSERT_EQ(1, change(terminal, earlier)) << Lanprobe_GetLastError();
    EXPECT_EQ(takenOf(own, typed, LANPROBE_NET_IPV4 | LANPROBE_NET_MASK | LANPROBE_NET_PORT | LANPROBE_NET_SECOND_PORT),
              SNetValues::of(terminal.state()));
}
