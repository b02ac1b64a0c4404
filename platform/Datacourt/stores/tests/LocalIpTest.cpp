/*
 * Checks the map of addresses that getLocalIp fills, first from invented lists and then from the
 * system. For an exact system result, the test program starts itself again inside a new network
 * namespace, where one test prints the addresses and the parent reads them back from its output.
 */
#include "TestSupport.h"

#include <Datacourt/CDatacourt.h>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <cstdlib>
#include <iostream>

using namespace Datacourt;

namespace {

class LocalIpTest : public ::testing::Test
{
protected:
    // The source is shared by the whole process and its lambda refers to a local of the test, so
    // it must not outlive it.
    void TearDown() override { CDatacourt::setLocalAddressSource(nullptr); }
};

} // namespace

TEST_F(LocalIpTest, OrderedByTextAndLoopbackOnlyWhenNothingElse)
{
    struct Case
    {
        const char* szName;
        std::vector<LocalAddress> addresses;
        QMap<QString, int> expected;
    };
    const Case cases[] = {
        {"two cards",
         {{"192.168.1.20", 3, false}, {"127.0.0.1", 1, true}, {"10.0.0.5", 2, false}},
         {{"10.0.0.5", 2}, {"192.168.1.20", 3}}},
        {"loopback only", {{"127.0.0.1", 1, true}}, {{"127.0.0.1", 1}}},
        {"nothing", {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szName);
        CDatacourt::setLocalAddressSource([&test] { return test.addresses; });
        // The stale entry proves that the map is emptied first, even when no address is found.
        QMap<QString, int> map{{"stale", 9}};
        CDatacourt::getLocalIp(map);
        EXPECT_EQ(test.expected, map);
        // An empty map has no first key to ask for.
        if (!map.isEmpty()) {
            EXPECT_EQ(test.expected.firstKey(), map.firstKey());
        }
    }
}

TEST_F(LocalIpTest, TheSystemListAlwaysHoldsSomething)
{
    QMap<QString, int> map;
    CDatacourt::getLocalIp(map);
    EXPECT_FALSE(map.isEmpty()); // at least loopback
}

// Prints the system's list; run inside a network namespace by the next test.
TEST_F(LocalIpTest, PrintForNamespace)
{
    if (!std::getenv("DATACOURT_PRINT_LOCAL_IP"))
        GTEST_SKIP() << "only run inside the namespace test";
    QMap<QString, int> map;
    CDatacourt::getLocalIp(map);
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        std::cout << "LOCALIP " << it.key().toStdString() << "\n";
    std::cout.flush();
}

QStringList addressesInNamespace(const QString& strSetup)
{
    QProcess process;
    // The program path after the script becomes $0 in the shell, which avoids quoting it. With
    // exec, the exit code is that of the test run itself.
    QStringList arguments = {
        "-rn", "sh", "-c",
        strSetup + " && DATACOURT_PRINT_LOCAL_IP=1 exec \"$0\" --gtest_filter=LocalIpTest.PrintForNamespace",
        QCoreApplication::applicationFilePath()};
    process.start("unshare", arguments);
    // A failure comes back as a list entry, so the comparison fails and shows the error text.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {"failed: " + QString::fromLocal8Bit(process.readAllStandardError())};
    QStringList addresses;
    for (const QString& strLine : QString::fromLocal8Bit(process.readAllStandardOutput()).split('\n')) {
        // The test framework prints to the same output, so lines are picked by their 8-character
        // prefix.
        if (strLine.startsWith("LOCALIP "))
            addresses << strLine.mid(8).trimmed();
    }
    return addresses;
}

TEST_F(LocalIpTest, InANetworkNamespaceExactlyItsTwoAddresses)
{
    ensureApplication();
    // A trial veth pair shows whether namespaces work here; it vanishes with its namespace.
    if (QStandardPaths::findExecutable("unshare").isEmpty() || QStandardPaths::findExecutable("ip").isEmpty() ||
        QProcess::execute("unshare",
                          {"-rn", "ip", "link", "add", "probe0", "type", "veth", "peer", "name", "probe1"}) != 0)
        GTEST_SKIP() << "no user network namespaces with veth pairs here";

    EXPECT_EQ(QStringList({"10.9.0.5", "192.168.7.20"}),
              addressesInNamespace("ip link add v0 type veth peer name v1"
                                   " && ip addr add 192.168.7.20/24 dev v1 && ip addr add 10.9.0.5/24 dev v0"
                                   " && ip link set lo up && ip link set v0 up && ip link set v1 up"));
    // Each call gets a fresh namespace, so the cards set up above are gone.
    EXPECT_EQ(QStringList({"127.0.0.1"}), addressesInNamespace("ip link set lo up"));
}
