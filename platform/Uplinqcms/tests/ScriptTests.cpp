// The simulator's script driving terminals against both SDKs, and the rule
// that no key or session key reaches a log.
#include "CUplinqFixture.h"

#include <CHologramUpdate.h>
#include <CScript.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>

// Plays simulated terminals against the fixture's host in three ways: by script text, through one
// terminal object, and by starting the termsim program. A test first gives the host a key or
// general code, then lets the terminals register, send a session key and raise alarms. It then
// compares the events and alarms that m_host collected with what was sent. Calls that return after
// the exchange are checked at once, while going offline is awaited with waitFor because the host
// learns of it later. The logs and stored files are read last and searched for expected text, and
// in some tests for secrets that must be absent.
extern char** environ;

namespace {

// Joins the bytes of the folder's entries into one string, without going into subfolders. The
// iteration order is unspecified, so callers may only search or print the result, not rely on
// which file comes first. A missing folder makes the iterator throw, which fails the test.
std::string readFolder(const std::string& strFolder)
{
    std::string strAll;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        strAll.append(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    return strAll;
}

} // namespace

// Runs one script over three terminals, then continues with a second script on the same object, so
// the terminals and their logins carry over between the two runs.
TEST_F(CUplinqFixture, ScriptPlaysTerminalsAndStoresWhatTheyWereSent)
{
    // Must precede the run: the terminals register with key=script-code, and the host accepts them
    // by this general code.
    m_host.setGeneralCode("script-code");
    std::ostringstream log;
    // Held by pointer so that the test can destroy the script before it reads the log. The stream
    // is declared first and so outlives the script that writes to it.
    auto pScript = std::make_unique<termsim::CScript>(log);
    termsim::CScript& script = *pScript;
    // The names are the prefix plus a number from 1, so "terminals 3 S" gives S1, S2 and S3, with
    // S1 on the first address. A star addresses all of them. The xml line comes before register,
    // so the answer is in place before the host can ask for it.
    std::istringstream input("# three terminals with the general code\n"
                             "server 127.0.0.1 " +
                             std::to_string(m_nCmsPort) + " " + std::to_string(m_nAlarmPort) +
                             "\n"
                             "terminals 3 S first-ip=127.0.0.60 key=script-code version=4\n"
                             "xml S1 GET /info <info>#1</info>\n"
                             "register *\n"
                             "session-key *\n"
                             "address S2\n"
                             "move S3 127.0.0.99\n"
                             "alarm-state *\n"
                             "alarm S1 12 1 plain text\n");
    std::string strError;
    ASSERT_TRUE(script.run(input, strError)) << strError;
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ONLINE).size(), 3u);
    // Both an address line and a move line ran, but only one event is expected to count as a
    // change of address.
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ADDRESS_CHANGED).size(), 1u);
    // Three state alarms from "alarm-state *" plus the single text alarm of S1 make four.
    ASSERT_EQ(m_host.alarms().size(), 4u);
    // Index 0 is S1's, so the star line has to go through the terminals in order and the host has
    // to keep the order of arrival.
    EXPECT_EQ(m_host.alarms()[0].strText,
              "{\"DevID\":\"S1\",\"DevIP\":\"127.0.0.60\",\"Normal\":true,\"Detail\":\"\"}");
    EXPECT_EQ(m_host.alarms()[3].strText, "plain text");
    // The version arrives as the character '4', not as the number 4.
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ONLINE)[0].record.chVersion, '4');

    // The script owns the terminal, so this pointer must not be used after pScript.reset() below.
    termsim::CTerminal* pFirst = script.terminal("S1");
    ASSERT_NE(pFirst, nullptr);
    std::vector<char> answer(1024, 0);
    const char* pUrl = "/info";
    NET_UCMS_PTXML_PARAM param{};
    param.lpRequestUrl = pUrl;
    // The length of "/info" without its terminator.
    param.dwRequestUrlLen = 5;
    param.lpOutBuffer = answer.data();
    param.dwOutSize = static_cast<uint32_t>(answer.size());
    // The host side asks by the login id that the terminal got in its registration answer. The
    // reply must be the text preset by the script's xml line.
    ASSERT_TRUE(NET_UCMS_GetPTXMLConfig(static_cast<long>(pFirst->registrationAnswer().dwLoginID), &param));
    EXPECT_STREQ(answer.data(), "<info>#1</info>");

    ASSERT_TRUE(NET_UCMS_ForceLogout(static_cast<long>(pFirst->registrationAnswer().dwLoginID)));
    // The logout is forced before this script starts, so wait-forced has an event to find or
    // await. S1 and S2 are still known from the first run.
    std::istringstream more("wait-forced S1 5000\noffline S2\n");
    ASSERT_TRUE(script.run(more, strError)) << strError;

    const std::string strFolder = ::testing::TempDir() + "termsim_store_test";
    std::filesystem::create_directories(strFolder);
    // Writes what each terminal was sent to a file named after it, such as S1.received.
    ASSERT_TRUE(script.storeReceived(strFolder, strError)) << strError;
    std::ifstream stored(strFolder + "/S1.received");
    const std::string strStored((std::istreambuf_iterator<char>(stored)), std::istreambuf_iterator<char>());
    EXPECT_NE(strStored.find("[registered] login id"), std::string::npos);
    EXPECT_NE(strStored.find("[xml] GET /info"), std::string::npos);
    EXPECT_NE(strStored.find("[force-logout]"), std::string::npos);
    std::filesystem::remove_all(strFolder);
    pScript.reset(); // joins the terminals' threads, the log's other writers
    // Safe to read only after the reset above, since no thread writes to the stream any more. The
    // key appeared in the script's input but must not be echoed in its log.
    EXPECT_EQ(log.str().find("script-code"), std::string::npos);
}

// A failing run must return false and name the line that failed, counted from 1 within its own
// input.
TEST_F(CUplinqFixture, ScriptErrorsNameTheirLine)
{
    std::ostringstream log;
    termsim::CScript script(log);
    // T1 is declared but T9 is not, so the second line is the one to fail.
    std::istringstream input("terminal T1 key=k\nregister T9\n");
    std::string strError;
    EXPECT_FALSE(script.run(input, strError));
    EXPECT_EQ(strError, "line 2: no terminal 'T9'");
    std::istringstream wrongKey("server 127.0.0.1 " + std::to_string(m_nCmsPort) +
                                " 1\n"
                                "terminal T2 ip=127.0.0.70 key=wrong\nexpect-refused T2\nregister T2\n");
    // Has to be set before the run, so that T2's key "wrong" differs from the one the host holds.
    m_host.setKey("T2", "right");
    EXPECT_FALSE(script.run(wrongKey, strError));
    EXPECT_EQ(strError, "line 4: T2: register failed");
}

// Lets one terminal go through registration, session key, alarm and logout while both SDKs and the
// terminal log, then searches all three logs for the two secrets.
TEST_F(CUplinqFixture, NoKeyOrSessionKeyReachesAnyLog)
{
    const std::string strFolder = ::testing::TempDir() + "uplinq_secret_logs";
    // Logs left by an earlier run would otherwise be searched too, and could satisfy or break the
    // checks below.
    std::filesystem::remove_all(strFolder);
    ASSERT_TRUE(NET_UCMS_SetLogToFile(4, (strFolder + "/cms").c_str(), 0));
    ASSERT_TRUE(NET_UALARM_SetLogToFile(4, (strFolder + "/alarm").c_str(), 0));
    const std::string strKey = "Very-Secret-Key-77";
    m_host.setKey("SEC-1", strKey);
    termsim::STerminalConfig config;
    config.strDeviceId = "SEC-1";
    config.strKey = strKey;
    config.strLocalIp = "127.0.0.80";
    config.nCmsPort = m_nCmsPort;
    config.nAlarmPort = m_nAlarmPort;
    // Readable text, so that the key can be found by a plain search if its bytes were logged as
    // they are. The array holds 17 bytes with the terminator, and only the first 16 are copied.
    const char kSessionKeyText[] = "SessionKeyText16";
    std::memcpy(config.sessionKey.data(), kSessionKeyText, 16);
    std::ostringstream terminalLog;
    // The callback writes to terminalLog by reference. The stream is declared before the terminal
    // and is therefore destroyed after it.
    termsim::CTerminal terminal(config, [&](const std::string& strLine) { terminalLog << strLine << "\n"; });
    ASSERT_TRUE(terminal.registerOnline());
    ASSERT_TRUE(terminal.sendSessionKey());
    ASSERT_TRUE(terminal.sendStateAlarm("{}"));
    terminal.goOffline();
    // The host sees the logout some time after goOffline returns. Waiting for it puts the whole
    // exchange behind us before the log files are read.
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == 1; }));

    const std::string strLogs = readFolder(strFolder + "/cms") + readFolder(strFolder + "/alarm") + terminalLog.str();
    EXPECT_NE(strLogs.find("SEC-1"), std::string::npos); // the logs did record the exchange
    EXPECT_EQ(strLogs.find(strKey), std::string::npos);
    EXPECT_EQ(strLogs.find("SessionKeyText16"), std::string::npos);
    std::filesystem::remove_all(strFolder);
}

// Runs termsim as a separate process for a complete round of three terminals and checks both the
// host's view and the files it leaves.
TEST_F(CUplinqFixture, CommandLineRoundForSeveralTerminals)
{
    m_host.setGeneralCode("cli-code");
    const std::string strFolder = ::testing::TempDir() + "termsim_cli_test";
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    // The temporary stream closes at the end of the statement, so the file is complete before
    // termsim opens it. The line break after the key must not count as part of it, or registration
    // with "cli-code" would be refused.
    std::ofstream(strFolder + "/key") << "cli-code\n";
    const std::string strCommand = std::string(VLM_PROGRAM_FOLDER) + "termsim --key-file " + strFolder + "/key" +
        " --cms-port " + std::to_string(m_nCmsPort) + " --alarm-port " + std::to_string(m_nAlarmPort) +
        " --count 3 --first-ip 127.0.0.90 --alarms 2" + " --log " + strFolder + "/log --store " + strFolder;
    // Blocks until the program ends, so the online, key and alarm counts below can be compared
    // without waiting. Zero means it was started and reported success.
    ASSERT_EQ(std::system(strCommand.c_str()), 0);
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ONLINE).size(), 3u);
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_SESSION_KEY).size(), 3u);
    // Three terminals with two alarms each give six.
    EXPECT_EQ(m_host.alarms().size(), 6u);
    ASSERT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == 3; }));
    // Without a --prefix the names start with SIM, so the third terminal's file is SIM3.received.
    EXPECT_TRUE(std::filesystem::exists(strFolder + "/SIM3.received"));
    const std::string strLog = readFolder(strFolder);
    EXPECT_NE(strLog.find("SIM2: <- Registered"), std::string::npos);
    std::filesystem::remove_all(strFolder);
}

// A GET or PUT to a device by its login id; the answer text, empty when none came.
std::string askDevice(long nLoginId, int (*fnCall)(long, NET_UCMS_PTXML_PARAM*), const std::string& strUrl,
                      const std::string& strBody)
{
    std::vector<char> answer(16384, 0);
    NET_UCMS_PTXML_PARAM param{};
    param.lpRequestUrl = strUrl.c_str();
    param.dwRequestUrlLen = static_cast<uint32_t>(strUrl.size());
    param.lpInBuffer = strBody.c_str();
    param.dwInSize = static_cast<uint32_t>(strBody.size());
    param.lpOutBuffer = answer.data();
    param.dwOutSize = static_cast<uint32_t>(answer.size());
    // In milliseconds, long enough for the device's answer to come back over the link.
    param.dwWaitTime = 5000;
    if (!fnCall(nLoginId, &param))
        return std::string();
    // Cut to the returned size, as the buffer is larger than the answer and filled with zeros.
    return std::string(answer.data(), param.dwReturnedXMLSize);
}

// Keeps two hologram devices online in a background process, reads the first one's content,
// removes a product from it and reads the content again.
TEST_F(CUplinqFixture, CommandLinePlaysHologramDevicesWithTheirContentAndTakesUpdates)
{
    m_host.setGeneralCode("holo-code");
    const std::string strFolder = ::testing::TempDir() + "termsim_hologram_cli_test";
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/key") << "holo-code\n";
    std::ofstream(strFolder + "/content") << "series 1 Lobby Spring\nproduct 2 Vase\npicture vase.png\n"
                                             "product 3 Lamp\nvideo lamp.mp4\n";
    // The devices stay online until the test ends the simulator.
    const std::string strTermsim = std::string(VLM_PROGRAM_FOLDER) + "termsim";
    // These strings own the text that argv points into, so the vector must stay unchanged until
    // the process has been started. The first entry is the program's own path, as is the
    // convention for argv.
    const std::vector<std::string> args = {strTermsim,
                                           "--key-file",
                                           strFolder + "/key",
                                           "--cms-port",
                                           std::to_string(m_nCmsPort),
                                           "--alarm-port",
                                           std::to_string(m_nAlarmPort),
                                           "--count",
                                           "2",
                                           "--prefix",
                                           "HOLO",
                                           "--first-ip",
                                           "127.0.0.120",
                                           "--role",
                                           "hologram",
                                           "--content",
                                           strFolder + "/content",
                                           "--folder",
                                           strFolder + "/devices",
                                           "--stay",
                                           "600000",
                                           "--log",
                                           strFolder + "/log"};
    std::vector<char*> argv;
    for (const std::string& strArg : args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns as soon as the process is started, unlike std::system, so the test can talk to the
    // devices while they are online. It returns an error number, with 0 for success.
    ASSERT_EQ(posix_spawn(&pid, strTermsim.c_str(), nullptr, nullptr, argv.data(), environ), 0);
    // Kept in a variable instead of asserted: a failed ASSERT leaves the test at once, and the
    // simulator would then keep running for its --stay time.
    const bool bOnline = m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_SESSION_KEY).size() == 2; }, 10000);
    const std::vector<SDeviceEventRecord> online = m_host.eventsOf(NET_UCMS_DEV_ONLINE);
    std::string strFirstAnswer, strUpdateAnswer, strSecondAnswer;
    if (bOnline && online.size() == 2) {
        // Either device will do, since both were given the same content file.
        const long nLoginId = online[0].nLoginId;
        strFirstAnswer = askDevice(nLoginId, &NET_UCMS_GetPTXMLConfig, termsim::kHologramSeriesUrl, "");
        // Names product 2 within series 1, which is "Vase" in the content file. Product 3 stays.
        strUpdateAnswer = askDevice(nLoginId, &NET_UCMS_PutPTXMLConfig, termsim::kHologramUpdateUrl,
                                    "<ContentUpdate><Remove><ProductSeries flag=\"1\"><Product flag=\"2\"/>"
                                    "</ProductSeries></Remove></ContentUpdate>");
        strSecondAnswer = askDevice(nLoginId, &NET_UCMS_GetPTXMLConfig, termsim::kHologramSeriesUrl, "");
    }
    kill(pid, SIGTERM);
    int nStatus = 0;
    // Collects the ended child, so that no zombie remains and its files are no longer being
    // written when they are read or removed below.
    waitpid(pid, &nStatus, 0);
    ASSERT_TRUE(bOnline) << readFolder(strFolder).substr(0, 2000);
    ASSERT_EQ(online.size(), 2u);
    for (const SDeviceEventRecord& event : online)
        EXPECT_EQ(event.record.nDeviceType, termsim::kHologramDeviceType);
    EXPECT_NE(strFirstAnswer.find("name=\"Lobby Spring\""), std::string::npos) << strFirstAnswer;
    EXPECT_NE(strFirstAnswer.find("<Product flag=\"2\" name=\"Vase\">"), std::string::npos) << strFirstAnswer;
    EXPECT_NE(strUpdateAnswer.find("<statusCode>1</statusCode>"), std::string::npos) << strUpdateAnswer;
    // The second read shows that the update changed the device's content and was not merely
    // acknowledged. "Lamp" must survive, so the removal touched only the product it named.
    EXPECT_EQ(strSecondAnswer.find("Vase"), std::string::npos) << strSecondAnswer;
    EXPECT_NE(strSecondAnswer.find("name=\"Lamp\""), std::string::npos) << strSecondAnswer;
    EXPECT_TRUE(std::filesystem::is_directory(strFolder + "/devices/HOLO1"));
    std::filesystem::remove_all(strFolder);
}

TEST_F(CUplinqFixture, CommandLineRunsHundredsOfTerminalsFromOneProcessUnderALowDescriptorLimit)
{
    // 600 terminals with their alarm links need more than twice the 256
    // descriptors the simulator is started with: it raises its own limit.
    constexpr int kCount = 600;
    m_host.setGeneralCode("many-code");
    const std::string strFolder = ::testing::TempDir() + "termsim_many_test";
    std::filesystem::remove_all(strFolder);
    std::filesystem::create_directories(strFolder);
    std::ofstream(strFolder + "/key") << "many-code\n";
    // Only the soft limit is lowered, so the process may raise it again up to the hard limit. exec
    // replaces the shell with termsim, which inherits the limit.
    const std::string strCommand = "ulimit -S -n 256 && exec " + std::string(VLM_PROGRAM_FOLDER) +
        "termsim --key-file " + strFolder + "/key" + " --cms-port " + std::to_string(m_nCmsPort) + " --alarm-port " +
        std::to_string(m_nAlarmPort) + " --count " + std::to_string(kCount) +
        " --prefix MANY --first-ip 127.0.5.1 --alarms 1 --parallel 32 --log " + strFolder + "/log";
    ASSERT_EQ(std::system(strCommand.c_str()), 0) << readFolder(strFolder).substr(0, 2000);
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_ONLINE).size(), size_t(kCount));
    EXPECT_EQ(m_host.eventsOf(NET_UCMS_DEV_SESSION_KEY).size(), size_t(kCount));
    EXPECT_EQ(m_host.alarms().size(), size_t(kCount));
    // The logouts of 600 terminals take longer to reach the host than those of a few, hence the
    // longer wait.
    EXPECT_TRUE(m_host.waitFor([&] { return m_host.eventsOf(NET_UCMS_DEV_OFFLINE).size() == size_t(kCount); }, 20000));
    std::filesystem::remove_all(strFolder);
}

// Presets answers without registering the terminal and reads them back from its command store.
TEST_F(CUplinqFixture, ScriptPresetsCommandAnswersAndOpensALoginService)
{
    std::ostringstream log;
    termsim::CScript script(log);
    // The command-text and command-hex lines name the answer's code, one above the command's:
    // 0x0141 is stored under 0x0140 and 0x0143 under 0x0142. Port 0 lets the system choose a free
    // port for the login service.
    std::istringstream input("server 127.0.0.1 " + std::to_string(m_nCmsPort) + " " + std::to_string(m_nAlarmPort) +
                             "\n"
                             "terminal CMDS ip=127.0.0.70 key=k\n"
                             "command-text CMDS 0x0141 <TerminalStatus/>\n"
                             "command-hex CMDS 0x0143 0a0b\n"
                             "command-refuse CMDS 0x0132 3\n"
                             "command-silent CMDS 0x0130\n"
                             "key-capability CMDS on\n"
                             "login-service CMDS 127.0.0.70 0 password=Pw-1 waiting\n");
    std::string strError;
    ASSERT_TRUE(script.run(input, strError)) << strError;
    termsim::CTerminal* pTerminal = script.terminal("CMDS");
    ASSERT_TRUE(pTerminal);
    const std::string strXml = "<TerminalStatus/>";
    EXPECT_EQ(pTerminal->commands().stored(0x0140), uplinqwire::Bytes(strXml.begin(), strXml.end()));
    EXPECT_EQ(pTerminal->commands().stored(0x0142), (uplinqwire::Bytes{0x0A, 0x0B}));
    // The key-capability line fills this one. Eight bytes is the size of NET_UPLINQ_KEY_CAP, two
    // 32-bit values.
    EXPECT_EQ(pTerminal->commands().stored(0x0144).size(), 8u);
    EXPECT_NE(log.str().find("login service on 127.0.0.70:"), std::string::npos);
    // The service's address is logged, its password must not be.
    EXPECT_EQ(log.str().find("Pw-1"), std::string::npos);

    // CMDS still exists from the first run, so the failure comes from the line itself, which ends
    // after the port and gives no password.
    std::istringstream bad("login-service CMDS 127.0.0.70 0\n");
    EXPECT_FALSE(script.run(bad, strError));
}
