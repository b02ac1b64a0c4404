// Ports for the tests' servers: two test processes running at once never get
// the same one, even when they search from the same place (a forked child
// goes on where its parent was) and neither has bound its ports yet.
#include <TestPorts.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <set>

namespace {

constexpr int kPorts = 20;

} // namespace

TEST(TestPorts, ProcessesSearchingFromTheSamePlaceGetDifferentPorts)
{
    ASSERT_GT(vlmtest::freeLoopbackPort(), 0); // the search place both processes go on from
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(::pipe(toParent), 0);
    ASSERT_EQ(::pipe(toChild), 0);
    const pid_t nChild = ::fork();
    ASSERT_GE(nChild, 0);
    if (nChild == 0) {
        int ports[kPorts];
        for (int& nPort : ports)
            nPort = vlmtest::freeLoopbackPort();
        const bool bSent = ::write(toParent[1], ports, sizeof(ports)) == static_cast<ssize_t>(sizeof(ports));
        char cDone = 0;
        (void)!::read(toChild[0], &cDone, 1); // holds its ports until the parent has picked its own
        ::_exit(bSent ? 0 : 1);
    }
    int childPorts[kPorts];
    ASSERT_EQ(::read(toParent[0], childPorts, sizeof(childPorts)), static_cast<ssize_t>(sizeof(childPorts)));
    std::set<int> taken(std::begin(childPorts), std::end(childPorts));
    EXPECT_EQ(taken.size(), static_cast<size_t>(kPorts));
    EXPECT_EQ(taken.count(0), 0u);
    for (int i = 0; i < kPorts; ++i) {
        const int nPort = vlmtest::freeLoopbackPort();
        EXPECT_GT(nPort, 0);
        EXPECT_EQ(taken.count(nPort), 0u) << nPort << " was handed to both processes";
        taken.insert(nPort);
    }
    ASSERT_EQ(::write(toChild[1], "d", 1), 1);
    int nStatus = 0;
    ASSERT_EQ(::waitpid(nChild, &nStatus, 0), nChild);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0);
    for (int nFd : {toParent[0], toParent[1], toChild[0], toChild[1]})
        ::close(nFd);
}
