/*
 * Checks the free helpers for random integers, first-match replacement and formatting. The replace
 * and format helpers both change the string passed in and return a reference to that same string,
 * so the tests compare addresses as well as text. Replacement is driven by a table of small
 * functions, one per overload and edge case.
 */
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "RandomHelpers.h"
#include "TextHelpers.h"

using namespace CplusplusX;

TEST(Helpers, RandomIntStaysInItsClosedRange)
{
    EXPECT_EQ(randomInt(4, 4), 4);
    EXPECT_EQ(randomInt(-7, -7), -7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int nValue = randomInt(1, 6);
        ASSERT_GE(nValue, 1);
        ASSERT_LE(nValue, 6);
        seen.insert(nValue);
    }
    // With uniform draws, one given value stays unseen in 2000 tries with probability (5/6)^2000,
    // about 1 in 10^158, so a failure here points to the range and not to chance.
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3, 4, 5, 6}));
    // Bounds given in the wrong order still yield a value from 1 to 6.
    const int nSwapped = randomInt(6, 1);
    EXPECT_GE(nSwapped, 1);
    EXPECT_LE(nSwapped, 6);
    randomInt(INT_MIN, INT_MAX); // the whole range is allowed
}

TEST(Helpers, ReplaceFirstChangesOnlyTheFirstOccurrenceInPlace)
{
    struct SCase
    {
        std::string strText;
        std::string strExpected;
        // Takes its string by value, so the row's strText stays unchanged for the failure message.
        // The lambdas capture nothing, which lets them convert to this plain pointer.
        std::string (*replace)(std::string);
    };
    // An empty search text matches nothing: "one two" stays as it is and does not become "xone
    // two".
    const std::vector<SCase> cases = {
        {"a-b-c", "a+b-c", [](std::string s) { return replaceFirst(s, '-', '+'); }},
        {"a-b-c", "a-b-c", [](std::string s) { return replaceFirst(s, '#', '+'); }},
        {"a-b-c", "a<->b-c", [](std::string s) { return replaceFirst(s, '-', std::string("<->")); }},
        {"a-b-c", "ab-c", [](std::string s) { return replaceFirst(s, '-', std::string()); }},
        {"one two two", "one 2 two",
         [](std::string s) { return replaceFirst(s, std::string("two"), std::string("2")); }},
        {"one two", "one two", [](std::string s) { return replaceFirst(s, std::string("three"), std::string("3")); }},
        {"one two", "one two", [](std::string s) { return replaceFirst(s, std::string(), std::string("x")); }},
        {"a::b::c", "a.b::c", [](std::string s) { return replaceFirst(s, std::string("::"), '.'); }},
        {"", "", [](std::string s) { return replaceFirst(s, '-', '+'); }},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.replace(c.strText), c.strExpected) << c.strText;

    std::string strText = "x-y";
    std::string& strResult = replaceFirst(strText, '-', '_');
    EXPECT_EQ(&strResult, &strText);
    EXPECT_EQ(strText, "x_y");
}

TEST(Helpers, FormatStringGrowsBeyondItsFirstBuffer)
{
    std::string strOut = "old";
    EXPECT_EQ(formatString(strOut, "%s", "short"), "short");

    const std::string strForty(40, 'x');
    EXPECT_EQ(formatString(strOut, "%s", strForty.c_str()), strForty);
    // With the terminating null, 15 characters need 16 bytes and 16 characters need 17, so this
    // pair brackets a 16-byte boundary.
    EXPECT_EQ(formatString(strOut, "%s", std::string(15, 'y').c_str()), std::string(15, 'y'));
    EXPECT_EQ(formatString(strOut, "%s", std::string(16, 'z').c_str()), std::string(16, 'z'));

    const std::string strLong(5000, 'q');
    std::string& strResult = formatString(strOut, "device %s at %s: %s (%d/%d)", "Lobby screen 01", "192.168.100.200",
                                          strLong.c_str(), 3, 12);
    EXPECT_EQ(&strResult, &strOut);
    // The result has 43 + 5000 + 7 = 5050 characters.
    EXPECT_EQ(strOut, "device Lobby screen 01 at 192.168.100.200: " + strLong + " (3/12)");

    // An empty result must also replace the long text left from the previous call.
    EXPECT_EQ(formatString(strOut, "%s", ""), "");
}
