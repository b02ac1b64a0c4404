/*
 * Checks the password rating, the Base64 codec and the stored AES parameters of Keel::Encrypt. The
 * rating and codec tests are table-driven and touch no files. The parameter test works in its own
 * temporary folder and runs in a fixed order: create the file, read it back, swap the parameters
 * in memory, then damage the file and try again.
 */
#include <Keel/Encrypt.h>
#include <Keel/EncryptLevel.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

TEST(EncryptLevel, RatesByLengthAndKinds)
{
    struct SCase
    {
        const char* pPassword;
        int nLevel;
    };
    // From 8 to 16 characters, the expected level is the number of character kinds minus one;
    // outside that range it is 0. "abcd 123" has lower case, digits and a blank, three kinds, so
    // 2. Length counts characters, not bytes.
    const SCase cases[] = {
        {"", 0},
        {"Ab1!", 0},     // too short, four kinds
        {"abcdefgh", 0}, // one kind
        {"12345678", 0},
        {"abcd1234", 1}, // lower + digits
        {"ABCDabcd", 1},
        {"abcdefg!", 1},          // lower + other
        {"Abcd1234", 2},          // three kinds
        {"abcd 123", 2},          // a blank is another character
        {"Abcd123!", 3},          // four kinds, 8 characters
        {"Abcd1234!@#$efgh", 3},  // 16 characters
        {"Abcd1234!@#$efghi", 0}, // 17 characters
        {"pässwörd", 1},          // lower + non-ASCII, 8 characters (10 bytes)
        {"密码密码密码密码", 0},  // only other characters
        {"密码密码密码密码1", 1},
        {"abcd123\xff", 0}, // not UTF-8
        {"abcd123\xc3", 0}, // cut UTF-8 sequence
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Keel::EncryptLevel::GetEnCryptLevel("admin", c.pPassword), c.nLevel) << c.pPassword;
    }
}

TEST(Base64, KnownVectorsAndRoundTrips)
{
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& vector : vectors) {
        EXPECT_EQ(Keel::Encrypt::Base64Encode(vector.first), vector.second);
        EXPECT_EQ(Keel::Encrypt::Base64Decode(vector.second), vector.first);
    }
    std::string strAllBytes;
    for (int i = 0; i < 256; ++i) {
        strAllBytes += static_cast<char>(i);
    }
    // n runs 0, 37, 74 up to 222, and the extra n % 3 bytes vary the remainder: lengths 38, 76 and
    // 111 leave 2, 1 and 0 bytes over, so one, two and no padding signs are covered.
    for (size_t n = 0; n <= strAllBytes.size(); n += 37) {
        const std::string strBytes = strAllBytes.substr(0, n) + strAllBytes.substr(0, n % 3);
        std::string strDecoded;
        ASSERT_TRUE(Keel::Encrypt::Base64Decode(Keel::Encrypt::Base64Encode(strBytes), strDecoded));
        EXPECT_EQ(strDecoded, strBytes);
    }
    // 24 characters decode to the 16 bytes of an AES key.
    EXPECT_EQ(Keel::Encrypt::Base64Decode("AAECAwQFBgcICQoLDA0ODw==").size(), 16u);
}

TEST(Base64, RefusesInvalidText)
{
    // Covers missing or excess padding, a foreign character, text after padding and a leading
    // blank. "Zh==" is refused because h leaves non-zero bits behind the single decoded byte,
    // where "Zg==" leaves zeros.
    for (const char* pText : {"Zg=", "Zg", "Z===", "Zm9v!A==", "Zg==Zg==", "Zh==", "Zm9=v", " Zg=="}) {
        // Filled beforehand, so the empty check proves that a failed decode clears its output.
        std::string strOut = "kept?";
        EXPECT_FALSE(Keel::Encrypt::Base64Decode(pText, strOut)) << pText;
        EXPECT_TRUE(strOut.empty());
    }
}

TEST(AESParams, CreatedOncePrivateThenReadBack)
{
    // A writable array, because mkdtemp replaces the X characters in place.
    char szTemplate[] = "/tmp/keel_aes_XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    const std::string strFolder = szTemplate;
    const std::string strFile = strFolder + "/keel_aes_params";

    Keel::Encrypt::AESParams first;
    ASSERT_TRUE(Keel::Encrypt::LoadOrCreateAESParams(strFolder, first));
    EXPECT_EQ(first.m_strKey.size(), 16u);
    EXPECT_EQ(first.m_strIV.size(), 16u);
    EXPECT_NE(first.m_strKey, first.m_strIV);
    struct stat info
    { };
    ASSERT_EQ(stat(strFile.c_str(), &info), 0);
    // The mask drops the file type bits; what remains must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    Keel::Encrypt::AESParams second;
    // The trailing slash must still lead to the same file, or new parameters would be created.
    ASSERT_TRUE(Keel::Encrypt::LoadOrCreateAESParams(strFolder + "/", second));
    EXPECT_EQ(second.m_strKey, first.m_strKey);
    EXPECT_EQ(second.m_strIV, first.m_strIV);

    Keel::Encrypt::SetAESParams(first);
    const Keel::Encrypt::AESParams previous = Keel::Encrypt::SetAESParams(Keel::Encrypt::AESParams{"k", "v"});
    EXPECT_EQ(previous.m_strKey, first.m_strKey);
    EXPECT_EQ(Keel::Encrypt::GetAESParams().m_strKey, "k");

    // A damaged file is refused and left as it is.
    std::ofstream(strFile, std::ios::trunc) << "not base64\n";
    // Unlike a failed Base64Decode, a failed load must leave the caller's values as they were.
    Keel::Encrypt::AESParams untouched{"key", "iv"};
    EXPECT_FALSE(Keel::Encrypt::LoadOrCreateAESParams(strFolder, untouched));
    EXPECT_EQ(untouched.m_strKey, "key");
    std::ifstream file(strFile);
    std::string strLine;
    std::getline(file, strLine);
    EXPECT_EQ(strLine, "not base64");

    EXPECT_FALSE(Keel::Encrypt::LoadOrCreateAESParams(strFolder + "/missing/folder", untouched));
    EXPECT_FALSE(Keel::Encrypt::LoadOrCreateAESParams("", untouched));
    std::filesystem::remove_all(strFolder);
}
