/*
 * Runs Keel::CLog against real files in a temporary folder and checks the text that arrives there.
 * Each test starts with logging off, calls InitLog with a configuration, and the writing tests
 * call UninitLog before they read the log back. The fixture shuts logging down again afterwards,
 * since the logger is shared by the whole process.
 */
#include <Keel/CLog.h>
#include <Keel/FileUtil.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/keel_log_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_strFolder = szTemplate;
    }
    // Runs even when a test stops at a failed ASSERT. Logging ends before the folder with its open
    // log file is removed; after tests that shut it down themselves this is a second UninitLog.
    void TearDown() override
    {
        Keel::CLog::UninitLog();
        std::filesystem::remove_all(m_strFolder);
    }

    // A file that can't be opened gives an empty string, so the searches in the tests then fail
    // and not the read.
    static std::string ReadFile(const std::string& strPath)
    {
        std::ifstream file(strPath);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    std::string m_strFolder;
};

} // namespace

TEST_F(LogTest, LinesReachTheFileWithTheirLocation)
{
    const std::string strLog = m_strFolder + "/out.log";
    const std::string strConfig = m_strFolder + "/log4cxx.properties";
    // The temporary stream closes at the end of this statement, so the configuration is complete
    // on disk before InitLog reads it.
    std::ofstream(strConfig) << "log4j.rootLogger=DEBUG, file\n"
                                "log4j.appender.file=org.apache.log4j.FileAppender\n"
                                "log4j.appender.file.File="
                             << strLog
                             << "\n"
                                "log4j.appender.file.layout=org.apache.log4j.PatternLayout\n"
                                "log4j.appender.file.layout.ConversionPattern=%p|%f|%M|%L|%m%n\n";

    Keel::CLog::Info("", "dropped before InitLog", __FILE__, __PRETTY_FUNCTION__, __LINE__);
    ASSERT_TRUE(Keel::CLog::InitLog(strConfig));
    // The full path and signature must come out shortened, as CVLMApplication.cpp and Init.
    Keel::CLog::Info("", Keel::StringUtil::FormatString("LoadSkin %s.", "Success"), "/src/ui/CVLMApplication.cpp",
                     "bool Velmora::CVLMApplication::Init()", 120);
    Keel::CLog::Instance()->Error("", "InitDatabase Failed.", "main.cpp", "int main(int, char**)", 7);
    Keel::CLog::Debug("", "Font Size: 12", "a.cpp", "void f()", 1);
    KEEL_LOG_FATAL("fatal %d", 3);
    Keel::CLog::UninitLog();
    Keel::CLog::Info("", "dropped after UninitLog", __FILE__, __PRETTY_FUNCTION__, __LINE__);

    const std::string strText = ReadFile(strLog);
    EXPECT_NE(strText.find("INFO|CVLMApplication.cpp|Init|120|LoadSkin Success.\n"), std::string::npos) << strText;
    EXPECT_NE(strText.find("ERROR|main.cpp|main|7|InitDatabase Failed.\n"), std::string::npos) << strText;
    EXPECT_NE(strText.find("DEBUG|a.cpp|f|1|Font Size: 12\n"), std::string::npos) << strText;
    // The line number is left out of the search because the macro takes it from this source file,
    // where it shifts with edits.
    EXPECT_NE(strText.find("FATAL|LogTest.cpp|"), std::string::npos) << strText;
    EXPECT_EQ(strText.find("dropped"), std::string::npos) << strText;
}

TEST_F(LogTest, DefaultConfigurationWritesUnderTheProgramFolder)
{
    // Makes the temporary folder the program folder, so the default configuration writes its log
    // there.
    ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8(m_strFolder));
    ASSERT_TRUE(Keel::CLog::InitLog(KEEL_DEFAULT_LOG_CONFIG));
    KEEL_LOG_INFO("ShowLogin %s.", "Failed");
    Keel::CLog::UninitLog();
    const std::string strText = ReadFile(m_strFolder + "/log/Velmora.log");
    EXPECT_NE(strText.find("INFO  LogTest.cpp:"), std::string::npos) << strText;
    EXPECT_NE(strText.find("ShowLogin Failed."), std::string::npos) << strText;
}

TEST_F(LogTest, MissingConfigurationKeepsLoggingOff)
{
    EXPECT_FALSE(Keel::CLog::InitLog(m_strFolder + "/missing.properties"));
    EXPECT_FALSE(Keel::CLog::IsInitialised());
}
