// The server keeping uploaded files in its own folder: bodies written as they
// arrive, no link followed in or out of the folder, and unfinished uploads an
// interrupted run left removed at the next start. At the wire, raw requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CUssTestHost.h"
#include "Module/Business/CSSGlobalCtrl.h"
#include "Module/Business/UrlCodec.h"

namespace fs = std::filesystem;

namespace {

std::string Bytes(size_t uSize)
{
    std::string strData(uSize, '\0');
    for (size_t i = 0; i < uSize; ++i) {
        strData[i] = static_cast<char>((i * 977 + 13) & 0xFF);
    }
    return strData;
}

std::string ReadFile(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

void WriteFile(const fs::path &path, const std::string &strData)
{
    std::ofstream(path, std::ios::binary) << strData;
}

std::string VrbRequest(const std::string &strFirstLine, const std::string &strData)
{
    const std::string strBody = strFirstLine + strData;
    return "POST /sdk.post HTTP/1.1\r\nHost: a\r\nConnection: close\r\nContent-Length: " +
        std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

std::string Answer(const char *szStatus, const std::string &strBody)
{
    return std::string("HTTP/1.1 ") + szStatus +
        "\r\nConnection: close\r\nContent-Length: " + std::to_string(strBody.size()) + "\r\n\r\n" + strBody;
}

// The entries of a folder but for the folder of unfinished uploads.
std::vector<std::string> Names(const fs::path &folder)
{
    std::vector<std::string> vecNames;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error)) {
        if (entry.path().filename() != ".uss-upload") {
            vecNames.push_back(entry.path().filename().string());
        }
    }
    std::sort(vecNames.begin(), vecNames.end());
    return vecNames;
}

class UssFileFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_host.m_bServerKeepsFiles = true;
        ASSERT_TRUE(m_host.Start());
    }

    // VRB upload of the bytes: the stored url, or the failure answer's body.
    std::string UploadVrb(const std::string &strName, const std::string &strData)
    {
        return BodyOf(m_host.Raw(VrbRequest("filename=" + strName + "&code=7\r\n", strData)));
    }

    fs::path Folder() const { return m_host.FileFolder(); }
    // The unfinished uploads.
    std::vector<std::string> Uploads() const { return Names(Folder() / ".uss-upload"); }

    CUssTestHost m_host;
};

} // namespace

TEST_F(UssFileFolder, VrbBodyIsWrittenIntoTheFolderAndServedBack)
{
    const std::string strData = Bytes(3 << 20);
    const std::string strRequest = VrbRequest("filename=big photo.jpg&code=7\r\n", strData);
    const std::string strAnswer = m_host.Raw(strRequest);
    const std::string strUrl = BodyOf(strAnswer);
    ASSERT_EQ(strUrl.size(), 1 + 32 + std::strlen("big+photo.jpg")) << strAnswer;
    EXPECT_EQ(strAnswer, Answer("200 OK", strUrl));
    const std::string strName = strUrl.substr(1, 32) + "big photo.jpg";
    EXPECT_EQ(Names(Folder()), std::vector<std::string>{strName});
    EXPECT_TRUE(Uploads().empty());
    EXPECT_TRUE(ReadFile(Folder() / strName) == strData);
    const auto mapRows = m_host.IndexRows();
    ASSERT_EQ(mapRows.count(strUrl), 1u);
    EXPECT_EQ(mapRows.at(strUrl).strPath, NETUplinq::UrlEncode((Folder() / strName).string()));
    const std::string strGet = m_host.Raw("GET " + strUrl + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(strGet == Answer("200 OK", strData));

    // The multipart dialects store into the same folder.
    const SAnswer tomcat =
        m_host.Request("POST", "/service/upload_pic.php", {}, "", {{"file", "t.bin", "tomcat bytes"}});
    EXPECT_EQ(tomcat.strBody, "UploadResult: Result=1");
    EXPECT_EQ(Names(Folder()).size(), 2u);
}

TEST_F(UssFileFolder, RefusedOrCutUploadsLeaveNoFile)
{
    EXPECT_EQ(m_host.Raw(VrbRequest("filename=a.jpg&code=7", std::string(5000, 'x'))),
              Answer("500 Internal Server Error", "CProtocolProcVRB::Proc read file content fail"));
    EXPECT_EQ(m_host.Raw(VrbRequest("code=7\r\n", "data")),
              Answer("500 Internal Server Error", "CProtocolProcVRB::Proc get filename fail"));
    EXPECT_EQ(UploadVrb("empty.jpg", ""), "fail");

    // A body cut off by its client: the upload file goes when the request ends.
    const int iSocket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m_host.Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(iSocket, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    const std::string strPart =
        "POST /sdk.post HTTP/1.1\r\nHost: a\r\nContent-Length: 1000000\r\n\r\nfilename=cut.jpg&code=7\r\n" +
        std::string(100000, 'c');
    ASSERT_EQ(send(iSocket, strPart.data(), strPart.size(), MSG_NOSIGNAL), static_cast<ssize_t>(strPart.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Uploads().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield(); // the upload file appears once the first bytes are in
    }
    EXPECT_EQ(Uploads().size(), 1u);
    EXPECT_TRUE(Names(Folder()).empty());
    close(iSocket);
    while (!Uploads().empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(Uploads().empty());
    EXPECT_TRUE(Names(Folder()).empty());
    EXPECT_TRUE(m_host.IndexRows().empty());
}

TEST_F(UssFileFolder, LinksInTheFolderAreNeverFollowed)
{
    const fs::path outside = fs::path(m_host.Folder()) / "outside";
    fs::create_directory(outside);
    WriteFile(outside / "secret.txt", "secret bytes");

    // A stored file replaced by a link is neither served nor removed.
    const std::string strUrl = UploadVrb("a.jpg", "picture");
    ASSERT_EQ(strUrl.size(), 1 + 32 + 5u) << strUrl;
    const fs::path stored = Folder() / (strUrl.substr(1, 32) + "a.jpg");
    fs::remove(stored);
    fs::create_symlink(outside / "secret.txt", stored);
    EXPECT_EQ(m_host.Raw("GET " + strUrl + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"),
              Answer("500 Internal Server Error", "CProtocolProcDownload::Proc GetFile fail"));
    const std::string strToken =
        m_host.Request("GET", "/kms/services/rest/operationService/getTokenInfo?username=u&&password=p")
            .strBody.substr(std::strlen("{\"ret\":0,\"msg\":\"操作成功\",\"token\":\""), 32);
    EXPECT_EQ(
        m_host.Raw("DELETE " + strUrl + "?token=" + strToken + " HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n"),
        Answer("500 Internal Server Error", "CProtocolProcRemove::Proc RemoveFile fail"));
    EXPECT_TRUE(fs::is_symlink(stored));
    EXPECT_EQ(ReadFile(outside / "secret.txt"), "secret bytes");

    // The folder replaced by a link receives no upload.
    fs::rename(Folder(), fs::path(m_host.Folder()) / "moved");
    fs::create_directory_symlink(outside, Folder());
    EXPECT_EQ(UploadVrb("b.jpg", "picture"), "fail");
    EXPECT_EQ(m_host.Request("POST", "/service/upload_pic.php", {}, "", {{"file", "t.bin", "tomcat"}}).strBody,
              "UploadResult: Result=0");
    EXPECT_EQ(Names(outside), std::vector<std::string>{"secret.txt"});
    EXPECT_EQ(Names(fs::path(m_host.Folder()) / "moved").size(), 1u); // the one stored before, nothing since
}

// Uploads keep the folder and its upload folder open from one upload to the
// next: what they write must still land in whatever real folder is at the
// path, and nowhere when a link stands there.
TEST_F(UssFileFolder, HeldFolderFollowsWhatIsAtThePath)
{
    const fs::path base = m_host.Folder();
    const fs::path outside = base / "outside";
    fs::create_directory(outside);
    struct SCase
    {
        const char *szWhat;
        std::function<void()> fnChange;
        bool bStored;
    };
    int iMoved = 0;
    const auto moveAway = [&] { fs::rename(Folder(), base / ("moved" + std::to_string(++iMoved))); };
    const SCase aCases[] = {
        {"the same folder", [] {}, true},
        {"its upload folder removed", [&] { fs::remove_all(Folder() / ".uss-upload"); }, true},
        {"a new folder at the path",
         [&] {
             moveAway();
             fs::create_directory(Folder());
         },
         true},
        {"the folder gone", [&] { moveAway(); }, true}, // made again, as when missing at the start
        {"a link at the path",
         [&] {
             moveAway();
             fs::create_directory_symlink(outside, Folder());
         },
         false},
        {"a folder again",
         [&] {
             fs::remove(Folder());
             fs::create_directory(Folder());
         },
         true},
    };
    for (const SCase &c : aCases) {
        SCOPED_TRACE(c.szWhat);
        const bool bWasLink = fs::is_symlink(Folder());
        // An upload first, so that the folder there is held.
        EXPECT_EQ(UploadVrb("before.jpg", "before").size(), bWasLink ? 4u : 1 + 32 + 10u);
        const std::vector<std::string> vecHeld = bWasLink ? std::vector<std::string>{} : Names(Folder());
        c.fnChange();
        const bool bLink = fs::is_symlink(Folder());
        const std::vector<std::string> vecBefore = bLink ? std::vector<std::string>{} : Names(Folder());
        const std::string strUrl = UploadVrb("after.jpg", "after");
        const SAnswer tomcat = m_host.Request("POST", "/service/upload_pic.php", {}, "", {{"file", "t.bin", "tomcat"}});
        if (c.bStored) {
            ASSERT_EQ(strUrl.size(), 1 + 32 + 9u) << strUrl;
            EXPECT_EQ(ReadFile(Folder() / (strUrl.substr(1, 32) + "after.jpg")), "after");
            EXPECT_EQ(m_host.Request("GET", strUrl).strBody, "after");
            EXPECT_EQ(tomcat.strBody, "UploadResult: Result=1");
            EXPECT_EQ(Names(Folder()).size(), vecBefore.size() + 2);
        } else {
            EXPECT_EQ(strUrl, "fail");
            EXPECT_EQ(tomcat.strBody, "UploadResult: Result=0");
            EXPECT_TRUE(Names(outside).empty());
            EXPECT_EQ(Names(base / ("moved" + std::to_string(iMoved))), vecHeld); // the held folder got nothing
        }
        EXPECT_TRUE(Uploads().empty());
    }
}

// Unfinished uploads go at the next start; stored files stay, also those no
// index row names, so that an index that lost its rows (a power cut before
// its log reached the disk, a missing or replaced index file) costs no file.
TEST_F(UssFileFolder, StartRemovesUnfinishedUploadsAndKeepsEveryStoredFile)
{
    const std::string strUrl = UploadVrb("kept.jpg", "kept bytes");
    ASSERT_EQ(strUrl.size(), 1 + 32 + 8u) << strUrl;
    const std::string strKept = strUrl.substr(1, 32) + "kept.jpg";
    const std::string strLost = "0123456789ABCDEF0123456789ABCDEFlost.jpg";
    WriteFile(Folder() / ".uss-upload" / "0123456789ABCDEF0123456789ABCDEF", "half an upload");
    WriteFile(Folder() / ".uss-upload-0123456789ABCDEF0123456789ABCDEF", "half an upload of the older layout");
    WriteFile(Folder() / strLost, "stored, its row lost");
    fs::create_directory(Folder() / "sub");
    std::vector<std::string> vecStored{strKept, strLost, "sub"};
    std::sort(vecStored.begin(), vecStored.end());
    const auto restartAndWalk = [&] {
        m_host.Stop();
        ASSERT_TRUE(m_host.Start());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!NETUplinq::CSSGlobalCtrl::Instance().SweepDone() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_TRUE(NETUplinq::CSSGlobalCtrl::Instance().SweepDone());
    };

    restartAndWalk();
    EXPECT_TRUE(Uploads().empty());
    EXPECT_EQ(m_host.Request("GET", strUrl).strBody, "kept bytes");
    EXPECT_EQ(Names(Folder()), vecStored);

    // The index file gone: a new, empty one names no file, and every file stays.
    m_host.Stop();
    ASSERT_TRUE(fs::remove(fs::path(m_host.Folder()) / "PictrueStorageServer.db"));
    restartAndWalk();
    EXPECT_EQ(m_host.Request("GET", strUrl).strBody, "CProtocolProcDownload::Proc GetFile fail");
    EXPECT_EQ(Names(Folder()), vecStored);
    EXPECT_EQ(ReadFile(Folder() / strKept), "kept bytes");
}

// Uploads stored while the start's walk through the stored files runs are
// served and kept, as are the files no row names.
TEST_F(UssFileFolder, UploadsDuringTheStartSweepAreKept)
{
    for (int i = 0; i < 2000; ++i) {
        WriteFile(Folder() / ("0123456789ABCDEF0123456789AB" + std::to_string(1000 + i) + "lost.jpg"), "lost");
    }
    m_host.Stop();
    ASSERT_TRUE(m_host.Start());
    std::vector<std::string> vecUrls;
    while (!NETUplinq::CSSGlobalCtrl::Instance().SweepDone() && vecUrls.size() < 500) {
        vecUrls.push_back(UploadVrb("new.jpg", "new bytes"));
        ASSERT_EQ(vecUrls.back().size(), 1 + 32 + 7u) << vecUrls.back();
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!NETUplinq::CSSGlobalCtrl::Instance().SweepDone() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::yield();
    }
    ASSERT_TRUE(NETUplinq::CSSGlobalCtrl::Instance().SweepDone());
    EXPECT_EQ(Names(Folder()).size(), 2000 + vecUrls.size()); // every file kept
    for (const std::string &strUrl : vecUrls) {
        EXPECT_EQ(m_host.Request("GET", strUrl).strBody, "new bytes") << strUrl;
    }
}
