/*
 * Tries the namespace setup once to decide on a skip, then starts this test binary again under
 * unshare for the current test alone and judges it by exit status. An environment variable marks
 * that second process, so it runs the test body instead of starting another.
 */
#include "LanNamespace.h"

#include <unistd.h>
#include <sys/wait.h>

#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace lanprobetest {

namespace {

const char* const kInsideVariable = "LANPROBE_TEST_NAMESPACE";
// Stands between single quotes in both command lines, so it can hold none itself.
const char* const kSetup = "ip link set lo up && ip link set lo multicast on && ip route add 224.0.0.0/4 dev lo";

// Runs a shell command line; its exit status and what it printed.
int runCommand(const std::string& strCommand, std::string& strOutput)
{
    FILE* pPipe = ::popen((strCommand + " 2>&1").c_str(), "r");
    if (!pPipe)
        return -1;
    std::array<char, 4096> buffer{};
    size_t nRead = 0;
    while ((nRead = std::fread(buffer.data(), 1, buffer.size(), pPipe)) > 0)
        strOutput.append(buffer.data(), nRead);
    const int nStatus = ::pclose(pPipe);
    // A child ended by a signal gives -1, like a failed popen.
    return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
}

} // namespace

bool insideNamespace()
{
    return std::getenv(kInsideVariable) != nullptr;
}

void runInNamespace()
{
    std::string strProbe;
    if (runCommand(std::string("unshare -rn sh -c '") + kSetup + "'", strProbe) != 0)
        GTEST_SKIP() << "no user network namespace with a multicast loopback here: " << strProbe;
    char szSelf[PATH_MAX] = {};
    const ssize_t nLength = ::readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1);
    ASSERT_GT(nLength, 0);
    const ::testing::TestInfo* pInfo = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string strFilter = std::string(pInfo->test_suite_name()) + "." + pInfo->name();
    // The shell receives szSelf as $0, and exec replaces the shell with the test binary, whose
    // exit status therefore comes back.
    const std::string strCommand = std::string("unshare -rn sh -c '") + kSetup + " && " + kInsideVariable +
        "=1 exec \"$0\" --gtest_filter=" + strFilter + "' '" + szSelf + "'";
    std::string strOutput;
    const int nExit = runCommand(strCommand, strOutput);
    EXPECT_EQ(0, nExit) << "inside the namespace:\n" << strOutput;
}

} // namespace lanprobetest
