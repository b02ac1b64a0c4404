// The known terminals' file shared by two clients of one program folder:
// each merges its entries into the file under the file's lock, so neither
// loses the other's, and the file stays the owner's alone (0600).
#include "KnownTerminalsFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

using namespace uplinqwire;

namespace {

// One client's terminals: "W<writer>-<n>" at 127.0.<writer + 1>.<n + 1>.
Lanprobe::SKnownTerminal terminalOf(int nWriter, int n)
{
    Lanprobe::SKnownTerminal terminal{"W" + std::to_string(nWriter) + "-" + std::to_string(n), SEndpoint()};
    parseIpv4("127.0." + std::to_string(nWriter + 1) + "." + std::to_string(n + 1), terminal.endpoint.nAddress);
    terminal.endpoint.nPort = 37020;
    return terminal;
}

} // namespace

TEST(KnownFileTest, TwoProcessesWritingAtOnceLoseNoEntry)
{
    char szFolder[] = "/tmp/lanprobe-known-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(szFolder));
    const std::string strPath = std::string(szFolder) + "/LanprobeKnownTerminals.txt";
    constexpr int kWriters = 2;
    constexpr int kPerWriter = 100;
    // Each process keeps what it has activated and writes after every activation, as a client does.
    std::vector<pid_t> children;
    for (int nWriter = 0; nWriter < kWriters; ++nWriter) {
        const pid_t nChild = ::fork();
        ASSERT_GE(nChild, 0);
        if (nChild == 0) {
            CWireLog log("known-file-test");
            std::vector<Lanprobe::SKnownTerminal> mine;
            bool bWritten = true;
            for (int n = 0; n < kPerWriter && bWritten; ++n) {
                mine.push_back(terminalOf(nWriter, n));
                bWritten = Lanprobe::writeKnownTerminals(strPath, mine, log);
            }
            ::_exit(bWritten ? 0 : 1);
        }
        children.push_back(nChild);
    }
    for (const pid_t nChild : children) {
        int nStatus = 0;
        ASSERT_EQ(nChild, ::waitpid(nChild, &nStatus, 0));
        EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    }

    CWireLog log("known-file-test");
    std::set<std::string> serials;
    for (const Lanprobe::SKnownTerminal& terminal :
         Lanprobe::readKnownTerminals(strPath, Lanprobe::kMaxKnownTerminals, log))
        serials.insert(terminal.strSerial);
    for (int nWriter = 0; nWriter < kWriters; ++nWriter) {
        for (int n = 0; n < kPerWriter; ++n)
            EXPECT_EQ(1u, serials.count(terminalOf(nWriter, n).strSerial)) << terminalOf(nWriter, n).strSerial;
    }
    EXPECT_EQ(static_cast<size_t>(kWriters * kPerWriter), serials.size());
    struct stat status;
    ASSERT_EQ(0, ::stat(strPath.c_str(), &status));
    EXPECT_EQ(0600u, status.st_mode & 07777);
    std::error_code error;
    std::filesystem::remove_all(szFolder, error);
}
