/*
 * Checks Keel's string, error and file helpers against real results: formatted texts, a second
 * thread and a temporary folder on disk. Each test stands alone, but two of them change state
 * behind the helpers, the thread's last error and the program folder, so the order of calls inside
 * them matters.
 */
#include <Keel/Error.h>
#include <Keel/FileUtil.h>
#include <Keel/StringUtil.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

TEST(StringUtil, FormatsLongTextsWithSeveralStrings)
{
    // Long enough to outgrow a small fixed buffer: the result has 1 + 3000 + 4 + 5000 + 6 = 8011
    // characters, and a cut anywhere fails the comparison.
    const std::string strA(3000, 'a');
    const std::string strB(5000, 'b');
    const std::string strText = Keel::StringUtil::FormatString("[%s|%d|%s|%s]", strA.c_str(), 42, strB.c_str(), "tail");
    EXPECT_EQ(strText, "[" + strA + "|42|" + strB + "|tail]");
    EXPECT_EQ(Keel::StringUtil::FormatString("%s", ""), "");
    EXPECT_EQ(Keel::StringUtil::FormatString("Failed to Faultcatch_SetDumpMaxCount [%d].", 1),
              "Failed to Faultcatch_SetDumpMaxCount [1].");
}

namespace {

// A variadic caller that hands its list on twice through FormatStringV.
std::string TwiceV(const char* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    std::string strText = Keel::StringUtil::FormatStringV(pFormat, args);
    va_end(args);
    // Once a callee has read from a va_list its value is indeterminate, so the list is ended and
    // started again before the second pass.
    va_start(args, pFormat);
    strText += Keel::StringUtil::FormatStringV(pFormat, args);
    va_end(args);
    return strText;
}

} // namespace

TEST(StringUtil, VaListFormUsesCopies)
{
    const std::string strLong(1500, 'x');
    EXPECT_EQ(TwiceV("%s-%s;", strLong.c_str(), "end"), strLong + "-end;" + strLong + "-end;");
}

TEST(Error, LastErrorIsPerThread)
{
    Keel::Error::SetLastError(Keel::Error::ErrorCode{11, 400});
    Keel::Error::ErrorCode otherThreadSeen{-1, -1};
    std::thread other([&] {
        otherThreadSeen = Keel::Error::GetLastError();
        // Must not reach the main thread, which still expects {11, 400} after the join.
        Keel::Error::SetLastError(Keel::Error::ErrorCode{1, 7});
    });
    // The lambda writes otherThreadSeen by reference; reading it before the join would be a data
    // race.
    other.join();
    EXPECT_EQ(otherThreadSeen, Keel::Error::ErrorCode());
    EXPECT_EQ(Keel::Error::GetLastError(), Keel::Error::ErrorCode(11, 400));
    Keel::Error::ClearLastError();
    EXPECT_EQ(Keel::Error::GetLastError(), Keel::Error::ErrorCode());
}

TEST(FileUtil, ProgramFolderEndsWithSlash)
{
    // Read before InitCurExeDirUtf8 below replaces the default folder.
    const std::string strDefault = Keel::FileUtil::GetCurExeDir();
    // An assertion that ends the test, because back() on an empty string is undefined.
    ASSERT_FALSE(strDefault.empty());
    EXPECT_EQ(strDefault.back(), '/');

    EXPECT_FALSE(Keel::FileUtil::InitCurExeDirUtf8(""));
    ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8("/opt/Velmora"));
    // The folder was given without a final slash and comes back with one; the "./" is kept as it
    // is.
    EXPECT_EQ(Keel::FileUtil::GetCurExeDir() + "./log/dump", "/opt/Velmora/./log/dump");
}

TEST(FileUtil, DeleteDirRemovesTreeButNotLinkTargets)
{
    // A writable array, since mkdtemp replaces the six X characters in place.
    char szTemplate[] = "/tmp/keel_dir_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::filesystem::path root = szTemplate;
    std::filesystem::create_directories(root / "tree/sub");
    std::filesystem::create_directories(root / "kept");
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // deletion.
    std::ofstream(root / "tree/sub/file.txt") << "x";
    std::ofstream(root / "kept/file.txt") << "y";
    // A delete that followed this link would empty "kept", which lies outside the tree.
    std::filesystem::create_directory_symlink(root / "kept", root / "tree/link");

    EXPECT_TRUE(Keel::FileUtil::DeleteDir((root / "tree").string()));
    EXPECT_FALSE(std::filesystem::exists(root / "tree"));
    EXPECT_TRUE(std::filesystem::exists(root / "kept/file.txt"));
    EXPECT_FALSE(Keel::FileUtil::DeleteDir(""));
    EXPECT_FALSE(Keel::FileUtil::DeleteDir("/"));
    std::filesystem::remove_all(root);
}
