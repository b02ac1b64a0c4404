// Each client uploads to and downloads from our own server.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "CUssTestHost.h"

namespace {

// Runs each client type against a server started in the same process and checks that the bytes
// come back unchanged. Every test gets a fresh fixture, so its host starts with no reports; SetUp
// starts the server and writes the source file, Create opens a client on that server's port, and
// Download fetches what an upload stored. A client is set up by key and value before its upload,
// and keeps those settings for the next try.
class UssClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With keys, as the tests share this preset: the KMS client logs in with the user and
        // password, the cloud client signs with the key pair.
        const NET_USS_LISTEN_PARAM struPreset = TestLogin(true);
        ASSERT_TRUE(m_host.Start(&struPreset));
        m_strFile = m_host.Folder() + "/source.bin";
        std::ofstream file(m_strFile, std::ios::binary);
        for (int i = 0; i < 20000; ++i) {
            // The low byte of i * 7 runs through all 256 values before repeating, zero included,
            // so a copy that stops at a zero byte or alters line ends would show.
            file.put(static_cast<char>(i * 7));
        }
        // Closed before the read below, or bytes still in the stream's buffer would be missing
        // from m_strData.
        file.close();
        std::ifstream in(m_strFile, std::ios::binary);
        m_strData.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    int32_t Create(int32_t iType)
    {
        NET_USS_CLIENT_PARAM struParam{};
        struParam.iType = iType;
        std::strcpy(struParam.szAddress, "127.0.0.1");
        struParam.wPort = m_host.Port();
        return NET_USS_CreateClient(&struParam);
    }

    std::string Download(int32_t lClient, const std::string &strUrl)
    {
        const char *pData = nullptr;
        uint32_t dwLength = 0;
        if (NET_USS_ClientDoDownload(lClient, strUrl.c_str(), &pData, &dwLength) == 0) {
            // Can't equal the 20000 bytes of m_strData, so a failed download fails the caller's
            // comparison.
            return "<failed>";
        }
        // Copied by length, since the data holds zero bytes.
        return std::string(pData, dwLength);
    }

    CUssTestHost m_host;
    std::string m_strFile;
    std::string m_strData;
};

TEST_F(UssClient, TomcatUploadsUpToTenFiles)
{
    const int32_t lClient = Create(NET_USS_CLIENT_TOMCAT);
    ASSERT_GE(lClient, 0);
    // No file is set yet, so the upload must fail; the error is read before another call can
    // replace it.
    EXPECT_EQ(0, NET_USS_ClientDoUpload(lClient, nullptr, 0));
    EXPECT_EQ(17u, NET_USS_GetLastError());
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "File-Path", m_strFile.c_str()));
    }
    EXPECT_EQ(0, NET_USS_ClientSetParam(lClient, "File-Path", m_strFile.c_str()));
    EXPECT_EQ(17u, NET_USS_GetLastError());
    EXPECT_EQ(0, NET_USS_ClientSetParam(lClient, "Filename-Code", "x"));
    ASSERT_EQ(1, NET_USS_ClientDoUpload(lClient, nullptr, 0));
    ASSERT_EQ(1u, m_host.m_vecReports.size());
    ASSERT_EQ(10u, m_host.m_vecReports[0].size());
    // The url buffer was null, so the url comes from the host's report; index 9 is the last of the
    // ten files.
    EXPECT_EQ(m_strData, Download(lClient, m_host.m_vecReports[0][9]));
    EXPECT_EQ(1, NET_USS_DestroyClient(lClient));
}

TEST_F(UssClient, VrbUploadAnswersTheStoredUrl)
{
    const int32_t lClient = Create(NET_USS_CLIENT_VRB);
    ASSERT_GE(lClient, 0);
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "File-Path", m_strFile.c_str()));
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "Filename-Code", "filename=v.bin&code=5"));
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "a", "1"));
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "b", "2"));
    char szUrl[512] = {0};
    ASSERT_EQ(1, NET_USS_ClientDoUpload(lClient, szUrl, sizeof(szUrl)));
    // A stored url is a slash, 32 characters and the name, so the name starts at 1 + 32 = 33.
    EXPECT_EQ("v.bin", std::string(szUrl).substr(33));
    EXPECT_EQ(m_strData, Download(lClient, szUrl));
    char szSmall[8];
    // The url takes 33 + 5 = 38 characters, too many for 8 bytes.
    EXPECT_EQ(0, NET_USS_ClientDoUpload(lClient, szSmall, sizeof(szSmall)));
    EXPECT_EQ(17u, NET_USS_GetLastError());
    EXPECT_EQ(1, NET_USS_DestroyClient(lClient));
}

TEST_F(UssClient, KmsUploadsWithAToken)
{
    const int32_t lClient = Create(NET_USS_CLIENT_KMS);
    ASSERT_GE(lClient, 0);
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "File-Path", m_strFile.c_str()));
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "KMS-Username", "admin"));
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "KMS-Password", "wrong"));
    char szUrl[512] = {0};
    EXPECT_EQ(0, NET_USS_ClientDoUpload(lClient, szUrl, sizeof(szUrl)));
    EXPECT_EQ(3601u, NET_USS_GetLastError());
    // Setting the key again replaces the wrong password on the same client.
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "KMS-Password", "pw123"));
    ASSERT_EQ(1, NET_USS_ClientDoUpload(lClient, szUrl, sizeof(szUrl)));
    EXPECT_EQ(0u, std::string(szUrl).find("/kms/services/rest/dataInfoService/downloadFile?id="));
    EXPECT_EQ(m_strData, Download(lClient, szUrl));
    EXPECT_EQ(1, NET_USS_DestroyClient(lClient));
}

TEST_F(UssClient, CloudUploadsASignedPicture)
{
    const int32_t lClient = Create(NET_USS_CLIENT_CLOUD);
    ASSERT_GE(lClient, 0);
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "File-Path", m_strFile.c_str()));
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "Access-Key", kAccessKey));
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "Secret-Key", "wrong"));
    char szUrl[512] = {0};
    EXPECT_EQ(0, NET_USS_ClientDoUpload(lClient, szUrl, sizeof(szUrl)));
    EXPECT_EQ(3603u, NET_USS_GetLastError());
    ASSERT_EQ(1, NET_USS_ClientSetParam(lClient, "Secret-Key", kSecretKey));
    ASSERT_EQ(1, NET_USS_ClientDoUpload(lClient, szUrl, sizeof(szUrl)));
    // No file name was set here, so the stored name is that of the source file.
    EXPECT_EQ("source.bin", std::string(szUrl).substr(33));
    EXPECT_EQ(m_strData, Download(lClient, szUrl));
    EXPECT_EQ(1, NET_USS_DestroyClient(lClient));
}

} // namespace
