// The reset file is outside input: the library reads only a regular file of
// bounded size named by a path that fits its field, before any terminal is asked.
#include <Lanprobe/Lanprobe.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// Checks which reset files and arguments Lanprobe_ResetPasswd refuses, and with which error. Each
// test gets its own temporary folder, filled through file() and deleted afterwards. The tests
// never start the library, so even an acceptable file ends in an error, and the error code alone
// shows how far the call came.
class ResetFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so this must be a writable array.
        char szFolder[] = "/tmp/lanprobe-reset-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(szFolder));
        m_strFolder = szFolder;
    }
    void TearDown() override
    {
        std::error_code error;
        // With an error code passed, a failed removal doesn't throw out of the teardown.
        std::filesystem::remove_all(m_strFolder, error);
    }

    std::string file(const std::string& strName, size_t nSize)
    {
        const std::string strPath = m_strFolder + "/" + strName;
        // The temporary stream closes at the end of this statement, so all nSize bytes are written
        // before the path is returned.
        std::ofstream(strPath, std::ios::binary) << std::string(nSize, 'r');
        return strPath;
    }

    std::string m_strFolder;
};

} // namespace

TEST_F(ResetFileTest, OnlyARegularFileWithinTheLimitIsRead)
{
    const std::string strFifo = m_strFolder + "/fifo.xml";
    // Nothing opens the writing end, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(0, ::mkfifo(strFifo.c_str(), 0600));
    const std::string strLink = m_strFolder + "/link.xml";
    // The link dangles until the first entry of cases creates largest.xml.
    std::filesystem::create_symlink(m_strFolder + "/largest.xml", strLink);
    struct Case
    {
        const char* szName;
        std::string strPath;
        uint32_t nError;
    };
    const Case cases[] = {
        // Within the limit the file is read; without a running library the call then stops there.
        {"largest file", file("largest.xml", LANPROBE_MAX_RESET_FILE), LANPROBE_ERR_NOT_STARTED},
        {"link to a regular file", strLink, LANPROBE_ERR_NOT_STARTED},
        {"one byte over", file("over.xml", LANPROBE_MAX_RESET_FILE + 1), LANPROBE_ERR_RESET_FILE_TOO_LARGE},
        {"missing file", m_strFolder + "/missing.xml", LANPROBE_ERR_RESET_FILE_MISSING},
        {"a folder", m_strFolder, LANPROBE_ERR_RESET_FILE_NOT_REGULAR},
        {"a FIFO, not waited on", strFifo, LANPROBE_ERR_RESET_FILE_NOT_REGULAR},
        {"a device", "/dev/zero", LANPROBE_ERR_RESET_FILE_NOT_REGULAR},
        {"path of 260 bytes", m_strFolder + "/" + std::string(260, 'p'), LANPROBE_ERR_PATH_TOO_LONG},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        LANPROBE_RESET_INFO info;
        std::memset(&info, 0, sizeof(info));
        // The copy stops at the field's size: the longest path, 26 + 1 + 260 = 287 bytes, is cut
        // there, while shorter ones end in the zeros set above.
        std::memcpy(info.szFilePath, test.strPath.data(), std::min(test.strPath.size(), sizeof(info.szFilePath)));
        std::memcpy(info.szPassword, "Sixteen#Bytes_16", 16); // a full field has no terminator
        EXPECT_EQ(0, Lanprobe_ResetPasswd("SN1", &info));
        EXPECT_EQ(test.nError, Lanprobe_GetLastError());
    }
}

TEST_F(ResetFileTest, AMissingPathOrPasswordIsABadArgument)
{
    LANPROBE_RESET_INFO info;
    std::memset(&info, 0, sizeof(info));
    std::strcpy(info.szPassword, "Password#1");
    EXPECT_EQ(0, Lanprobe_ResetPasswd("SN1", &info));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_BAD_ARGUMENT), Lanprobe_GetLastError());
    // The path now names a real 10-byte file, leaving the emptied password as the only cause of
    // the refusal.
    std::strcpy(info.szFilePath, file("reset.xml", 10).c_str());
    std::memset(info.szPassword, 0, sizeof(info.szPassword));
    EXPECT_EQ(0, Lanprobe_ResetPasswd("SN1", &info));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_BAD_ARGUMENT), Lanprobe_GetLastError());
    EXPECT_EQ(0, Lanprobe_ResetPasswd("SN1", nullptr));
    EXPECT_EQ(static_cast<uint32_t>(LANPROBE_ERR_BAD_ARGUMENT), Lanprobe_GetLastError());
}
