/*
 * Checks crash dumps from outside: a forked child installs the handlers and crashes, and the
 * parent looks at its wait status and at the files left in a temporary folder. CrashChild() does
 * the forking, Dumps() and ReadFile() the inspection. The fixture gives each test a fresh folder
 * and removes it afterwards. The last test calls the library in the test process itself, without
 * crashing.
 */
#include <Faultcatch/Faultcatch.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

class FaultcatchTest : public testing::Test
{
protected:
    void SetUp() override
    {
        char szTemplate[] = "/tmp/faultcatch_XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_root = szTemplate;
        // The caller appends "./log/dump" to the program folder.
        m_strDumpFolder = m_root.string() + "/bin/./log/dump";
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs crash() in a child process set up as the start-up does; returns
    // the wait status.
    int CrashChild(const std::function<void()>& crash)
    {
        const pid_t nChild = fork();
        if (nChild == 0) {
            // A zero limit keeps the deliberate crashes from leaving core files.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            if (!Faultcatch::install() || !Faultcatch::setDumpFolder(m_strDumpFolder) ||
                !Faultcatch::setDumpSetting(39783) || !Faultcatch::setMaxDumpCount(1)) {
                // 90 means the set-up failed, 91 below that crash() returned. Both count as a
                // normal exit, so WIFSIGNALED tells them from death by a signal. _exit() skips the
                // exit handlers inherited from the parent.
                _exit(90);
            }
            crash();
            _exit(91);
        }
        int nStatus = 0;
        EXPECT_EQ(waitpid(nChild, &nStatus, 0), nChild);
        return nStatus;
    }

    std::vector<fs::path> Dumps() const
    {
        std::vector<fs::path> vecDumps;
        for (const fs::directory_entry& entry : fs::directory_iterator(m_strDumpFolder)) {
            const std::string strName = entry.path().filename().string();
            if (strName.rfind("dump_", 0) == 0) {
                vecDumps.push_back(entry.path());
            }
        }
        // Directory order is unspecified; the tests that compare by position need the names
        // sorted.
        std::sort(vecDumps.begin(), vecDumps.end());
        return vecDumps;
    }

    static std::string ReadFile(const fs::path& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    fs::path m_root;
    std::string m_strDumpFolder;
};

void WriteThroughNull()
{
    // The outer volatile makes the compiler read the pointer at run time instead of assuming null;
    // the inner one keeps the write from being dropped.
    volatile int* volatile pNull = nullptr;
    *pNull = 1;
}

} // namespace

TEST_F(FaultcatchTest, EachCrashLeavesExactlyOneDump)
{
    const int nFirst = CrashChild(&WriteThroughNull);
    ASSERT_TRUE(WIFSIGNALED(nFirst)) << "exit status " << WEXITSTATUS(nFirst);
    EXPECT_EQ(WTERMSIG(nFirst), SIGSEGV); // the default action still ends the process
    // Placed between the two crashes, so that the second child's pruning meets a file that is not
    // a dump.
    std::ofstream(m_strDumpFolder + "/notes.txt") << "not a dump";

    std::vector<fs::path> vecDumps = Dumps();
    ASSERT_EQ(vecDumps.size(), 1u);
    const std::string strFirst = ReadFile(vecDumps.front());
    EXPECT_NE(strFirst.find("signal: 11 (SIGSEGV)"), std::string::npos) << strFirst;
    EXPECT_NE(strFirst.find("address: 0x0000000000000000"), std::string::npos) << strFirst;
    // 39783 from CrashChild() is 0x9b67, padded to eight digits.
    EXPECT_NE(strFirst.find("setting: 0x00009b67"), std::string::npos) << strFirst;
    const size_t nBacktrace = strFirst.find("backtrace:\n");
    ASSERT_NE(nBacktrace, std::string::npos) << strFirst;
    // The count starts at the marker, whose own line break is the first; three therefore means at
    // least two frames.
    EXPECT_GE(std::count(strFirst.begin() + nBacktrace, strFirst.end(), '\n'), 3) << strFirst;

    struct stat info
    { };
    ASSERT_EQ(stat(m_strDumpFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const int nSecond = CrashChild([] { std::abort(); });
    ASSERT_TRUE(WIFSIGNALED(nSecond));
    EXPECT_EQ(WTERMSIG(nSecond), SIGABRT);
    vecDumps = Dumps();
    // The maximum of 1 makes the second child remove the first dump before it writes its own.
    ASSERT_EQ(vecDumps.size(), 1u);
    EXPECT_NE(ReadFile(vecDumps.front()).find("signal: 6 (SIGABRT)"), std::string::npos);
    EXPECT_TRUE(fs::exists(m_strDumpFolder + "/notes.txt")); // other files are left alone
}

namespace {
void ExitFromEarlierHandler(int)
{
    _exit(42);
}
} // namespace

TEST_F(FaultcatchTest, ChainsToTheEarlierHandler)
{
    const int nStatus = CrashChild([] {
        // An application handler that was in place before install().
        Faultcatch::remove();
        // CrashChild() has already installed the handlers, hence the remove() first. The following
        // install() then records this handler as the earlier action, which gets the signal after
        // the dump and exits with 42.
        signal(SIGFPE, &ExitFromEarlierHandler);
        Faultcatch::install();
        raise(SIGFPE);
    });
    ASSERT_TRUE(WIFEXITED(nStatus));
    EXPECT_EQ(WEXITSTATUS(nStatus), 42);
    EXPECT_EQ(Dumps().size(), 1u);
}

TEST_F(FaultcatchTest, SettingsAreValidatedAndOldDumpsPruned)
{
    EXPECT_FALSE(Faultcatch::setMaxDumpCount(0));
    EXPECT_FALSE(Faultcatch::setDumpFolder(""));
    // 5000 characters exceed the longest accepted path.
    EXPECT_FALSE(Faultcatch::setDumpFolder(std::string(5000, 'x')));
    std::ofstream(m_root / "file") << "x";
    EXPECT_FALSE(Faultcatch::setDumpFolder((m_root / "file").string()));
    // mkdir accepts "file" as existing, then fails for "file/sub" because its parent is not a
    // folder.
    EXPECT_FALSE(Faultcatch::setDumpFolder((m_root / "file/sub").string()));

    ASSERT_TRUE(Faultcatch::setDumpFolder(m_strDumpFolder));
    for (const char* pName : {"dump_1_a.txt", "dump_2_a.txt", "dump_3_a.txt", "other.txt"}) {
        std::ofstream(m_strDumpFolder + "/" + pName) << "x";
    }
    // Three names count as dumps, so only "dump_1_a.txt", first in text order, has to go.
    EXPECT_TRUE(Faultcatch::setMaxDumpCount(2));
    const std::vector<fs::path> vecDumps = Dumps();
    ASSERT_EQ(vecDumps.size(), 2u);
    EXPECT_EQ(vecDumps[0].filename(), "dump_2_a.txt");
    EXPECT_EQ(vecDumps[1].filename(), "dump_3_a.txt");
    EXPECT_TRUE(fs::exists(m_strDumpFolder + "/other.txt"));

    EXPECT_TRUE(Faultcatch::remove()); // nothing installed
    EXPECT_TRUE(Faultcatch::install());
    // The repeated call must return early: recording the actions again would store the library's
    // own handler as the earlier one.
    EXPECT_TRUE(Faultcatch::install());
    EXPECT_TRUE(Faultcatch::remove());
}
