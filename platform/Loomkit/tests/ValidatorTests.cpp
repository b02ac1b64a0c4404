// Validators and address checks.
#include <Loomkit/CIntValidator.h>
#include <Loomkit/CRegExpValidator.h>
#include <Loomkit/LoomkitNet.h>

#include <gtest/gtest.h>

using namespace Loomkit;

namespace {

// The text is taken by value because validate() receives text and cursor by non-const reference
// and may rewrite both. Only the state is passed on.
QValidator::State Validate(const QValidator& validator, QString strText)
{
    int nPos = strText.size();
    return validator.validate(strText, nPos);
}

TEST(ValidatorTest, RegExpValidatorLimitsLength)
{
    struct Case
    {
        int nMax;
        QString strText;
        QValidator::State eState;
    };
    // Length counts QChar units, not bytes: 16 characters of 0x8282 fit a limit of 16, although
    // they would take 48 bytes in UTF-8. The tab row fails on its content, as it is well under the
    // limit.
    const Case cases[] = {
        {32, QString(32, 'a'), QValidator::Acceptable},
        {32, QString(33, 'a'), QValidator::Invalid},
        {16, QString(16, QChar(0x8282)), QValidator::Acceptable},
        {16, QString(17, 'x'), QValidator::Invalid},
        {16, "p@ss word!", QValidator::Acceptable},
        {16, "tab\there", QValidator::Invalid},
        {16, "", QValidator::Acceptable},
        {0, "a", QValidator::Invalid},
    };
    for (const Case& c : cases) {
        CRegExpValidator validator(c.nMax, nullptr);
        EXPECT_EQ(Validate(validator, c.strText), c.eState) << c.nMax << " " << c.strText.toStdString();
    }
    // A negative limit becomes 0, which by the last row above refuses even one character.
    EXPECT_EQ(CRegExpValidator(-3, nullptr).GetMaxLength(), 0);
}

TEST(ValidatorTest, IntValidatorKeepsTheRange)
{
    const CIntValidator validator(1, 100);
    struct Case
    {
        const char* szText;
        QValidator::State eState;
    };
    // Empty text and "0" are only Intermediate, so typing may go on, while "101" is past the upper
    // bound and is refused at once.
    const Case cases[] = {
        {"1", QValidator::Acceptable},  {"100", QValidator::Acceptable}, {"55", QValidator::Acceptable},
        {"", QValidator::Intermediate}, {"0", QValidator::Intermediate}, {"101", QValidator::Invalid},
        {"999", QValidator::Invalid},   {"abc", QValidator::Invalid},    {"-1", QValidator::Invalid},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Validate(validator, c.szText), c.eState) << c.szText;
}

TEST(AddressTest, Ipv4Ipv6AndMasks)
{
    for (const char* szIp : {"192.168.1.1", "0.0.0.0", "255.255.255.255", "10.0.0.5"})
        EXPECT_TRUE(ParseIp4(szIp)) << szIp;
    for (const char* szIp :
         {"192.168.1.256", "1.2.3", "1.2.3.4.5", "01.2.3.4", " 1.2.3.4", "1.2.3.-4", "a.b.c.d", "", "1..3.4"})
        EXPECT_FALSE(ParseIp4(szIp)) << szIp;

    for (const char* szIp : {"fe80::1", "::1", "2001:db8:0:0:0:0:2:1", "::ffff:192.168.1.1"})
        EXPECT_TRUE(ParseIpv6(szIp)) << szIp;
    // One loop covers both outcomes: the comparison is true for "::" alone, so every other string
    // must be refused, a plain IPv4 address and a zone suffix included.
    for (const char* szIp : {"192.168.1.1", "::", "fe80::1%eth0", "12345::1", "1:2:3", "abc", ""})
        EXPECT_EQ(ParseIpv6(szIp), QString(szIp) == "::") << szIp;

    for (const char* szMask :
         {"255.255.255.0", "255.255.0.0", "255.255.255.252", "255.255.255.255", "0.0.0.0", "128.0.0.0"})
        EXPECT_TRUE(IsNetMask(szMask)) << szMask;
    for (const char* szMask : {"255.0.255.0", "255.255.255.1", "0.255.255.255", "255.255.256.0", "255.255.255"})
        EXPECT_FALSE(IsNetMask(szMask)) << szMask;

    EXPECT_EQ(IPToFullString("10.0.0.1"), QString("010.000.000.001"));
    EXPECT_LT(IPToFullString("10.0.0.9"), IPToFullString("10.0.0.10"));
    EXPECT_EQ(IPToFullString("fe80::1"), QString("fe80:0000:0000:0000:0000:0000:0000:0001"));
    // Text that is no address comes back unchanged.
    EXPECT_EQ(IPToFullString("not an ip"), QString("not an ip"));
}

} // namespace
