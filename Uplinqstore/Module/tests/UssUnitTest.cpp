// Module exports, ids, the url codec, plain names and the token list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <set>
#include <string>

#include <Uplinqstore/NetUssInterface.h>
#include "Module/Business/UrlCodec.h"
#include "Module/Business/UssCommon.h"
#include "Module/SSListen/CSSListenHTTP.h"

using namespace NETUplinq;

// The steps share struParam and the state of the module, so their order matters: calls before
// NET_USS_Init come first, then the listen cases, then the closing calls. Each refused listen
// changes one thing from the step before, so the error code points to that one cause.
TEST(UssModule, ExportsCheckInitialisationAndArguments)
{
    NET_USS_LISTEN_PARAM struParam{};
    EXPECT_EQ(-1, NET_USS_StartListen(&struParam));
    EXPECT_EQ(3u, NET_USS_GetLastError());
    // The accepted range includes both ends: 4 and 61 are refused, 5 and 60 are taken.
    EXPECT_EQ(0, NET_USS_SetSDKInitCfg(NET_USS_CFG_NUMBER, 4));
    EXPECT_EQ(0, NET_USS_SetSDKInitCfg(NET_USS_CFG_NUMBER, 61));
    EXPECT_EQ(1, NET_USS_SetSDKInitCfg(NET_USS_CFG_NUMBER, 5));
    EXPECT_EQ(1, NET_USS_SetSDKInitCfg(NET_USS_CFG_NUMBER, 60));
    EXPECT_EQ(0, NET_USS_SetSDKInitCfg(9, 0));

    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char szFolder[] = "/tmp/uss_module_XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(szFolder));
    const std::string strFolder = std::string(szFolder) + "/";
    ASSERT_EQ(1, NET_USS_SetSDKInitCfg(NET_USS_CFG_STORAGE_FOLDER, reinterpret_cast<uintptr_t>(strFolder.c_str())));
    ASSERT_EQ(1, NET_USS_Init());
    // A second call also succeeds and is counted: it takes two successful NET_USS_Fini calls below
    // before a further one returns 0.
    ASSERT_EQ(1, NET_USS_Init());
    EXPECT_EQ(0x02020102u, NET_USS_GetBuildVersion());
    std::strcpy(struParam.szAddress, "127.0.0.1");
    std::strcpy(struParam.szAccessKey, "ak");
    EXPECT_EQ(-1, NET_USS_StartListen(&struParam));
    EXPECT_EQ(17u, NET_USS_GetLastError());
    // The access key is cleared so that the next refusal, 12 instead of 17, comes from byHttps
    // alone.
    struParam.szAccessKey[0] = '\0';
    struParam.byHttps = 1;
    EXPECT_EQ(-1, NET_USS_StartListen(&struParam));
    EXPECT_EQ(12u, NET_USS_GetLastError());
    struParam.byHttps = 0;
    const int32_t lHandle = NET_USS_StartListen(&struParam);
    ASSERT_GE(lHandle, 0);
    // The first listen ran with port 0 from the zeroed struct, so the system picked one. Putting
    // the real port back makes the next call collide with the running listener, and the listen
    // after StopListen shows that the port was released.
    struParam.wPort = NET_USS_GetListenPort(lHandle);
    EXPECT_EQ(-1, NET_USS_StartListen(&struParam));
    EXPECT_EQ(17u, NET_USS_GetLastError());
    EXPECT_EQ(1, NET_USS_StopListen(lHandle));
    const int32_t lAgain = NET_USS_StartListen(&struParam);
    EXPECT_GE(lAgain, 0);
    EXPECT_EQ(1, NET_USS_StopListen(lAgain));

    // A 32-byte digest is 44 Base64 characters, 45 bytes with the terminator.
    char szOut[64] = {0};
    EXPECT_EQ(1, NET_USS_HAMSHA256("abc", "", szOut, sizeof(szOut)));
    EXPECT_STREQ("/XrbFSwF74Dcz1Ch+kwF1aPsbalVdfwxKufF0JGDY1E=", szOut); // HMAC-SHA256("", "abc")
    EXPECT_EQ(1, NET_USS_Fini());
    EXPECT_EQ(1, NET_USS_Fini());
    EXPECT_EQ(0, NET_USS_Fini());
    const std::string strIndex = strFolder + "PictrueStorageServer.db";
    // rmdir removes only an empty folder, so the SQLite index and its two companion files have to
    // go first.
    for (const char *szSuffix : {"", "-wal", "-shm"}) {
        std::remove((strIndex + szSuffix).c_str());
    }
    rmdir(szFolder);
}

TEST(UssHelpers, FileIdsAreRandomUpperHexAndDistinct)
{
    std::set<std::string> setIds;
    for (int i = 0; i < 1000; ++i) {
        char szId[33] = {0};
        ASSERT_TRUE(MakeFileId(szId));
        ASSERT_EQ(32u, std::strlen(szId));
        ASSERT_EQ(std::string::npos, std::string(szId).find_first_not_of("0123456789ABCDEF"));
        setIds.insert(szId);
    }
    // The set drops duplicates, so a full count means that no id came twice.
    EXPECT_EQ(1000u, setIds.size());
}

TEST(UssHelpers, UrlCodec)
{
    // A space becomes "+", which is why a literal plus has to be escaped as %2B.
    EXPECT_EQ("a+b%25%2B-_.~%2F", UrlEncode("a b%+-_.~/"));
    EXPECT_EQ("a b%+/", UrlDecode("a+b%25%2b%2F"));
    // An escape cut short at the end stays as it stands.
    EXPECT_EQ("ab%", UrlDecode("ab%"));
    EXPECT_EQ("ab%4", UrlDecode("ab%4"));
    // Two characters that are not hex digits are still consumed and give one zero byte. The
    // expected string needs its explicit length, as the bare literal would end at that byte.
    EXPECT_EQ(std::string("\0", 1), UrlDecode("%!!"));
}

TEST(UssHelpers, PlainFileNames)
{
    struct
    {
        const char *szIn;
        // What follows the last slash, backslash or colon is kept, without control characters and
        // leading dots. An empty result means that no usable name was left.
        const char *szOut;
    } kCases[] = {{"pic.jpg", "pic.jpg"},
                  {"x/../../evil", "evil"},
                  {"..\\..\\evil", "evil"},
                  {"c:evil", "evil"},
                  {"..", ""},
                  {"a/", ""},
                  {"e\x01v\nil", "evil"},
                  {"...hidden", "hidden"}};
    for (const auto &c : kCases) {
        char szOut[256];
        ReducePlainFileName(c.szIn, szOut, sizeof(szOut));
        EXPECT_STREQ(c.szOut, szOut) << c.szIn;
    }
    char szLong[1000];
    std::memset(szLong, 'n', sizeof(szLong) - 1);
    szLong[sizeof(szLong) - 1] = '\0';
    char szOut[1000];
    // Both buffers hold 1000 bytes, so the cut comes from kMaxPlainNameLength and not from lack of
    // room.
    ReducePlainFileName(szLong, szOut, sizeof(szOut));
    EXPECT_EQ(kMaxPlainNameLength, std::strlen(szOut));
}

// A record's text field need not be terminated: the copy reads no further
// than the field, cuts the text to fit and always terminates it.
TEST(UssHelpers, RecordTextIsCopiedBoundedAndTerminated)
{
    struct SCase
    {
        const char *szName;
        size_t uLen; // text bytes in the source field, filled with 'a'
        size_t uExpected;
    };
    const SCase cases[] = {
        {"empty", 0, 0},
        {"short", 5, 5},
        {"as long as the target holds", 127, 127},
        {"field full, no terminator", 128, 127},
    };
    for (const SCase &c : cases) {
        char szIn[128];
        std::memset(szIn, 'a', sizeof(szIn));
        // With uLen 128 no terminator is written, and the whole field is text.
        if (c.uLen < sizeof(szIn)) {
            szIn[c.uLen] = '\0';
        }
        char szOut[128];
        // Filled with a non-zero byte so that a missing terminator would show up in the
        // comparison.
        std::memset(szOut, 'x', sizeof(szOut));
        CopyRecordText(szOut, szIn);
        EXPECT_EQ(std::string(szOut), std::string(c.uExpected, 'a')) << c.szName;
    }
    const char szLong[16] = "0123456789abcde";
    char szSmall[4];
    CopyRecordText(szSmall, szLong);
    EXPECT_STREQ(szSmall, "012");
}

TEST(UssHelpers, TokensLiveEighteenHundredSecondsAndTheListIsCapped)
{
    CSSListenHTTP listen;
    const char *szA = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
    const char *szB = "BBBBBBBBBBBBBBBBBBBBBBBBBBBBBBBB";
    ASSERT_TRUE(listen.AddTokenAt(szA, 1000));
    ASSERT_TRUE(listen.AddTokenAt(szB, 1500));
    // Added at 1000, the token is still good at 1000 + 1800 = 2800 and has expired at 2801. That
    // failed check also removes it, which leaves only szB in the list.
    EXPECT_TRUE(listen.CheckTokenAt(szA, 2800));
    EXPECT_FALSE(listen.CheckTokenAt(szA, 2801));
    EXPECT_EQ(1u, listen.TokenCount());
    EXPECT_TRUE(listen.CheckTokenAt(szB, 2801));
    EXPECT_FALSE(listen.AddTokenAt("short", 1));
    // szB lives until 3300, so it still takes a place at time 3000 while more tokens than the list
    // holds are added.
    for (size_t i = 0; i < CSSListenBase::kMaxTokens + 10; ++i) {
        char szToken[33];
        std::snprintf(szToken, sizeof(szToken), "%032zu", i);
        listen.AddTokenAt(szToken, 3000);
    }
    EXPECT_EQ(CSSListenBase::kMaxTokens, listen.TokenCount());
    // Adding purges expired entries.
    listen.AddTokenAt(szA, 5000);
    // Tokens from 3000 ended at 4800 and szB at 3300, so only the new one remains.
    EXPECT_EQ(1u, listen.TokenCount());
}

TEST(UssHelpers, FailedLoginsMakeTheirAddressWaitLongerEachTime)
{
    uplinqwire::CFailureThrottle throttle;
    const std::string strPeer = "192.0.2.7";
    // Failure number -> the wait it gives.
    const struct
    {
        uint32_t dwFailure;
        // In milliseconds. The fourth failure costs 1000 and each later one doubles it: the ninth
        // gives 1000 * 32 = 32000, and the tenth would give 64000 but is held at 60000.
        uint64_t ullWait;
    } kCases[] = {{1, 0},    {2, 0},     {3, 0},     {4, 1000},   {5, 2000},   {6, 4000},
                  {7, 8000}, {8, 16000}, {9, 32000}, {10, 60000}, {11, 60000}, {40, 60000}};
    uint64_t ullNow = 5000;
    uint32_t dwDone = 0;
    for (const auto &c : kCases) {
        // Brings the count to one short of the row's failure, sitting out each wait first. It does
        // nothing for consecutive rows; from 11 to 40 it adds 28 failures.
        while (dwDone + 1 < c.dwFailure) {
            ullNow += throttle.WaitAt(strPeer, ullNow);
            throttle.FailedAt(strPeer, ullNow);
            ++dwDone;
        }
        ullNow += throttle.WaitAt(strPeer, ullNow);
        EXPECT_EQ(c.ullWait, throttle.FailedAt(strPeer, ullNow)) << c.dwFailure;
        ++dwDone;
        EXPECT_EQ(c.ullWait, throttle.WaitAt(strPeer, ullNow)) << c.dwFailure;
        if (c.ullWait > 0) {
            // WaitAt returns the time still left, so one millisecond before the end it gives 1.
            EXPECT_EQ(1u, throttle.WaitAt(strPeer, ullNow + c.ullWait - 1)) << c.dwFailure;
            EXPECT_EQ(0u, throttle.WaitAt(strPeer, ullNow + c.ullWait)) << c.dwFailure;
        }
    }
    // Other addresses are not slowed; a correct login starts the address afresh.
    EXPECT_EQ(0u, throttle.WaitAt("192.0.2.8", ullNow));
    throttle.Succeeded(strPeer);
    EXPECT_EQ(0u, throttle.WaitAt(strPeer, ullNow));
    EXPECT_EQ(0u, throttle.Failures(strPeer));
    EXPECT_EQ(0u, throttle.FailedAt(strPeer, ullNow));
    // An address quiet for 15 minutes is forgotten.
    for (int i = 0; i < 5; ++i) {
        throttle.FailedAt(strPeer, ullNow);
    }
    // One failure after the successful login plus these five.
    EXPECT_EQ(6u, throttle.Failures(strPeer));
    // Failures takes no time, so it is this later failure of another address that drops the quiet
    // one.
    throttle.FailedAt("192.0.2.9", ullNow + uplinqwire::CFailureThrottle::kForgetMs);
    EXPECT_EQ(0u, throttle.Failures(strPeer));
    // At most kMaxPeers addresses are followed: the longest quiet goes first.
    for (size_t i = 0; i < uplinqwire::CFailureThrottle::kMaxPeers + 5; ++i) {
        throttle.FailedAt("10.0." + std::to_string(i / 256) + "." + std::to_string(i % 256), ullNow + 1000000 + i);
    }
    EXPECT_EQ(0u, throttle.Failures("192.0.2.9"));
    EXPECT_EQ(0u, throttle.Failures("10.0.0.0"));
    EXPECT_EQ(1u, throttle.Failures("10.0.16.4"));
}
