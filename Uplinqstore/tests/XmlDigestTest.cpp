// XML cursor, SHA-256, HMAC-MD5, Base64 and hexadecimal text.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <string>

#include <gtest/gtest.h>

#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "Depend/XMLBase/CXmlBase.h"

using namespace Wirekit;

// Checks the XML cursor and the digest and text-encoding calls against fixed inputs with known
// results. The XML tests move one cursor through a parsed or built document, so each step depends
// on where the previous one left it. The digest tests run tables of published vectors, and the
// HMAC results pass through the hexadecimal encoder before comparison. Buffer sizes are often
// exact or one byte short, to pin down who terminates a text and when a call refuses.
TEST(XmlCursor, NavigationAndEditing)
{
    CXmlBase xml;
    EXPECT_NE(xml.Parse("<?xml version=\"1.0\"?><!-- c -->"), nullptr);
    // Parsing succeeds on a document without any element, but the cursor then has no node to name.
    EXPECT_EQ(xml.GetNodeName(), nullptr);

    ASSERT_NE(xml.Parse("<Root a=\"1\"><A>x</A><B/><C>z</C></Root>"), nullptr);
    EXPECT_STREQ(xml.GetFirstAttributeValue(), "1");
    ASSERT_TRUE(xml.IntoElem());
    ASSERT_TRUE(xml.FindElem("C"));
    EXPECT_FALSE(xml.FindElem("A")); // only forward
    EXPECT_STREQ(xml.GetNodeName(), "C");
    EXPECT_TRUE(xml.FindElemFromBegin("A"));
    EXPECT_STREQ(xml.GetData(), "x");
    EXPECT_TRUE(xml.OutOfElem());
    EXPECT_FALSE(xml.OutOfElem()); // from the root the cursor is unset
    EXPECT_TRUE(xml.FindElem("Root"));
    EXPECT_TRUE(xml.RemoveNode(5u));
    EXPECT_TRUE(xml.AddNode("N1", "t1"));
    EXPECT_TRUE(xml.AddNode("N2", "t2")); // nests inside N1
    // The cursor stands on N2 after adding it, so one step out lands on N1.
    EXPECT_TRUE(xml.OutOfElem());
    EXPECT_STREQ(xml.GetNodeName(), "N1");
}

TEST(XmlCursor, ByteOrderMarkIsKeptOnWrite)
{
    char szDir[] = "/tmp/uqsxmlXXXXXX";
    ASSERT_NE(mkdtemp(szDir), nullptr);
    const std::string in = std::string(szDir) + "/in.xml";
    const std::string out = std::string(szDir) + "/out.xml";
    FILE *pFile = std::fopen(in.c_str(), "wb");
    std::fputs("\xEF\xBB\xBF<R><A>1</A></R>", pFile);
    std::fclose(pFile);
    CXmlBase loaded;
    ASSERT_TRUE(loaded.LoadFile(in.c_str()));
    ASSERT_TRUE(loaded.WriteToFile(out.c_str()));
    char szHead[4] = {};
    pFile = std::fopen(out.c_str(), "rb");
    ASSERT_EQ(std::fread(szHead, 1, 3, pFile), 3u);
    std::fclose(pFile);
    // The three marker bytes from the input file must reappear at the front of the output.
    EXPECT_EQ(std::string(szHead, 3), "\xEF\xBB\xBF");

    // The counterpart: a document built in memory never had a marker, so its file starts directly
    // with the declaration.
    CXmlBase built;
    built.CreateDeclaration("1.0", "UTF-8");
    built.CreateRoot("R");
    ASSERT_TRUE(built.WriteToFile(out.c_str()));
    pFile = std::fopen(out.c_str(), "rb");
    ASSERT_EQ(std::fread(szHead, 1, 3, pFile), 3u);
    std::fclose(pFile);
    EXPECT_EQ(std::string(szHead, 3), "<?x");
    std::remove(in.c_str());
    std::remove(out.c_str());
    rmdir(szDir);
}

TEST(XmlCursor, WriteToBufExactSizeIsUnterminated)
{
    CXmlBase xml;
    xml.CreateRoot("R");
    char probe[256];
    int iLen = 0;
    ASSERT_TRUE(xml.WriteToBuf(probe, sizeof(probe), iLen));
    // The extra '#' lies just past the iLen bytes offered and shows whether a terminator was
    // written beyond them.
    std::string buffer(static_cast<size_t>(iLen) + 1, '#');
    int iLen2 = 0;
    ASSERT_TRUE(xml.WriteToBuf(&buffer[0], iLen, iLen2));
    EXPECT_EQ(buffer.back(), '#');
    EXPECT_FALSE(xml.WriteToBuf(&buffer[0], iLen - 1, iLen2));
}

TEST(Digest, Sha256NistVectors)
{
    struct Case
    {
        std::string msg;
        const char *hex;
    };
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length mod 64 that needs a second padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const Case &c : cases) {
        // 64 hexadecimal digits and the terminator.
        char out[65];
        ASSERT_NE(CoreBase_StrSHA256(c.msg.data(), static_cast<int>(c.msg.size()), out), nullptr);
        EXPECT_STREQ(out, c.hex) << c.msg.size();
    }
}

TEST(Digest, HmacMd5Rfc2202Vectors)
{
    struct Case
    {
        std::string key;
        std::string data;
        const char *hex;
    };
    const Case cases[] = {
        {std::string(16, '\x0b'), "Hi There", "9294727a3638bb1c13f48ef8158bfc9d"},
        {"Jefe", "what do ya want for nothing?", "750c783e6ab0b503eaa86e310a5db738"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "6b1ab7fe4bd7bf8f0b62e6ce61b9d0cd"},
    };
    for (const Case &c : cases) {
        // The raw digest is 16 bytes with no terminator; its text form below needs 33.
        char raw[16];
        ASSERT_EQ(CoreBase_MD5_Encrypt(c.data.data(), static_cast<int>(c.data.size()), c.key.data(),
                                       static_cast<int>(c.key.size()), raw),
                  16);
        char hex[33];
        CoreBase_ByteArrayToHexString(reinterpret_cast<unsigned char *>(raw), 16, hex, sizeof(hex));
        EXPECT_STREQ(hex, c.hex);
    }
}

TEST(Digest, Base64LinesAndPadding)
{
    unsigned char data[58];
    for (int i = 0; i < 58; ++i) {
        // The products wrap at 256, for example 37 * 7 = 259 is stored as 3, so the data also
        // holds bytes above 127.
        data[i] = static_cast<unsigned char>(i * 7);
    }
    char out[128];
    EXPECT_EQ(CoreBase_Base64_Encode(data, 1, out, sizeof(out)), 4);
    EXPECT_EQ(out[2], '=');
    EXPECT_EQ(CoreBase_Base64_Encode(data, 1, out, 3), -1);
    // 57 bytes make 19 groups of 4, a full line of 76 characters, and the line end brings it to
    // 78.
    ASSERT_EQ(CoreBase_Base64_Encode(data, 57, out, sizeof(out)), 78);
    EXPECT_EQ(out[76], '\r');
    EXPECT_EQ(out[77], '\n');
    // The 58th byte starts a second line: 78 plus one padded group of 4 is 82, with no line end
    // after the short line.
    ASSERT_EQ(CoreBase_Base64_Encode(data, 58, out, sizeof(out)), 82);
    EXPECT_EQ(std::string(out + 78, 4).substr(2), "==");

    char back[128];
    EXPECT_EQ(CoreBase_Base64_Decode(out, 82, back), 58);
    EXPECT_EQ(std::memcmp(back, data, 58), 0);
    unsigned char strict[128];
    EXPECT_EQ(CoreBase_Base64_DecodeEx(out, 82, strict, sizeof(strict)), 58);
    // The strict decoder checks its output room: 58 bytes do not fit in 57.
    EXPECT_EQ(CoreBase_Base64_DecodeEx(out, 82, strict, 57), -1);
    EXPECT_EQ(CoreBase_Base64_DecodeEx("ab$d", 4, strict, sizeof(strict)), -1);
    // Padding is valid only at the end, so '=' inside the text is an error.
    EXPECT_EQ(CoreBase_Base64_DecodeEx("ab=dAAAA", 8, strict, sizeof(strict)), -1);
    EXPECT_EQ(CoreBase_Base64_Decode("QUI=", 4, back), 2);
    // This position held 14 from the earlier decode, so the zero was written by this call, after
    // the two bytes "AB".
    EXPECT_EQ(back[2], '\0');
}

TEST(Digest, HexText)
{
    const unsigned char bytes[2] = {0xab, 0x01};
    char out[5];
    // Two bytes need four digits and a terminator. With room for 4 the result is an empty string,
    // not a shortened one.
    CoreBase_ByteArrayToHexString(bytes, 2, out, 4);
    EXPECT_STREQ(out, "");
    CoreBase_ByteArrayToHexString(bytes, 2, out, 5);
    EXPECT_STREQ(out, "ab01");
    unsigned char back[2];
    EXPECT_EQ(CoreBase_HexStringToByteArrayEx("ab01", 4, back, 2), 2);
    EXPECT_EQ(back[0], 0xab);
    EXPECT_EQ(CoreBase_HexStringToByteArrayEx("zz", 2, back, 2), -1);
    // An odd number of digits leaves half a byte, so the text is refused.
    EXPECT_EQ(CoreBase_HexStringToByteArrayEx("ab0", 3, back, 2), -1);
}
