// Log files: names, rotation, the first content, and the local configuration file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "logmodule/CLogModule.h"

using namespace Wirekit;

namespace {

// Reads the whole file in binary mode, so the checks on "\r\n" see the bytes exactly as written. A
// file that cannot be opened gives an empty string, which makes a later text search fail instead
// of throwing.
std::string ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Exists(const std::string &path)
{
    struct stat st
    { };
    return stat(path.c_str(), &st) == 0;
}

// Each test runs against a freshly initialised core and its own temporary folder. Log objects
// local to a test body are destroyed before TearDown runs, so they are gone by the time the core
// is finished and the folder removed.
class LogFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(CoreBase_Init(), 1);
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array rather than a string literal.
        char szTemplate[] = "/tmp/uqslogXXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_dir = std::string(szTemplate) + "/";
    }
    void TearDown() override
    {
        CoreBase_Fini();
        std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    // Ends in a slash once SetUp has run, so tests append file names directly.
    std::string m_dir;
};

} // namespace

// Without any level set, even level 1 is refused with -5. Once the limit is 1, a level 2 message
// is refused with -3, the code for "too detailed".
TEST_F(LogFixture, FreshLogWritesNothing)
{
    CLogModule log;
    EXPECT_EQ(log.WriteLog(1, "x"), -5);
    log.SetLogLevel(1);
    EXPECT_EQ(log.WriteLog(2, "x"), -3);
}

TEST_F(LogFixture, FileNamesRotationAndFirstContent)
{
    CLogModule log;
    log.SetFilePrefix("ULSS");
    log.SetFirstContent("first\r\n");
    // The last argument is the priority of the setting. It is weighed against later calls, as
    // PriorityAndLevelChecks shows.
    ASSERT_EQ(log.SetLogFile(2, m_dir.c_str(), 1, 2), 1);
    log.SetPrintDebug(0);
    EXPECT_EQ(log.WriteLog(3, "hidden"), -3);
    ASSERT_EQ(log.WriteLog(1, "line one"), 0);
    log.Flush();
    // The name is prefix, "SdkLog_", file number and "_W" while the file is still being written.
    // The flush before this line brings the queued text to disk.
    const std::string text = ReadFile(m_dir + "ULSSSdkLog_1_W.log");
    // rfind with position 0 tests for "starts with". The trailing bracket proves that the first
    // record follows the first content directly.
    EXPECT_EQ(text.rfind("first\r\n[", 0), 0u) << text;
    EXPECT_NE(text.find("][ERR] line one\r\n"), std::string::npos);

    // Small files rotate: 1 is finished, writing goes on in 2.
    ASSERT_EQ(log.EnablePrint(CLogModule::OUTPUT_FILE, m_dir.c_str(), 200, 1), 0);
    // Six messages of 40 characters make 240, already over the limit of 200 before any line heads
    // are counted, so at least one change of file is certain.
    for (int i = 0; i < 6; ++i) {
        ASSERT_EQ(log.WriteLog(1, "0123456789012345678901234567890123456789"), 0);
    }
    log.Flush();
    EXPECT_TRUE(Exists(m_dir + "ULSSSdkLog_1.log"));
    // File 2 may itself be finished by now, so either form of its name is accepted.
    EXPECT_TRUE(Exists(m_dir + "ULSSSdkLog_2_W.log") || Exists(m_dir + "ULSSSdkLog_2.log"));

    // A name longer than 22 characters is ignored; a message longer than a line is cut.
    log.SetFilePrefix("ABCDEFGHIJKLMNOPQRSTUVW");
    const std::string longText(3000, 'z');
    EXPECT_EQ(log.WriteLog(1, longText.c_str()), 0);
    log.Flush();
}

// Neither "a" nor "b" exists beforehand, so the log has to create both. The file left behind in
// "a" loses its "_W", and numbering in "b" starts again at 1.
TEST_F(LogFixture, FolderChangeFinishesOpenFileUnderOldName)
{
    CLogModule log;
    ASSERT_EQ(log.SetLogFile(1, (m_dir + "a").c_str(), 1, 2), 1);
    log.SetPrintDebug(0);
    ASSERT_EQ(log.WriteLog(1, "in a"), 0);
    log.Flush();
    ASSERT_EQ(log.SetLogDir((m_dir + "b").c_str(), 0), 0);
    ASSERT_EQ(log.WriteLog(1, "in b"), 0);
    log.Flush();
    EXPECT_NE(ReadFile(m_dir + "a/SdkLog_1.log").find("in a"), std::string::npos);
    EXPECT_NE(ReadFile(m_dir + "b/SdkLog_1_W.log").find("in b"), std::string::npos);
}

TEST_F(LogFixture, PriorityAndLevelChecks)
{
    CLogModule log;
    EXPECT_EQ(log.SetLogFile(4, nullptr, 1, 2), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    ASSERT_EQ(log.SetLogFile(2, m_dir.c_str(), 1, 2), 1);
    // A call with priority 1 after one with priority 2 still returns 1 but changes nothing: level
    // and folder stay as the stronger call set them.
    EXPECT_EQ(log.SetLogFile(1, (m_dir + "other").c_str(), 1, 1), 1);
    EXPECT_EQ(log.GetLogLevel(), 2);
    EXPECT_EQ(log.GetDirectory(), m_dir);
}

TEST_F(LogFixture, ConfigurationFileTakesEffectWithinItsPeriod)
{
    void *pHandle = CoreBase_CreateLogHandle();
    ASSERT_NE(pHandle, nullptr);
    // The opaque handle is the address of the log object itself, which lets the test reach methods
    // that the exported functions do not offer.
    auto *pLog = static_cast<CLogModule *>(pHandle);
    ASSERT_EQ(CoreBase_SetLogFileByHandle(pHandle, 3, m_dir.c_str(), 1), 1);
    const std::string cfg = m_dir + "SdkLocal.xml";
    {
        std::ofstream out(cfg);
        // The folder is written with a backslash and no closing slash. The check below expects
        // "cfg/logs/", so the log must both convert the separator and add the final one.
        out << "<SdkLocal><SdkLog><logLevel>1</logLevel><logDirectory>" << m_dir
            << "cfg\\logs</logDirectory><autoDelete>false</autoDelete></SdkLog></SdkLocal>";
    }
    pLog->SetCfgPeriodMs(0); // read at every housekeeping second
    ASSERT_EQ(CoreBase_SetLogParam(pHandle, 0, cfg.c_str()), 1);
    // The file is picked up in the background, so the test polls every 20 ms and gives up after 10
    // seconds rather than hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!pLog->IsCfgFromFile() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(pLog->IsCfgFromFile());
    EXPECT_EQ(pLog->GetLogLevel(), 1);
    EXPECT_EQ(pLog->GetDirectory(), m_dir + "cfg/logs/");
    // While the file is in force, settings made through the interface are refused with error 103.
    EXPECT_EQ(CoreBase_SetLogFileByHandle(pHandle, 2, m_dir.c_str(), 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 103u);

    // Once the file is gone the earlier settings come back.
    std::remove(cfg.c_str());
    // Calling the check directly avoids another wait. Level 3 and m_dir are the values given to
    // CoreBase_SetLogFileByHandle at the start of the test.
    pLog->CheckLocalCfg();
    EXPECT_FALSE(pLog->IsCfgFromFile());
    EXPECT_EQ(pLog->GetLogLevel(), 3);
    EXPECT_EQ(pLog->GetDirectory(), m_dir);
    EXPECT_EQ(CoreBase_DestroyLogHandle(pHandle), 1);
}

// Prefix and first content are set before the first write, because both show up only when a file
// is started.
TEST_F(LogFixture, MainLogExports)
{
    EXPECT_EQ(CoreBase_SetFileNamePrefix("ULPSS"), 1);
    EXPECT_EQ(CoreBase_SetLogFile(2, m_dir.c_str(), 1), 1);
    CoreBase_SetLogPrint(0);
    EXPECT_EQ(CoreBase_SetFirstLogContent("started"), 1);
    // A message longer than a line is cut, not lost.
    EXPECT_EQ(CoreBase_WriteLogStr(1, __FILE__, __LINE__, "%s", std::string(1100, 'q').c_str()), 0);
    EXPECT_EQ(CoreBase_WriteLogStr(1, __FILE__, __LINE__, "value %d", 42), 0);
    EXPECT_EQ(CoreBase_WriteLogStr(3, __FILE__, __LINE__, "too detailed"), -3);
    GetCoreBaseGlobalCtrl()->GetMainLog()->Flush();
    const std::string text = ReadFile(m_dir + "ULPSSSdkLog_1_W.log");
    // The version line comes before the caller's first content. "started" was passed without a
    // line break yet is expected with one.
    EXPECT_EQ(text.rfind("The COM:Fieldcore ver is 1.0.0.1, 2018_06_01. Async:1.\r\nstarted\r\n", 0), 0u) << text;
    EXPECT_NE(text.find("value 42"), std::string::npos);
    const size_t uCut = text.find("qqq");
    ASSERT_NE(uCut, std::string::npos);
    const size_t uEnd = text.find("\r\n", uCut);
    // Measures from the last bracket before the run of q to the end of the line. With 1100
    // characters sent, a result under 1024 proves the cut, and the line end must have survived it.
    EXPECT_LT(uEnd - text.rfind('[', uCut), 1024u);
    EXPECT_EQ(text.find("too detailed"), std::string::npos);
}

TEST_F(LogFixture, RotationCyclesThroughTheConfiguredNumberOfFiles)
{
    uint8_t cfg[256] = {};
    cfg[0] = 3; // three rotating files
    // Set before the log opens its first file, so the whole run uses three files.
    ASSERT_EQ(CoreBase_SetSDKLocalCfg(15, cfg), 1);
    CLogModule log;
    ASSERT_EQ(log.EnablePrint(CLogModule::OUTPUT_FILE, m_dir.c_str(), 200, 1), 0);
    // 1600 characters of text against 200 per file is far more than three files hold, so the
    // numbers must wrap round.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(log.WriteLog(1, "0123456789012345678901234567890123456789"), 0);
    }
    log.Flush();
    EXPECT_TRUE(Exists(m_dir + "SdkLog_1.log"));
    // One of files 2 and 3 may still be open, hence both names. A file numbered 4 would mean that
    // the cycle did not wrap.
    EXPECT_TRUE(Exists(m_dir + "SdkLog_2.log") || Exists(m_dir + "SdkLog_2_W.log"));
    EXPECT_TRUE(Exists(m_dir + "SdkLog_3.log") || Exists(m_dir + "SdkLog_3_W.log"));
    EXPECT_FALSE(Exists(m_dir + "SdkLog_4_W.log"));
    EXPECT_FALSE(Exists(m_dir + "SdkLog_1_W.log"));
}

TEST_F(LogFixture, WithoutDeletionFinishedFilesCarryTheTimeAndNumbersGrow)
{
    CLogModule log;
    // The final 0 turns deletion off: finished files are kept under dated names instead of being
    // reused.
    ASSERT_EQ(log.EnablePrint(CLogModule::OUTPUT_FILE, m_dir.c_str(), 200, 0), 0);
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(log.WriteLog(1, "0123456789012345678901234567890123456789"), 0);
    }
    log.Flush();
    // The open file has "_W" where the pattern wants digits, so only finished files are counted.
    const std::regex kDated("SdkLog_[0-9]+_[0-9]{4}_[0-9]{9}\\.log");
    int iDated = 0;
    for (const auto &entry : std::filesystem::directory_iterator(m_dir)) {
        const std::string name = entry.path().filename().string();
        if (std::regex_match(name, kDated)) {
            ++iDated;
        }
    }
    EXPECT_GE(iDated, 5);
    // Numbers grow by one per file, so with 5 finished files the open one must be number 6.
    EXPECT_TRUE(Exists(m_dir + "SdkLog_" + std::to_string(iDated + 1) + "_W.log"));
}

TEST_F(LogFixture, QueuedLinesAreNeverOverwritten)
{
    CLogModule log;
    // The limit of 256 MB keeps everything in file 1, so the result can be read back from a single
    // file.
    ASSERT_EQ(log.EnablePrint(CLogModule::OUTPUT_FILE, m_dir.c_str(), 256U * 1024U * 1024U, 1), 0);
    // Far more text than the 2 MB ring holds: lines either go in whole or are refused (-4).
    std::vector<int> accepted;
    const std::string pad(180, 'p');
    for (int i = 0; i < 60000; ++i) {
        // The number stands at both ends of the text, so a line partly overwritten by another
        // would show two different numbers.
        const std::string text = "n" + std::to_string(i) + ":" + pad + ":" + std::to_string(i);
        const int iRet = log.WriteLog(1, text.c_str());
        ASSERT_TRUE(iRet == 0 || iRet == -4) << iRet;
        if (iRet == 0) {
            accepted.push_back(i);
        }
    }
    log.Flush();
    std::ifstream in(m_dir + "SdkLog_1_W.log");
    std::string line;
    size_t uNext = 0;
    while (std::getline(in, line)) {
        const size_t uStart = line.find("] n");
        ASSERT_NE(uStart, std::string::npos) << line;
        // Line k in the file must be the k-th accepted message, which checks order as well as
        // content. The assertion also stops the test before it indexes past the end.
        ASSERT_LT(uNext, accepted.size());
        const std::string number = std::to_string(accepted[uNext]);
        // getline removes only the "\n", so the "\r" remains. Adding 2 skips the "] " that closes
        // the line head.
        EXPECT_EQ(line.substr(uStart + 2), "n" + number + ":" + pad + ":" + number + "\r");
        ++uNext;
    }
    // Catches messages that were accepted with 0 but never reached the file.
    EXPECT_EQ(uNext, accepted.size());
}

// Level 0 from the file clears this log's folder, while the main log, set up separately, must keep
// its own.
TEST_F(LogFixture, LevelZeroInOneLogsFileLeavesTheMainLogAlone)
{
    ASSERT_EQ(CoreBase_SetLogFile(2, (m_dir + "main").c_str(), 1), 1);
    void *pHandle = CoreBase_CreateLogHandle();
    auto *pLog = static_cast<CLogModule *>(pHandle);
    ASSERT_EQ(CoreBase_SetLogFileByHandle(pHandle, 3, (m_dir + "own").c_str(), 1), 1);
    const std::string cfg = m_dir + "zero.xml";
    {
        std::ofstream out(cfg);
        out << "<SdkLocal><SdkLog><logLevel>0</logLevel></SdkLog></SdkLocal>";
    }
    pLog->SetCfgPeriodMs(0);
    CoreBase_SetLogParam(pHandle, 0, cfg.c_str());
    pLog->CheckLocalCfg();
    EXPECT_TRUE(pLog->IsCfgFromFile());
    EXPECT_EQ(pLog->GetDirectory(), "");
    EXPECT_EQ(GetCoreBaseGlobalCtrl()->GetMainLog()->GetDirectory(), m_dir + "main/");
    CoreBase_DestroyLogHandle(pHandle);
}

TEST_F(LogFixture, HandlesAreCheckedBeforeUse)
{
    // The address of a plain int stands for a foreign pointer: writing gives -6, and the other
    // calls give 0.
    int iNotALog = 0;
    EXPECT_EQ(CoreBase_WriteLogByHandle(&iNotALog, 1, "x"), -6);
    EXPECT_EQ(CoreBase_SetLogFileByHandle(&iNotALog, 1, m_dir.c_str(), 1), 0);
    EXPECT_EQ(CoreBase_GetLastError(), 17u);
    EXPECT_EQ(CoreBase_DestroyLogHandle(&iNotALog), 0);
    void *pHandle = CoreBase_CreateLogHandle();
    ASSERT_NE(pHandle, nullptr);
    EXPECT_EQ(CoreBase_DestroyLogHandle(pHandle), 1);
    // A handle stops being accepted once destroyed, so a second destroy returns 0.
    EXPECT_EQ(CoreBase_DestroyLogHandle(pHandle), 0);
    // Sixteen log objects at most, the main log included.
    std::vector<void *> handles;
    // Creates until the limit refuses one with null. The error code is read before the clean-up
    // calls can change it.
    for (void *p = CoreBase_CreateLogHandle(); p != nullptr; p = CoreBase_CreateLogHandle()) {
        handles.push_back(p);
    }
    EXPECT_EQ(handles.size(), 15u);
    EXPECT_EQ(CoreBase_GetLastError(), 41u);
    for (void *p : handles) {
        CoreBase_DestroyLogHandle(p);
    }
}
