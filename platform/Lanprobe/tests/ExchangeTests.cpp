// Activation, network parameters, the reset-request read and the password
// reset against simulated LAN terminals; no password in clear on the wire
// or in a log.
#include "CLanFixture.h"

#include <Uplinqwire/CDatagramSocket.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace lanprobetest;

namespace {

// The texts are distinct and long enough that finding one in captured bytes shows which secret
// leaked and is not a chance match.
const char* const kActivation = "Activate#2026x";
const char* const kManager = "Manager#31";
const char* const kWrong = "NotTheOne#99";
const char* const kNewPassword = "Renewed#2026pw";
// The simulated terminals are given exactly these bytes as the reset file they accept, so a copy
// that differs by one byte must be refused.
const std::string kResetFile = "<ResetFile><Device>SN31</Device><Code>7d1c9e</Code></ResetFile>";

class ExchangeTest : public CLanFixture
{
protected:
    // Starts the library and finds every terminal made so far.
    void discover()
    {
        ASSERT_TRUE(start());
        ASSERT_EQ(1, Lanprobe_SendInquiry());
        const size_t nTerminals = m_terminals.size();
        // The wait counts callbacks, not distinct serials, so terminals have to be added before
        // this helper runs; one added later is not waited for.
        ASSERT_TRUE(waitFor([nTerminals](const std::vector<SCallback>& all) { return all.size() >= nTerminals; }));
    }

    // The terminal is picked by MAC, while mask, gateway and second port are the same in each
    // call, so tests vary only the address, the port and the password.
    int modify(const char* szMac, const char* szPassword, const char* szIp, uint16_t nPort, LANPROBE_NET_RESULT& result)
    {
        LANPROBE_NET_PARAM param;
        std::memset(&param, 0, sizeof(param));
        std::strcpy(param.szIPv4, szIp);
        std::strcpy(param.szMask, "255.255.255.0");
        std::strcpy(param.szGateway, "127.0.0.1");
        param.wPort = nPort;
        param.wSecondPort = 9010;
        // The filler 0xEE (238) differs from the values the tests expect, so a zero found in the
        // result afterwards was written by the library and is not left over from here.
        std::memset(&result, 0xEE, sizeof(result));
        return Lanprobe_ModifyDeviceNetParam_V40(szMac, szPassword, &param, &result, sizeof(result));
    }

    std::string writeFile(const std::string& strName, const std::string& strContent)
    {
        const std::string strPath = logFolder() + "/" + strName;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed to the library. Binary mode keeps the bytes exactly
        // as given.
        std::ofstream(strPath, std::ios::binary) << strContent;
        return strPath;
    }

    int reset(const std::string& strPath, const char* szPassword)
    {
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        // The copy stops at the size of the field. A shorter path is terminated by the zeros set
        // just above.
        std::memcpy(info.szFilePath, strPath.data(), std::min(strPath.size(), sizeof(info.szFilePath)));
        std::strncpy(info.szPassword, szPassword, sizeof(info.szPassword));
        return Lanprobe_ResetPasswd("SN31", &info);
    }

    // Every datagram the terminals and a group listener saw, and every log line, is free of the texts.
    void expectNowhere(const std::vector<std::string>& secrets, const std::vector<uplinqwire::Bytes>& groupDatagrams)
    {
        // Each entry pairs a label for the failure message with the raw bytes to search. Keeping
        // the bytes in a std::string lets the search run past embedded zero bytes.
        std::vector<std::pair<std::string, std::string>> places;
        for (auto& pTerminal : m_terminals) {
            for (const termsim::SLanDatagram& datagram : pTerminal->rawLog())
                places.emplace_back(pTerminal->name() + " datagram",
                                    std::string(datagram.bytes.begin(), datagram.bytes.end()));
        }
        for (const uplinqwire::Bytes& datagram : groupDatagrams)
            places.emplace_back("group datagram", std::string(datagram.begin(), datagram.end()));
        for (const std::string& strLine : logLines())
            places.emplace_back("simulator log", strLine);
        size_t nLibraryLogs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(logFolder())) {
            // With start position 0, rfind can match only at the beginning, so this is a prefix
            // test. It also passes over reset.xml, which writeFile puts in the same folder and
            // which holds one of the texts searched for.
            if (entry.path().filename().string().rfind("lanprobe_", 0) != 0)
                continue;
            ++nLibraryLogs;
            std::ifstream file(entry.path(), std::ios::binary);
            places.emplace_back("library log", std::string(std::istreambuf_iterator<char>(file), {}));
            // An empty or unreadable log would pass the search without proving anything, so it
            // counts as a failure. The count of log files and the minimum number of places below
            // guard against the same thing.
            EXPECT_FALSE(places.back().second.empty());
        }
        EXPECT_EQ(1u, nLibraryLogs);
        EXPECT_GT(places.size(), 10u);
        for (const auto& place : places) {
            for (const std::string& strSecret : secrets)
                EXPECT_EQ(std::string::npos, place.second.find(strSecret)) << strSecret << " in " << place.first;
        }
    }
};

} // namespace

TEST_F(ExchangeTest, ActivationClearsTheFlagAndReportsTheChange)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(31, [](termsim::SLanTerminalConfig& c) {
        c.bActivated = false;
        c.strPassword.clear();
    });
    discover();
    ASSERT_EQ(1, Lanprobe_ActivateDevice("SN31", kActivation));
    LANPROBE_DEVICE_INFO changed;
    // Kind 2 is the record of a change to a device already listed; discover() has waited for the
    // first record before the activation is sent.
    ASSERT_TRUE(waitForKind(2, "SN31", changed));
    EXPECT_EQ(0, changed.byNotActivated);
    EXPECT_TRUE(terminal.state().bActivated);
    EXPECT_TRUE(terminal.passwordIs(kActivation));

    // The two refusals differ by what is known of the serial: SN31 is listed and now activated,
    // the other serial was never heard.
    EXPECT_EQ(0, Lanprobe_ActivateDevice("SN31", kActivation));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_ALREADY_ACTIVATED), Lanprobe_GetLastError());
    EXPECT_EQ(0, Lanprobe_ActivateDevice("SN-UNKNOWN", kActivation));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_DEVICE), Lanprobe_GetLastError());
}

// A terminal reset to its factory state says so from its address after it
// said it was activated: that is a claim of a factory reset, so a first
// password goes only with the operator's confirmation, which names it; with
// it the terminal is activated again, without a restart of the client.
TEST_F(ExchangeTest, ATerminalResetAtItsOwnAddressCanBeActivatedAgainWithConfirmation)
{
    LANPROBE_IN_NAMESPACE();
    addTerminal(31, [](termsim::SLanTerminalConfig& c) { c.strPassword = kManager; });
    discover();
    EXPECT_EQ(0, Lanprobe_ActivateDevice("SN31", kActivation));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_ALREADY_ACTIVATED), Lanprobe_GetLastError());

    // The port is read before the second addTerminal call, because back() then means the new
    // terminal. The old one must stop first so that its successor can take over the same address
    // and port.
    const uint16_t nPort = m_terminals.back()->exchangePort();
    m_terminals.back()->stop();
    termsim::CLanTerminal& reset = addTerminal(31, [nPort](termsim::SLanTerminalConfig& c) {
        c.bActivated = false;
        c.strPassword.clear();
        c.nExchangePort = nPort;
    });
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    // The flag is part of the condition because the callbacks from discover() already name SN31;
    // those report it as activated and must not end the wait.
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) {
        return std::any_of(all.begin(), all.end(), [](const SCallback& c) {
            return std::string("SN31") == c.info.szSerialNo && c.info.byNotActivated == 1;
        });
    }));
    EXPECT_EQ(0, Lanprobe_ActivateDevice("SN31", kActivation));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNCONFIRMED), Lanprobe_GetLastError());
    // The check gives the reason, the address and the number of claimants, and its target is what
    // the confirmed call below takes. Neither the refused attempt nor the check may set a
    // password, which is tested in between.
    LANPROBE_ACTIVATION_CHECK check;
    ASSERT_EQ(1, Lanprobe_CheckActivation("SN31", &check));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_CONFIRM_RESET_CLAIM), check.dwReasons);
    EXPECT_STREQ("127.0.0.31", check.target.szIPv4);
    EXPECT_EQ(nPort, check.target.wPort);
    EXPECT_EQ(1u, check.dwClaimants);
    EXPECT_FALSE(reset.passwordIs(kActivation));
    ASSERT_EQ(1, Lanprobe_ActivateDeviceConfirmed("SN31", kActivation, &check.target)) << Lanprobe_GetLastError();
    EXPECT_TRUE(reset.passwordIs(kActivation));
}

TEST_F(ExchangeTest, NetworkParametersMoveTheTerminalAndWrongPasswordsLockIt)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(31, [](termsim::SLanTerminalConfig& c) {
        c.strPassword = kManager;
        c.nAttempts = 2;
        c.nLockMinutes = 7;
    });
    discover();
    LANPROBE_NET_RESULT result;
    // The MAC is in lower case here and in upper case further down; both have to find the same
    // terminal.
    ASSERT_EQ(1, modify("02-4c-00-00-00-1f", kManager, "127.0.0.131", 8100, result));
    LANPROBE_DEVICE_INFO changed;
    ASSERT_TRUE(waitForKind(2, "SN31", changed));
    EXPECT_STREQ("127.0.0.131", changed.szIPv4);
    EXPECT_STREQ("255.255.255.0", changed.szMask);
    EXPECT_EQ(8100u, changed.dwPort);
    EXPECT_EQ(9010u, changed.wSecondPort);
    EXPECT_EQ("127.0.0.131", terminal.state().strIp);

    // The library reaches it at its new address from now on.
    struct Step
    {
        const char* szPassword;
        uint32_t nError;
        uint8_t nAttemptsLeft;
        uint8_t nLockMinutes;
    };
    // With two attempts allowed, the first wrong password leaves 1 and the second leaves 0, both
    // still reported as wrong. The third meets the lock of 7 minutes, and so does the correct
    // password after it. The order of the rows matters, since each builds on the attempts used up
    // before it.
    const Step steps[] = {
        {kWrong, LANPROBE_ERR_WRONG_PASSWORD, 1, 0},
        {kWrong, LANPROBE_ERR_WRONG_PASSWORD, 0, 0},
        {kWrong, LANPROBE_ERR_LOCKED, 0, 7},
        {kManager, LANPROBE_ERR_LOCKED, 0, 7},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szPassword);
        EXPECT_EQ(0, modify("02-4C-00-00-00-1F", step.szPassword, "127.0.0.132", 8200, result));
        EXPECT_EQ(step.nError, Lanprobe_GetLastError());
        EXPECT_EQ(step.nAttemptsLeft, result.byAttemptsLeft);
        EXPECT_EQ(step.nLockMinutes, result.byLockMinutes);
    }
    EXPECT_EQ("127.0.0.131", terminal.state().strIp);
    EXPECT_EQ(0, modify("02-4C-00-00-00-99", kManager, "127.0.0.132", 8200, result));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_NO_DEVICE), Lanprobe_GetLastError());
}

TEST_F(ExchangeTest, ResetRequestAndResetFileSetTheNewManagerPassword)
{
    LANPROBE_IN_NAMESPACE();
    termsim::CLanTerminal& terminal = addTerminal(31, [](termsim::SLanTerminalConfig& c) {
        c.strPassword = kManager;
        // The zero byte in the middle means the data has to be handled by its length: read as a C
        // string, it would end after two of the five bytes.
        c.resetRequest = {0x3C, 0x52, 0x00, 0xFF, 0x10};
        c.resetFile.assign(kResetFile.begin(), kResetFile.end());
    });
    discover();
    LANPROBE_RESET_REQUEST request;
    std::memset(&request, 0xEE, sizeof(request));
    ASSERT_NE(0, Lanprobe_GetDeviceConfig("SN31", 1, nullptr, 0, &request, sizeof(request)));
    ASSERT_EQ(5u, request.dwLength);
    EXPECT_EQ(0, std::memcmp(request.byData, "\x3C\x52\x00\xFF\x10", 5));
    // The buffer was filled with 0xEE, so a zero right after the fifth byte shows that the library
    // wrote beyond the data it returned.
    EXPECT_EQ(0, request.byData[5]);
    EXPECT_EQ(0, Lanprobe_GetDeviceConfig("SN31", 7, nullptr, 0, &request, sizeof(request)));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_UNSUPPORTED), Lanprobe_GetLastError());

    // The refusals the library makes before it asks a terminal are in ResetFileTests.cpp.
    EXPECT_EQ(0, reset(writeFile("other.xml", kResetFile + " "), kNewPassword));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_RESET_FILE_REFUSED), Lanprobe_GetLastError());
    EXPECT_TRUE(terminal.passwordIs(kManager));

    ASSERT_EQ(1, reset(writeFile("reset.xml", kResetFile), kNewPassword));
    EXPECT_TRUE(terminal.passwordIs(kNewPassword));
    LANPROBE_NET_RESULT result;
    // The old password is tried first and must fail; the same change with the new one then
    // succeeds, so the password is the only difference between the two calls.
    EXPECT_EQ(0, modify("02-4C-00-00-00-1F", kManager, "127.0.0.133", 8300, result));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_WRONG_PASSWORD), Lanprobe_GetLastError());
    EXPECT_EQ(1, modify("02-4C-00-00-00-1F", kNewPassword, "127.0.0.133", 8300, result));
}

TEST_F(ExchangeTest, NoPasswordTravelsOrIsLoggedInClear)
{
    LANPROBE_IN_NAMESPACE();
    uplinqwire::CDatagramSocket listener;
    // The listener is set up before discover() so that it also catches the first inquiry.
    ASSERT_NO_FATAL_FAILURE(listenToInquiries(listener));
    addTerminal(31, [](termsim::SLanTerminalConfig& c) {
        c.bActivated = false;
        c.strPassword.clear();
        c.resetRequest = {1, 2, 3};
        c.resetFile.assign(kResetFile.begin(), kResetFile.end());
    });
    discover();
    LANPROBE_NET_RESULT result;
    ASSERT_EQ(1, Lanprobe_ActivateDevice("SN31", kActivation));
    // The wrong password is sent on purpose: a rejected one must stay hidden just as an accepted
    // one, and the search at the end includes it.
    EXPECT_EQ(0, modify("02-4C-00-00-00-1F", kWrong, "127.0.0.141", 8100, result));
    ASSERT_EQ(1, modify("02-4C-00-00-00-1F", kActivation, "127.0.0.141", 8100, result));
    // The later requests go out only after a record with the new address has arrived, so the
    // library already knows where the terminal moved.
    ASSERT_TRUE(waitFor([](const std::vector<SCallback>& all) {
        return std::any_of(all.begin(), all.end(),
                           [](const SCallback& c) { return std::string(c.info.szIPv4) == "127.0.0.141"; });
    }));
    LANPROBE_RESET_REQUEST request;
    ASSERT_NE(0, Lanprobe_GetDeviceConfig("SN31", 1, nullptr, 0, &request, sizeof(request)));
    ASSERT_EQ(1, reset(writeFile("reset.xml", kResetFile), kNewPassword));
    ASSERT_EQ(1, Lanprobe_SendInquiry());
    // The library is stopped before the listener is drained and the log is read, so the search
    // comes after all the exchanges of this test.
    ASSERT_EQ(1, Lanprobe_Stop());

    std::vector<uplinqwire::Bytes> groupDatagrams;
    uplinqwire::Bytes data;
    uplinqwire::SEndpoint from;
    // A timeout of 0 takes what has already arrived and ends the loop once nothing is waiting.
    while (listener.receive(data, from, 0))
        groupDatagrams.push_back(data);
    EXPECT_GE(groupDatagrams.size(), 2u); // both inquiries, repeats aside
    // The manager password is left out because this test never uses it; the reset file is searched
    // for as a whole text.
    expectNowhere({kActivation, kWrong, kNewPassword, kResetFile}, groupDatagrams);
}
