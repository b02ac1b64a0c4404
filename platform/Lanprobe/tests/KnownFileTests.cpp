// The known terminals' file shared by two clients of one program folder:
// each merges its entries into the file under the file's lock, so neither
// loses the other's, and the file stays the owner's alone (0600). Its
// lines carry each terminal's MAC, and lines of earlier versions still read.
#include "KnownTerminalsFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace uplinqwire;

namespace {

// One client's terminals: "W<writer>-<n>" at 127.0.<writer + 1>.<n + 1>.
Lanprobe::SKnownTerminal terminalOf(int nWriter, int n)
{
    Lanprobe::SKnownTerminal terminal{"W" + std::to_string(nWriter) + "-" + std::to_string(n), SEndpoint(), {}};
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

// A writer waits for another client's lock while that client keeps writing
// the file (it is busy, whatever the machine's load makes that take), and
// gives up on one that holds the lock and writes nothing.
TEST(KnownFileTest, AWriterWaitsForABusyHolderAndGivesUpOnOneThatWritesNothing)
{
    struct Case
    {
        const char* szHolder;
        bool bHolderWrites;
        bool bWritten;
    };
    const Case cases[] = {{"a holder rewriting the file for longer than a stuck one may hold it", true, true},
                          {"a holder that writes nothing", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szHolder);
        char szFolder[] = "/tmp/lanprobe-known-XXXXXX";
        ASSERT_NE(nullptr, ::mkdtemp(szFolder));
        const std::string strPath = std::string(szFolder) + "/LanprobeKnownTerminals.txt";
        int toHolder[2];
        int fromHolder[2];
        ASSERT_EQ(0, ::pipe(toHolder));
        ASSERT_EQ(0, ::pipe(fromHolder));
        const pid_t nHolder = ::fork();
        ASSERT_GE(nHolder, 0);
        if (nHolder == 0) {
            const int nLock = ::open((strPath + ".lock").c_str(), O_RDWR | O_CREAT, 0600);
            char c0 = nLock >= 0 && ::flock(nLock, LOCK_EX) == 0 ? 'h' : 'x';
            (void)!::write(fromHolder[1], &c0, 1);
            if (c.bHolderWrites) {
                // Twice the longest wait for a silent holder, a new file every 100 ms.
                for (int n = 0; n < 40; ++n) {
                    std::ofstream(strPath + ".new") << "# busy " << n << "\n";
                    std::filesystem::rename(strPath + ".new", strPath);
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                }
            } else {
                (void)!::read(toHolder[0], &c0, 1); // until the writer has given up
            }
            ::_exit(0);
        }
        char cHeld = 0;
        ASSERT_EQ(1, ::read(fromHolder[0], &cHeld, 1));
        ASSERT_EQ('h', cHeld);
        uplinqwire::CWireLog log("known-file-test");
        EXPECT_EQ(c.bWritten, Lanprobe::writeKnownTerminals(strPath, {terminalOf(0, 0)}, log));
        const char cDone = 'd';
        ASSERT_EQ(1, ::write(toHolder[1], &cDone, 1));
        int nStatus = 0;
        ASSERT_EQ(nHolder, ::waitpid(nHolder, &nStatus, 0));
        for (const int nFd : {toHolder[0], toHolder[1], fromHolder[0], fromHolder[1]})
            ::close(nFd);
        if (c.bWritten) {
            const auto terminals = Lanprobe::readKnownTerminals(strPath, Lanprobe::kMaxKnownTerminals, log);
            ASSERT_EQ(1u, terminals.size());
            EXPECT_EQ(terminalOf(0, 0).strSerial, terminals[0].strSerial);
        }
        std::error_code error;
        std::filesystem::remove_all(szFolder, error);
    }
}

namespace {

// A folder of the test's own, removed at the end.
class CTempFolder
{
public:
    CTempFolder()
    {
        char szFolder[] = "/tmp/lanprobe-known-XXXXXX";
        if (::mkdtemp(szFolder))
            m_strPath = szFolder;
    }
    ~CTempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }
    const std::string& path() const { return m_strPath; }

private:
    std::string m_strPath;
};

std::string fileText(const std::string& strPath)
{
    std::ifstream file(strPath);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The MACs as the file writes them: separated by ','.
std::string joined(const std::vector<std::string>& macs)
{
    std::string strText;
    for (const std::string& strMac : macs)
        strText += (strText.empty() ? "" : ",") + strMac;
    return strText;
}

} // namespace

// Lines of earlier versions (five fields) read as before, with the MACs
// unknown; a sixth field is the MACs the targets said, the latest first,
// taken only as 1 to 4 MACs (each six pairs of hexadecimal digits, either
// letter case, one separator throughout) separated by ',' (one MAC
// repeated in another form is kept once): a line with any other sixth
// field is skipped and counted like other bad lines, so the serial's next
// line is read instead.
TEST(KnownFileTest, TheMacsAreAnOptionalSixthFieldReadOnlyAsOneToFourMacs)
{
    struct Case
    {
        const char* szLine; // after "SN7 127.0.0.7:37020 1 127.0.0.7 client"
        bool bRead;
        const char* szMac;
    };
    const Case cases[] = {
        {"", true, ""},
        {" 02-4C-00-00-00-07", true, "02-4C-00-00-00-07"},
        {" 02-4c-00-0a-bc-07", true, "02-4c-00-0a-bc-07"},
        {" 02:4C:00:00:00:07", true, "02:4C:00:00:00:07"},
        {" 02-4C-00-00-00", false, ""},
        {" 02-4C-00-00-00-07-08", false, ""},
        {" 02-4C-00-00-00-0G", false, ""},
        {" 02-4C:00-00-00-07", false, ""},
        {" 02.4C.00.00.00.07", false, ""},
        {" 024C00000007", false, ""},
        {" 02-4C-00-00-00-7", false, ""},
        {" %30%32-4C-00-00-00-07", false, ""},
        {" ", false, ""},
        {"  02-4C-00-00-00-07", false, ""},
        {" 02-4C-00-00-00-07 ", false, ""},
        {" 02-4C-00-00-00-07 x", false, ""},
        {" 02-4C-00-00-00-07,02:4c:00:00:00:08", true, "02-4C-00-00-00-07,02:4c:00:00:00:08"},
        {" 02-4C-00-00-00-07,02-4C-00-00-00-08,02-4C-00-00-00-09,02-4C-00-00-00-0A", true,
         "02-4C-00-00-00-07,02-4C-00-00-00-08,02-4C-00-00-00-09,02-4C-00-00-00-0A"},
        {" 02-4C-00-00-00-07,02-4C-00-00-00-08,02-4C-00-00-00-09,02-4C-00-00-00-0A,02-4C-00-00-00-0B", false, ""},
        {" 02-4C-00-00-00-07,02:4c:00:00:00:07", true, "02-4C-00-00-00-07"},
        {" 02-4C-00-00-00-07,", false, ""},
        {" ,02-4C-00-00-00-07", false, ""},
        {" 02-4C-00-00-00-07,,02-4C-00-00-00-08", false, ""},
        {" 02-4C-00-00-00-07, 02-4C-00-00-00-08", false, ""},
        {" 02-4C-00-00-00-07;02-4C-00-00-00-08", false, ""},
        {" 02-4C-00-00-00-07,024C00000008", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("line end \"") + c.szLine + "\"");
        CTempFolder folder;
        ASSERT_FALSE(folder.path().empty());
        const std::string strPath = folder.path() + "/LanprobeKnownTerminals.txt";
        // The serial's line under test, then a well-formed one of the same
        // serial elsewhere: read only when the first was skipped.
        std::ofstream(strPath) << "SN7 127.0.0.7:37020 1 127.0.0.7 client" << c.szLine
                               << "\nSN7 127.0.0.9:37020 1 127.0.0.9 client 02-4C-00-00-00-09\n";
        CWireLog log("known-file-test");
        ASSERT_TRUE(log.setToFile(kLogInfo, folder.path() + "/log", false));
        const auto terminals = Lanprobe::readKnownTerminals(strPath, Lanprobe::kMaxKnownTerminals, log);
        log.close();
        ASSERT_EQ(1u, terminals.size());
        EXPECT_EQ("SN7", terminals[0].strSerial);
        EXPECT_EQ(c.bRead ? "127.0.0.7:37020" : "127.0.0.9:37020", terminals[0].endpoint.text());
        EXPECT_EQ(c.bRead ? std::string(c.szMac) : "02-4C-00-00-00-09", joined(terminals[0].macs));
        std::string strLog;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/log"))
            strLog += fileText(entry.path().string());
        // The second line repeats the serial when the first was read: one skipped either way.
        EXPECT_NE(std::string::npos,
                  strLog.find("1 lines malformed or repeated, skipped (the first: line " +
                              std::string(c.bRead ? "2" : "1") + ")"))
            << strLog;
    }
}

// What a write puts in the file: the MACs as the targets said them, none
// where they are unknown or not of the file's form, and the lines of other
// clients (an earlier version's five fields among them) as they were. An
// entry's MACs come first, then those of the file's entry of its serial
// that it lacks (at most 4); an entry of MACs only keeps the file's target.
TEST(KnownFileTest, AWriteKeepsEachEntrysMacsAsTheyWereSaid)
{
    CTempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string strPath = folder.path() + "/LanprobeKnownTerminals.txt";
    std::ofstream(strPath) << "OLD 127.0.0.3:37020 1 127.0.0.3 client\n"
                           << "OTHER 127.0.0.4:37020 1 127.0.0.4 client 02-4c-00-00-00-04\n"
                           << "MOVED 127.0.0.4:37020 1 127.0.0.4 client 02-4C-00-00-00-0A,02-4C-00-00-00-0B\n"
                           << "HEARD 127.0.0.4:37020 1 127.0.0.4 client 02-4C-00-00-00-0C,02-4C-00-00-00-0D\n"
                           << "FULL 127.0.0.4:37020 1 127.0.0.4 client 02-4C-00-00-00-0E\n";
    const auto entry = [](const std::string& strSerial, const std::vector<std::string>& macs, bool bMacsOnly = false) {
        Lanprobe::SKnownTerminal terminal{strSerial, SEndpoint(), macs, bMacsOnly};
        parseIpv4("127.0.0.5", terminal.endpoint.nAddress);
        terminal.endpoint.nPort = 37020;
        return terminal;
    };
    CWireLog log("known-file-test");
    std::vector<Lanprobe::SKnownTerminal> merged;
    ASSERT_TRUE(Lanprobe::writeKnownTerminals(
        strPath,
        {entry("MAC", {"02-4C-00-00-00-05"}), entry("NOMAC", {}), entry("ODDMAC", {"terminal-5"}),
         entry("LOWER", {"02:4c:00:00:00:06"}), entry("MOVED", {"02-4C-00-00-00-0B", "02-4C-00-00-00-09"}),
         entry("HEARD", {"02:4c:00:00:00:0d", "02-4C-00-00-00-0F"}, true),
         entry("FULL",
               {"02-4C-00-00-00-01", "02-4C-00-00-00-02", "02-4C-00-00-00-03", "terminal-5", "02-4C-00-00-00-04"})},
        log, &merged));
    const std::string strText = fileText(strPath);
    for (const char* szLine :
         {"\nLOWER 127.0.0.5:37020 1 127.0.0.5 client 02:4c:00:00:00:06\n",
          "\nMAC 127.0.0.5:37020 1 127.0.0.5 client 02-4C-00-00-00-05\n",
          "\nNOMAC 127.0.0.5:37020 1 127.0.0.5 client\n", "\nODDMAC 127.0.0.5:37020 1 127.0.0.5 client\n",
          "\nOLD 127.0.0.3:37020 1 127.0.0.3 client\n",
          "\nOTHER 127.0.0.4:37020 1 127.0.0.4 client 02-4c-00-00-00-04\n",
          "\nMOVED 127.0.0.5:37020 1 127.0.0.5 client 02-4C-00-00-00-0B,02-4C-00-00-00-09,02-4C-00-00-00-0A\n",
          "\nHEARD 127.0.0.4:37020 1 127.0.0.4 client 02:4c:00:00:00:0d,02-4C-00-00-00-0F,02-4C-00-00-00-0C\n",
          "\nFULL 127.0.0.5:37020 1 127.0.0.5 client "
          "02-4C-00-00-00-01,02-4C-00-00-00-02,02-4C-00-00-00-03\n"})
        EXPECT_NE(std::string::npos, strText.find(szLine)) << szLine << "in\n" << strText;
    std::map<std::string, std::string> macs;
    for (const Lanprobe::SKnownTerminal& terminal : Lanprobe::readKnownTerminals(strPath, 16, log))
        macs[terminal.strSerial] = joined(terminal.macs);
    const std::map<std::string, std::string> expected = {
        {"LOWER", "02:4c:00:00:00:06"},
        {"MAC", "02-4C-00-00-00-05"},
        {"NOMAC", ""},
        {"ODDMAC", ""},
        {"OLD", ""},
        {"OTHER", "02-4c-00-00-00-04"},
        {"MOVED", "02-4C-00-00-00-0B,02-4C-00-00-00-09,02-4C-00-00-00-0A"},
        {"HEARD", "02:4c:00:00:00:0d,02-4C-00-00-00-0F,02-4C-00-00-00-0C"},
        {"FULL", "02-4C-00-00-00-01,02-4C-00-00-00-02,02-4C-00-00-00-03"}};
    EXPECT_EQ(expected, macs);
    std::map<std::string, std::string> mergedMacs;
    for (const Lanprobe::SKnownTerminal& terminal : merged)
        mergedMacs[terminal.strSerial] = joined(terminal.macs);
    EXPECT_EQ(expected, mergedMacs);
}

// A write keeps the file's lines it cannot read as they were (another
// version's, or the operator's to mend), after the entries, as far as the
// file's bound allows, and says so in one log line; they still read as
// nothing. Swept across the bound: a line that fits is kept, one byte
// more is left out.
TEST(KnownFileTest, AWriteKeepsTheLinesItCannotReadWithinTheBound)
{
    const std::vector<std::string> unreadable = {
        "SN2  127.0.0.3:1 1 127.0.0.3 client", "SN4 127.0.0.4:99999 1 127.0.0.4 client",
        "SN5 127.0.0.5:37020 1 127.0.0.5 client 02-4C-00-00-00-05 extra", "\x01\x02 127.0.0.3:1"};
    const std::string strEntry = "KEPT 127.0.0.6:37020 1 127.0.0.6 client\n";
    Lanprobe::SKnownTerminal written{"NEW", SEndpoint(), {}};
    parseIpv4("127.0.0.7", written.endpoint.nAddress);
    written.endpoint.nPort = 37020;
    // The file as written with every line kept: its size decides what still fits.
    size_t nAllKept = 0;
    for (const long nSlack : {0L, -1L, 0L, 1L}) { // the first measures
        CTempFolder folder;
        ASSERT_FALSE(folder.path().empty());
        const std::string strPath = folder.path() + "/LanprobeKnownTerminals.txt";
        std::string strLast = "#";
        if (nAllKept) {
            // A last unreadable line that ends the written file at the bound, one byte before it or one after.
            const long nLength = static_cast<long>(Lanprobe::kMaxKnownFileBytes - nAllKept) - 1 + nSlack;
            ASSERT_GT(nLength, 0);
            strLast = "x" + std::string(static_cast<size_t>(nLength) - 1, 'y');
        }
        {
            std::ofstream file(strPath, std::ios::binary);
            for (const std::string& strLine : unreadable)
                file << strLine << "\n";
            file << strEntry;
            if (nAllKept)
                file << strLast << "\n";
        }
        CWireLog log("known-file-test");
        ASSERT_TRUE(log.setToFile(kLogInfo, folder.path() + "/log", false));
        ASSERT_TRUE(Lanprobe::writeKnownTerminals(strPath, {written}, log));
        log.close();
        const std::string strText = fileText(strPath);
        for (const std::string& strLine : unreadable)
            EXPECT_NE(std::string::npos, strText.find("\n" + strLine + "\n")) << strLine;
        EXPECT_NE(std::string::npos, strText.find("\n" + strEntry)) << strText.substr(0, 400);
        EXPECT_NE(std::string::npos, strText.find("\nNEW 127.0.0.7:37020 1 127.0.0.7 client\n"));
        EXPECT_LE(strText.size(), Lanprobe::kMaxKnownFileBytes);
        std::string strLog;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path() + "/log"))
            strLog += fileText(entry.path().string());
        if (!nAllKept) {
            nAllKept = strText.size();
            EXPECT_NE(std::string::npos, strLog.find("4 lines that do not read kept as they were, 0 left out"))
                << strLog;
            continue;
        }
        const bool bFits = nSlack <= 0;
        EXPECT_EQ(bFits, strText.find("\n" + strLast + "\n") != std::string::npos) << "slack " << nSlack;
        EXPECT_NE(std::string::npos,
                  strLog.find(bFits ? "5 lines that do not read kept as they were, 0 left out"
                                    : "4 lines that do not read kept as they were, 1 left out"))
            << strLog;
        std::set<std::string> serials;
        for (const Lanprobe::SKnownTerminal& terminal :
             Lanprobe::readKnownTerminals(strPath, Lanprobe::kMaxKnownTerminals, log))
            serials.insert(terminal.strSerial);
        EXPECT_EQ((std::set<std::string>{"KEPT", "NEW"}), serials);
    }
}

// The operator's comment lines outlive every write: one before the file's
// first entry stays at the top, one before an entry stays before that
// entry (a new entry that sorts first comes after the top ones), and one
// before a line that does not read or at the end stays with those lines.
// The header this client writes, of any version, is written once. Written
// again, the file is the same; read, no comment is an entry.
TEST(KnownFileTest, AWriteKeepsTheOperatorsCommentsInTheirPlace)
{
    CTempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string strPath = folder.path() + "/LanprobeKnownTerminals.txt";
    const std::string strKept = "# office terminals, mended by hand\n"
                                "SN1 127.0.0.1:37020 1 127.0.0.1 client\n"
                                "SN5 127.0.0.5:37020 1 127.0.0.5 client\n"
                                "# SN8 is the lobby screen\n"
                                "#\n"
                                "SN8 127.0.0.8:37020 1 127.0.0.8 client 02-4C-00-00-00-08\n"
                                "# an old line\n"
                                "SN9 127.0.0.9\n"
                                "# the end\n";
    std::ofstream(strPath, std::ios::binary) << "# Lanprobe known terminals: an earlier version's header\n"
                                                "# office terminals, mended by hand\n"
                                                "SN5 127.0.0.5:37020 1 127.0.0.5 client\n"
                                                "# SN8 is the lobby screen\n"
                                                "#\n"
                                                "SN8 127.0.0.8:37020 1 127.0.0.8 client 02-4C-00-00-00-08\n"
                                                "# an old line\n"
                                                "SN9 127.0.0.9\n"
                                                "\n"
                                                "# the end\n";
    Lanprobe::SKnownTerminal written{"SN1", SEndpoint(), {}};
    parseIpv4("127.0.0.1", written.endpoint.nAddress);
    written.endpoint.nPort = 37020;
    CWireLog log("known-file-test");
    for (int nWrite = 0; nWrite < 2; ++nWrite) {
        SCOPED_TRACE(nWrite == 0 ? "first write" : "second write");
        ASSERT_TRUE(Lanprobe::writeKnownTerminals(strPath, {written}, log));
        const std::string strText = fileText(strPath);
        const size_t nHeaderEnd = strText.find('\n');
        ASSERT_NE(std::string::npos, nHeaderEnd);
        EXPECT_EQ(0u, strText.find("# Lanprobe known terminals: serial,")) << strText;
        EXPECT_EQ(strKept, strText.substr(nHeaderEnd + 1));
    }
    std::set<std::string> serials;
    for (const Lanprobe::SKnownTerminal& terminal :
         Lanprobe::readKnownTerminals(strPath, Lanprobe::kMaxKnownTerminals, log))
        serials.insert(terminal.strSerial);
    EXPECT_EQ((std::set<std::string>{"SN1", "SN5", "SN8"}), serials);
}

// Comment lines an operator's editor may leave: bytes that are not UTF-8,
// a zero byte, a carriage return, a tab, an indented '#', a long line, a
// byte-order mark before the first, one that quotes an entry, and a last
// one without its newline. Every write keeps each of them byte for byte,
// none is read as an entry, and a second write changes nothing.
TEST(KnownFileTest, CommentsWithOddBytesOutliveEveryWrite)
{
    CTempFolder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string strPath = folder.path() + "/LanprobeKnownTerminals.txt";
    const std::vector<std::string> comments = {
        "\xEF\xBB\xBF# written on another desk",
        "# caf\xC3\xA9 \xFF\xFE not UTF-8",
        std::string("# a zero byte \0 inside", 22),
        "# saved with a carriage return\r",
        "#\ttabbed",
        "   # indented",
        "# " + std::string(2000, 'c'),
        "# SN7 127.0.0.7:37020 1 127.0.0.7 client",
    };
    const std::string strLast = "# the end, no newline";
    {
        std::ofstream file(strPath, std::ios::binary);
        for (size_t n = 0; n < comments.size(); ++n)
            file << comments[n] << "\n" << (n == 3 ? "SN5 127.0.0.5:37020 1 127.0.0.5 client\n" : "");
        file << strLast;
    }
    Lanprobe::SKnownTerminal written{"SN1", SEndpoint(), {}};
    parseIpv4("127.0.0.1", written.endpoint.nAddress);
    written.endpoint.nPort = 37020;
    CWireLog log("known-file-test");
    std::string strFirst;
    for (int nWrite = 0; nWrite < 2; ++nWrite) {
        SCOPED_TRACE(nWrite == 0 ? "first write" : "second write");
        ASSERT_TRUE(Lanprobe::writeKnownTerminals(strPath, {written}, log));
        std::ifstream file(strPath, std::ios::binary);
        const std::string strText((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (const std::string& strComment : comments)
            EXPECT_NE(std::string::npos, strText.find(strComment + "\n")) << strComment.substr(0, 40);
        EXPECT_NE(std::string::npos, strText.find(strLast)) << strText.substr(0, 400);
        if (nWrite == 0)
            strFirst = strText;
        else
            EXPECT_EQ(strFirst, strText);
    }
    std::set<std::string> serials;
    for (const Lanprobe::SKnownTerminal& terminal :
         Lanprobe::readKnownTerminals(strPath, Lanprobe::kMaxKnownTerminals, log))
        serials.insert(terminal.strSerial);
    EXPECT_EQ((std::set<std::string>{"SN1", "SN5"}), serials);
}

// A byte order mark that an editor put at the start of the file is no part
// of the first line's text: a comment that begins with one stays at the
// top, its bytes kept; a header of this client's that begins with one is
// written anew; an entry that begins with one reads. Written twice, the
// file is the same.
TEST(KnownFileTest, AByteOrderMarkIsNoPartOfTheFirstLinesText)
{
    const std::string strMark = "\xEF\xBB\xBF";
    const std::string strEntries = "SN1 127.0.0.1:37020 1 127.0.0.1 client\nSN5 127.0.0.5:37020 1 127.0.0.5 client\n";
    const struct
    {
        const char* szWhat;
        std::string strFile;
        std::string strKept; // after the header
    } cases[] = {
        {"a comment", strMark + "# written on another desk\nSN5 127.0.0.5:37020 1 127.0.0.5 client\n",
         strMark + "# written on another desk\n" + strEntries},
        {"this client's header",
         strMark +
             "# Lanprobe known terminals: an earlier header\n# mine\n"
             "SN5 127.0.0.5:37020 1 127.0.0.5 client\n",
         "# mine\n" + strEntries},
        {"an entry", strMark + "SN5 127.0.0.5:37020 1 127.0.0.5 client\n", strEntries},
    };
    Lanprobe::SKnownTerminal written{"SN1", SEndpoint(), {}};
    parseIpv4("127.0.0.1", written.endpoint.nAddress);
    written.endpoint.nPort = 37020;
    CWireLog log("known-file-test");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CTempFolder folder;
        ASSERT_FALSE(folder.path().empty());
        const std::string strPath = folder.path() + "/LanprobeKnownTerminals.txt";
        std::ofstream(strPath, std::ios::binary) << c.strFile;
        std::set<std::string> serials;
        for (const Lanprobe::SKnownTerminal& terminal :
             Lanprobe::readKnownTerminals(strPath, Lanprobe::kMaxKnownTerminals, log))
            serials.insert(terminal.strSerial);
        EXPECT_EQ((std::set<std::string>{"SN5"}), serials);
        for (int nWrite = 0; nWrite < 2; ++nWrite) {
            SCOPED_TRACE(nWrite == 0 ? "first write" : "second write");
            ASSERT_TRUE(Lanprobe::writeKnownTerminals(strPath, {written}, log));
            const std::string strText = fileText(strPath);
            const size_t nHeaderEnd = strText.find('\n');
            ASSERT_NE(std::string::npos, nHeaderEnd);
            EXPECT_EQ(0u, strText.find("# Lanprobe known terminals: serial,"));
            EXPECT_EQ(c.strKept, strText.substr(nHeaderEnd + 1));
        }
    }
}
