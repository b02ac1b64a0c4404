// Module start and stop, the per-thread last error, the log folder and the limits.
#include <Fieldutil/Fieldutil.h>

#include <gtest/gtest.h>

#include "CTestServer.h"
#include "RawSocket.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

// A file that can't be opened reads as an empty string, so callers must check for text they
// expect.
std::string ReadAll(const std::filesystem::path &path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

// Needs a process in which the module isn't started: a start left open by another test would make
// the first stop succeed.
TEST(Module, CountedStartAndPerThreadLastError)
{
    EXPECT_FALSE(NET_UTILS_Fini());
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_NOT_INIT));
    EXPECT_EQ(NET_HTTPCLIENT_Create(), -1);
    ASSERT_TRUE(NET_UTILS_Init());
    // The second start raises the count to two. The first stop leaves one, so a client can still
    // be created, the next stop ends the module, and a further one is refused.
    ASSERT_TRUE(NET_UTILS_Init());
    // The error left by the refused calls above is gone after a successful start.
    EXPECT_EQ(NET_UTILS_GetLastError(), 0u);
    EXPECT_TRUE(NET_UTILS_Fini());
    const int32_t lClient = NET_HTTPCLIENT_Create(); // still started once
    EXPECT_GE(lClient, 0);

    EXPECT_FALSE(NET_HTTPCLIENT_Destroy(4095));
    // Starts at 1 so that the zero checked below must come from the thread. The join completes
    // before the value is read.
    uint32_t dwOtherThread = 1;
    std::thread([&] { dwOtherThread = NET_UTILS_GetLastError(); }).join();
    EXPECT_EQ(dwOtherThread, 0u);
    // The read on the other thread left this thread's error in place.
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_HANDLE));

    EXPECT_TRUE(NET_UTILS_Fini()); // destroys the client left open
    EXPECT_FALSE(NET_UTILS_Fini());
}

TEST(Module, ClosedClientHandleIsRefusedAndNeverReachesTheNextClient)
{
    ASSERT_TRUE(NET_UTILS_Init());
    const int32_t lOld = NET_HTTPCLIENT_Create();
    ASSERT_GE(lOld, 0);
    ASSERT_TRUE(NET_HTTPCLIENT_Destroy(lOld));
    // Even in a reused slot the handle must have a new value. Otherwise a caller still holding
    // lOld would change or destroy a client it doesn't own.
    const int32_t lNew = NET_HTTPCLIENT_Create(); // takes the freed slot
    ASSERT_GE(lNew, 0);
    EXPECT_NE(lNew, lOld);
    const uint32_t dwMs = 1000;
    EXPECT_FALSE(NET_HTTPCLIENT_SetParam(lOld, ENUM_HTTP_CLIENT_TIMEOUT, nullptr, 0, &dwMs, sizeof(dwMs)));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_HANDLE));
    EXPECT_FALSE(NET_HTTPCLIENT_Destroy(lOld));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_HANDLE));
    // Succeeds only if the refused calls with lOld left the new client alive.
    EXPECT_TRUE(NET_HTTPCLIENT_SetParam(lNew, ENUM_HTTP_CLIENT_TIMEOUT, nullptr, 0, &dwMs, sizeof(dwMs)));
    EXPECT_TRUE(NET_HTTPCLIENT_Destroy(lNew));
    EXPECT_TRUE(NET_UTILS_Fini());
}

TEST(Module, LogGoesToTheFolderAndOldFilesAreRemoved)
{
    // The process id keeps parallel runs apart, and the removal below clears what an earlier
    // process with the same id may have left.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("fieldutil-log-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "FieldutilSdkLog");
    const std::filesystem::path oldFile = folder / "FieldutilSdkLog" / "Fieldutil_20000101.log";
    const std::filesystem::path otherFile = folder / "FieldutilSdkLog" / "other.log";
    // The temporary stream is closed at the end of the statement, so its write can't disturb the
    // file time set below.
    std::ofstream(oldFile) << "old";
    std::ofstream(otherFile) << "not ours";
    // Both files are made 30 days old, so only their names can explain why one is removed and the
    // other stays.
    std::filesystem::last_write_time(oldFile,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30));
    std::filesystem::last_write_time(otherFile,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(24 * 30));

    // Callers written for Windows join the folder with backslashes.
    const std::string strFolder = folder.string() + "\\FieldutilSdkLog\\";
    // The old file must be gone as soon as this call returns, before the module is started.
    ASSERT_TRUE(NET_UTILS_SetLogToFile(1, strFolder.c_str(), 1));
    EXPECT_FALSE(std::filesystem::exists(oldFile));
    EXPECT_TRUE(std::filesystem::exists(otherFile));

    ASSERT_TRUE(NET_UTILS_Init());
    const std::string strSecret = "norvcstor key:SECRET";
    const int32_t lClient = NET_HTTPCLIENT_Create();
    // Nine bytes with a line break inside, which could start a header line of its own if sent. The
    // call must fail, and the log may name the refusal but not the value.
    EXPECT_FALSE(NET_HTTPCLIENT_SetParam(lClient, ENUM_HTTP_CLIENT_HEADER, "Authorization", 13, "a\r\nSECRET", 9));
    NET_HTTPCLIENT_Destroy(lClient);
    NET_UTILS_Fini();
    // Also keeps later tests from logging into the folder removed below.
    ASSERT_TRUE(NET_UTILS_SetLogToFile(1, nullptr, 0)); // back to standard error

    std::string strLog;
    for (const auto &entry : std::filesystem::directory_iterator(folder / "FieldutilSdkLog")) {
        if (entry.path().filename().string().rfind("Fieldutil_", 0) == 0)
            strLog += ReadAll(entry.path());
    }
    // This check gives the next one its worth: an empty log would contain no secret either.
    EXPECT_NE(strLog.find("[ERROR] Fieldutil SetHeader: refused a client header"), std::string::npos) << strLog;
    EXPECT_EQ(strLog.find("SECRET"), std::string::npos);
    std::filesystem::remove_all(folder);
}

TEST(Module, LimitsKeepDefaultsForZeroFields)
{
    // The limits outlast this test, so they are kept here and put back at the end.
    NET_UTILS_LIMITS saved{};
    ASSERT_TRUE(NET_UTILS_GetLimits(&saved));
    // All fields start at zero and one is set, so every other value read back below has to be a
    // default.
    NET_UTILS_LIMITS limits{};
    limits.dwMaxParts = 3;
    ASSERT_TRUE(NET_UTILS_SetLimits(&limits));
    NET_UTILS_LIMITS read{};
    ASSERT_TRUE(NET_UTILS_GetLimits(&read));
    EXPECT_EQ(read.dwMaxParts, 3u);
    EXPECT_EQ(read.qwMaxBodyBytes, 0xFFFFFFFFull);
    EXPECT_EQ(read.qwMemoryBodyBytes, 8ull << 20);
    EXPECT_EQ(read.dwIdleTimeoutMs, 1800000u);
    EXPECT_EQ(read.dwMaxHeaderBytes, 16u * 1024);
    EXPECT_EQ(read.dwEventThreads, 1u);
    EXPECT_EQ(read.dwRequestsPerPeer, 32u);
    EXPECT_EQ(read.dwReservedConnections, 64u);
    EXPECT_EQ(read.dwMinBodyRate, 1024u);
    EXPECT_EQ(read.dwBodyRateWindowMs, 60000u);
    // 8589934592, above the largest 32-bit length of 4294967295 that is also the default.
    limits.qwMaxBodyBytes = 1ull << 33; // the data record carries a 32-bit length
    EXPECT_FALSE(NET_UTILS_SetLimits(&limits));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
    // Back to zero, so that the thread count alone can cause the next refusal.
    limits.qwMaxBodyBytes = 0;
    limits.dwEventThreads = 65;
    EXPECT_FALSE(NET_UTILS_SetLimits(&limits));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
    EXPECT_FALSE(NET_UTILS_SetLimits(nullptr));
    ASSERT_TRUE(NET_UTILS_SetLimits(&saved));
}

TEST(Module, UrlSecretsAreMaskedBeforeLogging)
{
    // Names match whatever their case, also with percent escapes ("to%6Ben") and as part of a
    // longer name ("SessionToken"). A value runs to the next '&' or ';', so "ab#cd" is masked
    // whole and "p%26w" isn't split. An empty value is masked too, but a name without '=' is left
    // alone. Three stars whatever the length keep that hidden as well.
    const struct
    {
        const char *pUrl;
        const char *pMasked;
    } cases[] = {
        {"/kms/upload?token=0123ABCD", "/kms/upload?token=***"},
        {"/kms/x?username=admin&&password=pw123", "/kms/x?username=admin&&password=***"},
        {"/a?id=7&TOKEN=t1&Key=k1;Signature=s1&x=1", "/a?id=7&TOKEN=***&Key=***;Signature=***&x=1"},
        {"/a?access_key=AK&apiKey=2&SessionToken=3", "/a?access_key=***&apiKey=***&SessionToken=***"},
        {"/a?to%6Ben=secret&pass%77ord=p%26w&n=1", "/a?to%6Ben=***&pass%77ord=***&n=1"},
        {"/a?token=ab#cd&id=1", "/a?token=***&id=1"},
        {"http://h:80/d?id=5&token=", "http://h:80/d?id=5&token=***"},
        {"/plain/path", "/plain/path"},
        {"/a?token&id=1", "/a?token&id=1"},
        {"", ""},
    };
    for (const auto &c : cases) {
        char szOut[256];
        EXPECT_TRUE(NET_UTILS_MaskUrlSecrets(c.pUrl, szOut, sizeof(szOut))) << c.pUrl;
        EXPECT_STREQ(szOut, c.pMasked) << c.pUrl;
    }
    // A short buffer gets a cut, still masked copy.
    char szShort[12];
    // Eleven characters fit beside the terminator: nine for "/u?token=" and two of the three
    // stars. The call reports failure but still leaves a terminated string.
    EXPECT_FALSE(NET_UTILS_MaskUrlSecrets("/u?token=0123456789", szShort, sizeof(szShort)));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_BUFFER_SMALL));
    EXPECT_STREQ(szShort, "/u?token=**");
    EXPECT_FALSE(NET_UTILS_MaskUrlSecrets(nullptr, szShort, sizeof(szShort)));
    EXPECT_EQ(NET_UTILS_GetLastError(), static_cast<uint32_t>(NET_UTILS_ERR_PARAMETER));
}

// A process that ends with a listener open and a request under way ends
// cleanly: the module's own teardown at exit stops the listener, whose
// closing connections still find the registry they are removed from.
TEST(ModuleDeathTest, ExitWithAnOpenConnectionEndsCleanly)
{
    // This style runs the test binary anew for the child instead of continuing in a plain fork,
    // which matters in a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FieldutilTest::CTestServer server;
            server.AnnounceHeaders();
            FieldutilTest::CRawSocket socket;
            if (!server.Start() || !socket.Connect(server.Port()) ||
                !socket.Send("POST /a HTTP/1.1\r\nHost: a\r\nContent-Length: 10\r\n\r\nhalf") ||
                !server.WaitForHeaders(1, std::chrono::seconds(10))) {
                // A code of its own, so a failed set-up can't pass as a clean end. With the set-up
                // done, four of the ten announced bytes have been sent, so the request is still
                // open at the exit. std::exit doesn't destroy the local server and socket, which
                // leaves the listener to the teardown at exit.
                std::exit(2);
            }
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
