// Answers whose body comes from a file: at the wire the same bytes as the
// answer with the body in memory, the range as asked, and a file removed or
// cut shorter meanwhile never stops the server.
#include "CTestServer.h"
#include "RawSocket.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <vector>
#include <fcntl.h>
#include <unistd.h>

using namespace FieldutilTest;

namespace {

// The wait, ten seconds in milliseconds, that the tests hand to the raw socket's reads.
const int kWaitMs = 10000;

// A temporary file of known bytes, removed at the end.
class CTempFile
{
public:
    // Nothing is thrown or asserted here. A failed mkstemp or write leaves m_bGood false, so the
    // owner must check Good() before using the path.
    explicit CTempFile(const std::string &strContent) : m_strContent(strContent)
    {
        char szPath[] = "/tmp/fieldutil-answer-XXXXXX";
        // mkstemp fills in the X characters in place, which is why the template is a writable
        // array. The path is stored only on success, and a non-empty m_strPath is what tells the
        // destructor there is a file to remove.
        const int nFd = mkstemp(szPath);
        if (nFd >= 0) {
            m_strPath = szPath;
            // A short write counts as failure too, since the tests address the file by offsets
            // that reach to its last byte.
            m_bGood = write(nFd, strContent.data(), strContent.size()) == static_cast<ssize_t>(strContent.size());
            close(nFd);
        }
    }
    // The result of unlink is ignored because the name may already be gone: one test removes the
    // file itself, and another renames it away.
    ~CTempFile()
    {
        if (!m_strPath.empty())
            unlink(m_strPath.c_str());
    }
    bool Good() const { return m_bGood; }
    const std::string &Path() const { return m_strPath; }
    // Gives the copy in memory, not a fresh read, so it stays the reference for comparisons after
    // the file on disk is removed or cut.
    const std::string &Content() const { return m_strContent; }

private:
    std::string m_strContent;
    std::string m_strPath;
    bool m_bGood = false;
};

// Returns the raw result of the call, so callers can also use it to check refusals. The descriptor
// stays the caller's, who closes it afterwards.
int SetFile(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwNo, int nFd, uint64_t qwOffset, uint64_t qwLength)
{
    NET_HTTPSERVER_ANSWER_FILE file{};
    file.iFd = nFd;
    file.qwOffset = qwOffset;
    file.qwLength = qwLength;
    return NET_HTTPSERVER_SetParamV2(hConnection, dwNo, ENUM_HTTP_SERVER_ANSWER_FILE, nullptr, 0, &file, sizeof(file));
}

// Opens a new connection for each request and expects one answer on it. A failed connect or send
// gives an empty string.
std::string Exchange(uint16_t wPort, const std::string &strPath)
{
    CRawSocket socket;
    if (!socket.Connect(wPort) || !socket.Send("GET " + strPath + " HTTP/1.1\r\nHost: a\r\n\r\n"))
        return std::string();
    return socket.ReadAnswers(1, kWaitMs);
}

class FileAnswerTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so the tests can rely on a complete
    // file and a started server.
    void SetUp() override
    {
        ASSERT_TRUE(m_file.Good());
        ASSERT_TRUE(m_server.Start());
    }

    // "/<kind>/<offset>/<length>": kind b answers those bytes from memory, f
    // from the file; both with status 206 and one header.
    void AnswerRanges()
    {
        // The handler keeps a pointer to the fixture and reads m_file on each request, so the file
        // object must outlive the server.
        m_server.SetHandler([this](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
            char chKind = 0;
            unsigned long long qwOffset = 0, qwLength = 0;
            // For example "/f/300005/70005" yields kind 'f', offset 300005 and length 70005. A
            // path that doesn't give all three values gets no reply.
            if (sscanf(request.strUrl.c_str(), "/%c/%llu/%llu", &chKind, &qwOffset, &qwLength) != 3)
                return;
            const int32_t lStatus = 206;
            NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, ENUM_HTTP_SERVER_ANSWER_STATUS, nullptr, 0,
                                      &lStatus, sizeof(lStatus));
            NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, ENUM_HTTP_SERVER_ANSWER_HEADER, "Content-Type",
                                      12, "application/octet-stream", 24);
            if (chKind == 'b') {
                // substr accepts an offset equal to the size and gives an empty string, but throws
                // beyond it, so the ranges asked for must start within the content or exactly at
                // its end.
                const std::string strPart = m_file.Content().substr(qwOffset, qwLength);
                NET_HTTPSERVER_SetParamV2(hConnection, request.dwRequestNo, ENUM_HTTP_SERVER_ANSWER_BODY, nullptr, 0,
                                          strPart.data(), static_cast<uint32_t>(strPart.size()));
            } else {
                const int nFd = open(m_file.Path().c_str(), O_RDONLY | O_CLOEXEC);
                SetFile(hConnection, request.dwRequestNo, nFd, qwOffset, qwLength);
                close(nFd); // the server keeps its own descriptor
            }
            NET_HTTPSERVER_ReplyV2(hConnection, request.dwRequestNo, 0);
        });
    }

    // 370010 bytes, with the digits at offsets 300000 to 300009, so a range that starts off by one
    // there shows up in the bytes. Declared before m_server, so the server is destroyed first and
    // no handler outlives the file.
    CTempFile m_file{std::string(300000, 'x') + "0123456789" + std::string(70000, 'y')};
    CTestServer m_server;
};

} // namespace

TEST_F(FileAnswerTest, FileAnswerIsByteForByteTheMemoryAnswer)
{
    AnswerRanges();
    const uint64_t qwSize = m_file.Content().size();
    struct SRange
    {
        uint64_t qwOffset;
        uint64_t qwLength;
    };
    // In order: the whole file, the ten digits, from the digit '5' to the end (70005 bytes), the
    // last byte, and two empty ranges. The last one starts exactly at the end, which is still a
    // valid offset.
    const SRange kRanges[] = {
        {0, qwSize}, {300000, 10}, {300005, qwSize - 300005}, {qwSize - 1, 1}, {0, 0}, {qwSize, 0},
    };
    for (const SRange &range : kRanges) {
        const std::string strSuffix = "/" + std::to_string(range.qwOffset) + "/" + std::to_string(range.qwLength);
        const std::string strBytes = Exchange(m_server.Port(), "/b" + strSuffix);
        const std::string strFile = Exchange(m_server.Port(), "/f" + strSuffix);
        // Checked first, so that two failed exchanges, both empty, can't pass as equal.
        ASSERT_EQ(CountAnswers(strBytes), 1u) << strSuffix;
        // Compared inside EXPECT_TRUE so that a failure prints 200 bytes of each answer and not
        // two bodies of up to 370010. The date is left out because the two answers are made at
        // different moments.
        EXPECT_TRUE(WithoutDate(strBytes) == WithoutDate(strFile)) << strSuffix << "\n"
                                                                   << strBytes.substr(0, 200) << "\n"
                                                                   << strFile.substr(0, 200);
        const size_t nBody = strFile.find("\r\n\r\n") + 4;
        // Also checks against the source bytes, since both answers could be wrong in the same way.
        EXPECT_TRUE(strFile.compare(nBody, std::string::npos, m_file.Content(), range.qwOffset, range.qwLength) == 0)
            << strSuffix;
    }
}

TEST_F(FileAnswerTest, BadFileRecordsAreRefusedAndBodyAndFileReplaceEachOther)
{
    std::vector<uint32_t> vecErrors;
    int nResults = 0;
    // Captures the test's locals by reference. They are written before the reply goes out and read
    // only after both exchanges have returned.
    m_server.SetHandler([&](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        const uint32_t dwNo = request.dwRequestNo;
        const int nFd = open(m_file.Path().c_str(), O_RDONLY | O_CLOEXEC);
        const int nFolder = open("/tmp", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        const uint64_t qwSize = m_file.Content().size();
        const NET_HTTPSERVER_ANSWER_FILE file{nFd, {}, 0, 1};
        // Refused in turn: no descriptor, a folder, an offset one past the end even with length
        // zero, a range ending one byte too far, a length whose sum with the offset wraps (2 +
        // UINT64_MAX is 1 in 64 bits), and a record one byte too short.
        const int kResults[] = {
            SetFile(hConnection, dwNo, -1, 0, 1),
            SetFile(hConnection, dwNo, nFolder, 0, 0),
            SetFile(hConnection, dwNo, nFd, qwSize + 1, 0),
            SetFile(hConnection, dwNo, nFd, 1, qwSize),
            SetFile(hConnection, dwNo, nFd, 2, UINT64_MAX),
            NET_HTTPSERVER_SetParamV2(hConnection, dwNo, ENUM_HTTP_SERVER_ANSWER_FILE, nullptr, 0, &file,
                                      sizeof(file) - 1),
        };
        for (int nResult : kResults) {
            nResults += nResult;
            vecErrors.push_back(NET_UTILS_GetLastError());
        }
        // Body then file: the file is sent; file then body: the body is.
        const bool bFileLast = request.strUrl == "/file-last";
        // The body is set in both cases, with the file set either before or after it. "/body-last"
        // must therefore drop the five file bytes, and "/file-last" must drop "body".
        if (!bFileLast)
            SetFile(hConnection, dwNo, nFd, 0, 5);
        NET_HTTPSERVER_SetParamV2(hConnection, dwNo, ENUM_HTTP_SERVER_ANSWER_BODY, nullptr, 0, "body", 4);
        if (bFileLast)
            SetFile(hConnection, dwNo, nFd, 300000, 10);
        close(nFd);
        close(nFolder);
        NET_HTTPSERVER_ReplyV2(hConnection, dwNo, 0);
    });
    const std::string strFileLast = Exchange(m_server.Port(), "/file-last");
    const std::string strBodyLast = Exchange(m_server.Port(), "/body-last");
    EXPECT_EQ(strFileLast.substr(strFileLast.find("\r\n\r\n") + 4), "0123456789");
    EXPECT_EQ(strBodyLast.substr(strBodyLast.find("\r\n\r\n") + 4), "body");
    EXPECT_EQ(nResults, 0);
    // Six entries for each of the two requests.
    EXPECT_EQ(vecErrors, std::vector<uint32_t>(12, NET_UTILS_ERR_PARAMETER));
}

TEST_F(FileAnswerTest, RemovedFileIsSentWholeAndACutFileEndsOnlyItsConnection)
{
    m_server.SetHandler([this](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        const int nFd = open(m_file.Path().c_str(), O_RDWR | O_CLOEXEC);
        // Set while the file still has its full length. After the cut, a range of 370010 bytes
        // would reach past the end and be refused, and the sending would never be tested.
        SetFile(hConnection, request.dwRequestNo, nFd, 0, m_file.Content().size());
        if (request.strUrl == "/cut") {
            EXPECT_EQ(ftruncate(nFd, 1000), 0);
        }
        // Closed before the unlink, so from there on only the server's own descriptor keeps the
        // removed file's data alive.
        close(nFd);
        if (request.strUrl == "/remove") {
            EXPECT_EQ(unlink(m_file.Path().c_str()), 0);
        }
        NET_HTTPSERVER_ReplyV2(hConnection, request.dwRequestNo, 0);
    });
    const std::string strRemoved = Exchange(m_server.Port(), "/remove");
    ASSERT_EQ(CountAnswers(strRemoved), 1u);
    EXPECT_TRUE(strRemoved.substr(strRemoved.find("\r\n\r\n") + 4) == m_file.Content());

    // The removed file's name is free again: write it anew for the cut case.
    CTempFile again(m_file.Content());
    ASSERT_TRUE(again.Good());
    ASSERT_EQ(rename(again.Path().c_str(), m_file.Path().c_str()), 0);
    CRawSocket socket;
    ASSERT_TRUE(socket.Connect(m_server.Port()));
    ASSERT_TRUE(socket.Send("GET /cut HTTP/1.1\r\nHost: a\r\n\r\n"));
    bool bClosed = false;
    // Reads until the close because the full announced length can't arrive: only 1000 bytes of the
    // file are left.
    const std::string strCut = socket.ReadUntilClosed(kWaitMs, &bClosed);
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(strCut.rfind("HTTP/1.1 200 ", 0), 0u);
    EXPECT_LT(strCut.size(), m_file.Content().size());

    // A new handler and a new connection show that the cut ended one connection and not the
    // server.
    m_server.SetHandler([](NET_HTTPSERVER_CONNECTION hConnection, const SRequest &request) {
        CTestServer::Answer(hConnection, request.dwRequestNo, 200, "still here");
    });
    const std::string strAfter = Exchange(m_server.Port(), "/after");
    EXPECT_EQ(strAfter.substr(strAfter.find("\r\n\r\n") + 4), "still here");
}
