/*
 * Runs the packer and unpacker against real files in a temporary folder made anew for each test.
 * Zips are checked by reading them back through libzip directly, so a mistake shared by both
 * methods under test cannot hide itself. The refusal test likewise builds its archives with
 * libzip, since packing a folder would not yield such names.
 */
#include <Schemashift/CZipAndUnzip.h>

#include <gtest/gtest.h>
#include <zip.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace fs = std::filesystem;

namespace {

class ZipTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char szTemplate[] = "/tmp/schemashift-XXXXXX";
        ASSERT_NE(mkdtemp(szTemplate), nullptr);
        m_root = szTemplate;
    }
    void TearDown() override { fs::remove_all(m_root); }

    void write(const fs::path& path, const std::string& strBytes)
    {
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the test goes on.
        std::ofstream(path, std::ios::binary) << strBytes;
    }

    // Entry name -> content ("" for folders) as libzip reads the zip back.
    static std::map<std::string, std::string> readZip(const fs::path& zipPath, const char* szPassword = nullptr)
    {
        std::map<std::string, std::string> entries;
        int nError = 0;
        // ZIP_CHECKCONS makes libzip apply stricter consistency checks while opening, so a
        // malformed archive fails here.
        zip_t* pZip = zip_open(zipPath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &nError);
        // ASSERT_NE would need a void function; this one returns a map, so the null case is left
        // by hand below.
        EXPECT_NE(pZip, nullptr) << nError;
        if (!pZip)
            return entries;
        if (szPassword)
            zip_set_default_password(pZip, szPassword);
        for (zip_int64_t i = 0; i < zip_get_num_entries(pZip, 0); ++i) {
            zip_stat_t st;
            zip_stat_index(pZip, static_cast<zip_uint64_t>(i), 0, &st);
            // Sized from the entry's uncompressed length; a folder entry has length 0 and so gives
            // "".
            std::string strData(st.size, '\0');
            zip_file_t* pFile = zip_fopen_index(pZip, static_cast<zip_uint64_t>(i), 0);
            EXPECT_NE(pFile, nullptr) << st.name;
            if (pFile) {
                EXPECT_EQ(zip_fread(pFile, strData.data(), st.size), static_cast<zip_int64_t>(st.size));
                zip_fclose(pFile);
            }
            entries[st.name] = strData;
        }
        zip_close(pZip);
        return entries;
    }

    fs::path m_root;
};

TEST_F(ZipTest, EntriesAreRelativeAndLinksAreNotFollowed)
{
    const fs::path dir = m_root / "Series";
    write(dir / "p1" / "title.png", "PNG-bytes");
    write(dir / "p1" / "clip.mp4", std::string(100000, 'v'));
    write(dir / "top.txt", "t");
    fs::create_directories(dir / "empty");
    write(m_root / "outside" / "secret.txt", "secret");
    fs::create_directory_symlink(m_root / "outside", dir / "linkdir");
    fs::create_symlink(m_root / "outside" / "secret.txt", dir / "p1" / "link.png");

    const fs::path zipPath = m_root / "Series.zip";
    ASSERT_EQ(CZipAndUnzip::CompressFromDirToZip(zipPath.c_str(), dir.c_str(), 1, ""), 1);
    // Comparing the whole map also proves that "linkdir" and "p1/link.png" are absent, and its
    // sorting makes the listing's order irrelevant.
    const std::map<std::string, std::string> expected = {{"p1/", ""},
                                                         {"p1/title.png", "PNG-bytes"},
                                                         {"p1/clip.mp4", std::string(100000, 'v')},
                                                         {"top.txt", "t"},
                                                         {"empty/", ""}};
    EXPECT_EQ(readZip(zipPath), expected);
}

TEST_F(ZipTest, RoundTripWithPasswordAndEmptyFolder)
{
    const fs::path dir = m_root / "in";
    write(dir / "a" / "b.jpg", "jpeg");
    const fs::path zipPath = m_root / "out.zip";
    ASSERT_EQ(CZipAndUnzip::CompressFromDirToZip(zipPath.c_str(), dir.c_str(), 9, "pw"), 1);
    // at() throws when the entry is missing, which fails the test as well.
    EXPECT_EQ(readZip(zipPath, "pw").at("a/b.jpg"), "jpeg");
    ASSERT_EQ(CZipAndUnzip::UncompressZipToDir(zipPath.c_str(), (m_root / "back").c_str(), "pw"), 1);
    std::ifstream in(m_root / "back" / "a" / "b.jpg");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "jpeg");

    // A folder without entries takes the branch that writes the bare record, and readZip must
    // still be able to open it.
    fs::create_directories(m_root / "nothing");
    const fs::path emptyZip = m_root / "nothing.zip";
    ASSERT_EQ(CZipAndUnzip::CompressFromDirToZip(emptyZip.c_str(), (m_root / "nothing").c_str(), 1, ""), 1);
    EXPECT_TRUE(readZip(emptyZip).empty());
}

TEST_F(ZipTest, FailuresAnswerZeroAndLeaveNoZip)
{
    const fs::path dir = m_root / "in";
    write(dir / "ok.png", "ok");
    write(dir / "locked.png", "locked");
    const fs::path zipPath = m_root / "out.zip";
    struct Case
    {
        const char* szWhat;
        fs::path zip;
        fs::path folder;
        int nLevel;
    };
    // The first two cases are turned away before libzip is called; the third passes the argument
    // and folder checks and fails on the zip's own path.
    const Case cases[] = {
        {"missing folder", zipPath, m_root / "none", 1},
        {"bad level", zipPath, dir, 10},
        {"zip in a missing folder", m_root / "no" / "where.zip", dir, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CZipAndUnzip::CompressFromDirToZip(c.zip.c_str(), c.folder.c_str(), c.nLevel, ""), 0) << c.szWhat;
        EXPECT_FALSE(fs::exists(c.zip)) << c.szWhat;
    }
    EXPECT_EQ(CZipAndUnzip::CompressFromDirToZip(nullptr, dir.c_str(), 1, ""), 0);
    if (geteuid() != 0) { // root reads everything
        // Listing still succeeds, as it needs no right to read the file itself; the failure comes
        // once its content is wanted.
        fs::permissions(dir / "locked.png", fs::perms::none);
        EXPECT_EQ(CZipAndUnzip::CompressFromDirToZip(zipPath.c_str(), dir.c_str(), 1, ""), 0);
        EXPECT_FALSE(fs::exists(zipPath));
    }
}

TEST_F(ZipTest, UnzipRefusesEntriesOutsideItsFolder)
{
    // Below t/u the first and third names would both land in t/escape.txt: "a/../../escape.txt"
    // enters a, then climbs two levels to t. For "/abs.txt" only the returned 0 is checked.
    for (const char* szName : {"../escape.txt", "/abs.txt", "a/../../escape.txt"}) {
        const fs::path zipPath = m_root / "evil.zip";
        int nError = 0;
        zip_t* pZip = zip_open(zipPath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &nError);
        ASSERT_NE(pZip, nullptr);
        // The final 0 of zip_source_buffer tells libzip not to free the data, which is a string
        // literal.
        zip_file_add(pZip, szName, zip_source_buffer(pZip, "x", 1, 0), 0);
        ASSERT_EQ(zip_close(pZip), 0);
        EXPECT_EQ(CZipAndUnzip::UncompressZipToDir(zipPath.c_str(), (m_root / "t" / "u").c_str(), ""), 0) << szName;
        EXPECT_FALSE(fs::exists(m_root / "t" / "escape.txt")) << szName;
        EXPECT_FALSE(fs::exists(m_root / "escape.txt")) << szName;
    }
}

} // namespace
