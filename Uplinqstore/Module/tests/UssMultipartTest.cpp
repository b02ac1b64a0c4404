// Multipart uploads (Tomcat, KMS) into the server's own folder: each part
// goes into its upload file as it arrives, so an upload far beyond the body
// memory limit is stored whole and correct while no temporary body file can
// even be made (the temporary folder does not exist). At the wire.
#include <gtest/gtest.h>

#include <Fieldutil/NetUtils.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

#include "CUssTestHost.h"
#include "WaitUntil.h"

namespace fs = std::filesystem;

namespace {

// The low byte of i * 977 repeats after 256 bytes, so i >> 12 shifts the pattern by one every 4096
// bytes. With seed 1, offsets 0 and 256 both hold 131 while offset 4096 holds 132. Blocks that are
// swapped, lost or written at a wrong offset therefore show up in a comparison, and the seed keeps
// parts apart.
std::string PartBytes(size_t uSize, unsigned uSeed)
{
    std::string strData(uSize, '\0');
    for (size_t i = 0; i < uSize; ++i) {
        strData[i] = static_cast<char>((i * 977 + uSeed * 131 + (i >> 12)) & 0xFF);
    }
    return strData;
}

// A file that cannot be opened gives an empty string, not an error.
std::string FileBytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

size_t EntryCount(const fs::path &folder)
{
    // With the error code a folder that does not exist counts as 0 instead of throwing.
    // NoUnfinished relies on this when the upload folder was never made.
    std::error_code error;
    const fs::directory_iterator entries(folder, error);
    return error ? 0 : static_cast<size_t>(std::distance(entries, fs::directory_iterator()));
}

class UssMultipart : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The limits are set by free functions, not on the host, so they would outlast this
        // fixture; the saved copy lets TearDown put them back.
        ASSERT_TRUE(NET_UTILS_GetLimits(&m_savedLimits));
        NET_UTILS_LIMITS limits = m_savedLimits;
        limits.qwMemoryBodyBytes = kMemoryLimit;
        const std::string strMissing = "/nonexistent-uss-multipart-temporaries";
        std::strcpy(limits.szTempFolder, strMissing.c_str());
        // Must come before Start, so that the host never serves a request under the old limits.
        ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
        const NET_USS_LISTEN_PARAM struPreset = TestLogin(false);
        m_host.m_bServerKeepsFiles = true;
        ASSERT_TRUE(m_host.Start(&struPreset));
    }
    void TearDown() override
    {
        // The host stops first, so no request is still running when the limits change back.
        m_host.Stop();
        NET_UTILS_SetLimits(&m_savedLimits);
    }

    // The stored file of a url of the Tomcat dialect ("/" + id + name).
    std::string StoredBytes(const std::string &strUrl) const
    {
        for (const auto &entry : fs::directory_iterator(m_host.FileFolder())) {
            // rfind with position 0 is a prefix test. Stored names begin with the id, which is the
            // 32 characters after the slash of the url.
            if (entry.path().filename().string().rfind(strUrl.substr(1, 32), 0) == 0) {
                return FileBytes(entry.path());
            }
        }
        return std::string();
    }
    // Unfinished uploads go when the request ends, just after its answer.
    bool NoUnfinished() const
    {
        return vlmtest::waitUntil([this] { return EntryCount(fs::path(m_host.FileFolder()) / ".uss-upload") == 0; },
                                  20000);
    }

    // 65536 bytes: parts of 100000 bytes and more exceed it by themselves, while "tiny" stays far
    // below.
    static constexpr uint64_t kMemoryLimit = 64 * 1024;
    NET_UTILS_LIMITS m_savedLimits{};
    CUssTestHost m_host;
};

} // namespace

TEST_F(UssMultipart, TomcatPartsBeyondTheMemoryLimitAreStoredWholeAndServed)
{
    struct SCase
    {
        const char *szWhat;
        std::vector<SPart> vecParts;
        const char *szAnswer;
        size_t uStored; // the parts before the first empty one
    };
    // The first case sends 3145728 bytes in its first part, 48 times the memory limit. In the
    // second case one.bin is saved, the empty part ends the saving, and three.bin is not stored
    // although it has data: one url is reported and the result is 0.
    const SCase kCases[] = {
        {"three parts, two beyond the limit",
         {{"a", "big.bin", PartBytes(3 << 20, 1)}, {"b", "mid.jpg", PartBytes(300000, 2)}, {"c", "t.txt", "tiny"}},
         "UploadResult: Result=1",
         3},
        {"an empty part stops the saving",
         {{"a", "one.bin", PartBytes(200000, 3)}, {"b", "empty.bin", ""}, {"c", "three.bin", PartBytes(100000, 4)}},
         "UploadResult: Result=0",
         1},
    };
    for (const SCase &c : kCases) {
        // Both cases use the same host, so old reports must go for m_vecReports[0] to be the
        // report of this request.
        m_host.m_vecReports.clear();
        const SAnswer answer = m_host.Request("POST", "/service/upload_pic.php", {}, {}, c.vecParts);
        EXPECT_EQ(answer.lStatus, 200) << c.szWhat;
        EXPECT_EQ(answer.strBody, c.szAnswer) << c.szWhat;
        ASSERT_EQ(m_host.m_vecReports.size(), 1u) << c.szWhat;
        const std::vector<std::string> vecUrls = m_host.m_vecReports[0];
        ASSERT_EQ(vecUrls.size(), c.uStored) << c.szWhat;
        for (size_t i = 0; i < vecUrls.size(); ++i) {
            EXPECT_EQ(vecUrls[i].substr(33), c.vecParts[i].strFileName) << c.szWhat;
            // Compared inside EXPECT_TRUE, because EXPECT_EQ would print megabytes of binary data
            // on a mismatch.
            EXPECT_TRUE(StoredBytes(vecUrls[i]) == c.vecParts[i].strData) << c.szWhat << " part " << i;
            EXPECT_TRUE(m_host.Request("GET", vecUrls[i]).strBody == c.vecParts[i].strData) << c.szWhat;
        }
        EXPECT_TRUE(NoUnfinished()) << c.szWhat;
    }
    // Rows add up over both cases: three from the first and one from the second.
    EXPECT_EQ(m_host.IndexRows().size(), 4u);
}

TEST_F(UssMultipart, KmsUploadBeyondTheMemoryLimitIsStoredWhole)
{
    const SAnswer login =
        m_host.Request("GET", "/kms/services/rest/operationService/getTokenInfo?username=admin&&password=pw123");
    const size_t uAt = login.strBody.find("\"token\":\"");
    ASSERT_NE(uAt, std::string::npos) << login.strBody;
    // The searched text is 9 characters long, so the token starts at uAt + 9.
    const std::string strToken = login.strBody.substr(uAt + 9, 32);
    const std::string strUpload = "/kms/services/rest/uploadService/httpFileUpload?token=";
    const std::string strData = PartBytes(2 << 20, 5);

    SAnswer answer = m_host.Request("POST", strUpload + strToken, {}, {}, {{"file", "k.bin", strData}});
    const std::string strPrefix =
        "{\"ret\":0,\"msg\":\"操作成功!\",\"url\":\"/kms/services/rest/dataInfoService/downloadFile?id=";
    ASSERT_EQ(answer.strBody.find(strPrefix), 0u) << answer.strBody;
    const std::string strId = answer.strBody.substr(strPrefix.size(), 32);
    EXPECT_EQ(answer.strBody.substr(strPrefix.size() + 32), "\"}");
    EXPECT_TRUE(m_host.Request("GET", "/kms/services/rest/dataInfoService/downloadFile?id=" + strId).strBody ==
                strData);
    // The name on disk is the id directly followed by the sent file name, with nothing between
    // them.
    EXPECT_TRUE(FileBytes(fs::path(m_host.FileFolder()) / (strId + "k.bin")) == strData);

    // Refusals answer as before and leave no upload behind.
    answer = m_host.Request("POST", strUpload + "0123456789ABCDEF0123456789ABCDEF", {}, {},
                            {{"file", "k.bin", PartBytes(200000, 6)}});
    EXPECT_EQ(answer.lStatus, 200);
    EXPECT_EQ(answer.strBody, "{\"ret\":1,\"msg\":\"token值校验失败!\"}");
    // The token is valid here; the request fails because this upload takes one file, not two.
    answer = m_host.Request("POST", strUpload + strToken, {}, {},
                            {{"a", "1", PartBytes(100000, 7)}, {"b", "2", PartBytes(100000, 8)}});
    EXPECT_EQ(answer.lStatus, 500);
    EXPECT_EQ(answer.strBody, "CProtocolProcKMS::Proc_UploadFile GetMimeData fail");
    EXPECT_TRUE(NoUnfinished());
    // The one row belongs to k.bin; neither refused upload added another.
    EXPECT_EQ(m_host.IndexRows().size(), 1u);
}

TEST_F(UssMultipart, ManyPartsAreAllStoredWithFewDescriptors)
{
    // The parts waiting for their handler hold no descriptors: with 200 more
    // descriptors allowed than are open, 400 parts (two folders and a file
    // each while written) are stored.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit lowered = saved;
    // The current soft limit is an upper bound, so this can lower it but not raise it. Holding one
    // descriptor for each of the 400 parts would already need twice the 200 that are left.
    lowered.rlim_cur = std::min<rlim_t>(saved.rlim_cur, EntryCount("/proc/self/fd") + 200);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    std::vector<SPart> vecParts;
    for (int i = 0; i < 400; ++i) {
        // Sizes run from 1000 to 1399 bytes. No part reaches the memory limit alone, but together
        // they are 479800 bytes, over seven times the limit.
        vecParts.push_back({"f" + std::to_string(i), std::to_string(i) + ".bin", PartBytes(1000 + i, i)});
    }
    const SAnswer answer = m_host.Request("POST", "/service/upload_pic.php", {}, {}, vecParts);
    // Put back before the answer is checked, since a failing ASSERT leaves the test at once and
    // would pass the low limit on to later tests.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_EQ(answer.strBody, "UploadResult: Result=1");
    ASSERT_EQ(m_host.m_vecReports.size(), 1u);
    ASSERT_EQ(m_host.m_vecReports[0].size(), vecParts.size());
    // Steps of 57 take eight samples from 0 to 399, so the first and the last part are among them.
    for (size_t i = 0; i < vecParts.size(); i += 57) {
        EXPECT_TRUE(StoredBytes(m_host.m_vecReports[0][i]) == vecParts[i].strData) << i;
    }
    EXPECT_TRUE(NoUnfinished());
}
