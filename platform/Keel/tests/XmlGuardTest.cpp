/*
 * Runs texts through CheckXml and GuardXml and compares the verdict with the one expected. Two
 * tables hold most of the cases: the first covers size of nesting, UTF-8 and document types, the
 * second markup that could make a tag counter lose its place. The last two tests cover the
 * caller's byte limit and the last error that GuardXml leaves on the calling thread. An accepted
 * text need not be well-formed.
 */
#include <Keel/Error.h>
#include <Keel/XmlGuard.h>

#include <gtest/gtest.h>

#include <string>

using namespace Keel::XmlGuard;

namespace {

// Zero or negative nTimes gives an empty string.
std::string repeat(const std::string& strPart, int nTimes)
{
    std::string str;
    for (int i = 0; i < nTimes; ++i)
        str += strPart;
    return str;
}

// nDepth elements, each inside the one before.
std::string nested(int nDepth)
{
    // nested(2) gives "<a><a></a></a>", so the deepest point is nDepth and every element is
    // closed.
    return repeat("<a>", nDepth) + repeat("</a>", nDepth);
}

} // namespace

// Rows come largely in pairs around a limit, so that a check off by one fails: kMaxDepth levels
// pass and kMaxDepth + 1 are refused. Depth counts elements open at once, not elements in total,
// which is why 5000 siblings pass, while start tags that are never closed still count.
TEST(XmlGuard, EachTextGetsItsVerdict)
{
    const std::string strHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";
    // The accepted UTF-8 row holds the edges of each length: U+0080 and U+07FF in two bytes,
    // U+0800, U+D7FF and U+FFFF in three, U+10000 and U+10FFFF in four. The refused rows step just
    // outside: E0 9F BF would spell U+07FF in three bytes, ED A0 80 is the surrogate U+D800, and
    // F4 90 80 80 would be U+110000. In the row with v="x/" the slash belongs to the value, so the
    // tag stays open and nests.
    const struct
    {
        const char* szWhy;
        std::string strText;
        EXmlRefusal eExpected;
    } cases[] = {
        {"empty", "", XmlAccepted},
        {"a document", strHead + "<Program version=\"v2.0\">\n    <id>3</id>\n</Program>\n", XmlAccepted},
        {"UTF-8 of every length",
         "<a>\x7f \xc2\x80 \xdf\xbf \xe0\xa0\x80 \xed\x9f\xbf \xef\xbf\xbf \xf0\x90\x80\x80"
         " \xf4\x8f\xbf\xbf</a>",
         XmlAccepted},
        {"byte order mark", "\xef\xbb\xbf<a/>", XmlAccepted},
        {"nesting at the limit", nested(kMaxDepth), XmlAccepted},
        {"nesting one past the limit", nested(kMaxDepth + 1), XmlTooDeep},
        {"many siblings", "<r>" + repeat("<a><b/></a>", 5000) + "</r>", XmlAccepted},
        {"empty elements do not nest", repeat("<a/>", 1000) + repeat("<a />", 1000), XmlAccepted},
        {"unclosed elements nest", repeat("<a>", kMaxDepth + 1), XmlTooDeep},
        {"markup in values, comments and CDATA",
         repeat("<a v='/>' w=\"<b>\">", kMaxDepth) + "<!-- <c><c><c> --><![CDATA[<d><d>]]>" + repeat("</a>", kMaxDepth),
         XmlAccepted},
        {"a value hiding a self-closing end", repeat("<a v=\"x/\">", kMaxDepth + 1), XmlTooDeep},
        {"end tags before start tags", repeat("</a>", 1000) + nested(kMaxDepth), XmlAccepted},
        {"deep after a declaration with '>'", "<?xml v='>'?>" + repeat("<a>", kMaxDepth + 1), XmlMalformed},
        {"deep behind an odd start", repeat("< a>", kMaxDepth + 1), XmlMalformed},
        {"deep non-ASCII names", repeat("<\xc3\xa9>", kMaxDepth + 1), XmlTooDeep},
        {"document type", strHead + "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", XmlDoctype},
        {"external entity", "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", XmlDoctype},
        {"declaration outside a document type", "<a><!ENTITY e \"x\"></a>", XmlDoctype},
        {"lower-case document type", "<!doctype a><a/>", XmlDoctype},
        {"document type inside an unended comment", "<a><!-- <!DOCTYPE a>", XmlAccepted},
        {"cut inside a character", "<a>\xe5\xa4", XmlBadUtf8},
        {"lead byte last", "<a>x</a>\xeb", XmlBadUtf8},
        {"stray continuation byte", "<a>\x80</a>", XmlBadUtf8},
        {"overlong slash", "<a>\xc0\xaf</a>", XmlBadUtf8},
        {"overlong three bytes", "<a>\xe0\x9f\xbf</a>", XmlBadUtf8},
        {"surrogate", "<a>\xed\xa0\x80</a>", XmlBadUtf8},
        {"above U+10FFFF", "<a>\xf4\x90\x80\x80</a>", XmlBadUtf8},
        {"0xFF", "<a>\xff</a>", XmlBadUtf8},
        {"continuation replaced by '<'", "<a>\xc3<b/></a>", XmlBadUtf8},
    };
    for (const auto& c : cases) {
        // The row's description is printed on failure, as the loop would otherwise not tell which
        // text failed.
        EXPECT_EQ(c.eExpected, CheckXml(c.strText.data(), c.strText.size(), kMaxDocumentBytes)) << c.szWhy;
    }
}

// Markup that hides tags: what comments, CDATA sections and values hold
// never moves the count; a processing instruction that TinyXML would end
// elsewhere than Qt and libxml2 do is refused, so no reader is led deeper
// than the count.
TEST(XmlGuard, HiddenTagsDoNotMoveTheCount)
{
    // Builds nLevels real levels whose opening part also holds decoy tags. With "<a><!-- </a> -->"
    // and 2 levels the true depth is 2, but a counter that believed the commented end tags would
    // fall back to 0 after each level and never see the limit passed.
    const auto hiding = [](const std::string& strLevel, int nLevels) {
        return repeat(strLevel, nLevels) + repeat("</a>", nLevels);
    };
    // In "<a><?p ></a>?>" a reader that ends the instruction at the first '>' takes the end tag as
    // real and stays shallow, while one that waits for "?>" goes a level deeper each time; such
    // text is refused as malformed whatever its depth. Comments, CDATA and quoted values have one
    // agreed end, so their rows are judged by depth alone. A declared GBK or UTF-16 is refused
    // too: a reader obeying it would decode the bytes differently from this check, which takes
    // them as UTF-8.
    const struct
    {
        const char* szWhy;
        // Keeps its own length, which the NUL row needs: its 8 bytes are 3 + 1 + 4, and a plain C
        // string would stop after "<a>".
        std::string strText;
        EXmlRefusal eExpected;
    } cases[] = {
        {"instruction hiding end tags", hiding("<a><?p ></a>?>", kMaxDepth + 1), XmlMalformed},
        {"instruction holding one end tag", "<a><?p </b>?></a>", XmlMalformed},
        {"instruction holding '>'", "<a><?p x > y?></a>", XmlMalformed},
        {"instruction holding '<'", "<a><?p </b ?></a>", XmlAccepted},
        {"instruction with quoted words", "<a><?xml-stylesheet href=\"s.css\" type='text/css'?></a>", XmlAccepted},
        {"instruction quoting space", "<a><?p x=\"b c\"?></a>", XmlMalformed},
        {"instruction with an open quote", "<a><?p x=\"b?></a>", XmlMalformed},
        {"instruction without a target", "<a><? x?></a>", XmlMalformed},
        {"declaration again inside", hiding("<a><?xml version=\"></a>\"?>", kMaxDepth + 1), XmlMalformed},
        {"declaration not first", "<a/><?xml version=\"1.0\"?>", XmlMalformed},
        {"declaration in capitals", "<?XML version=\"1.0\"?><a/>", XmlMalformed},
        {"declaration quoting space", "<?xml version=\"1.0\" x='a version=\"b'?><a/>", XmlMalformed},
        {"declaration without attributes", "<?xml version?><a/>", XmlMalformed},
        {"declaration after a byte order mark and space", "\xef\xbb\xbf\n<?xml version=\"1.0\"?><a/>", XmlAccepted},
        {"declared utf-8", "<?xml version='1.0' encoding='utf-8' standalone='yes'?><a/>", XmlAccepted},
        {"declared GBK", "<?xml version=\"1.0\" encoding=\"GBK\"?><a/>", XmlMalformed},
        {"declared UTF-16", "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>", XmlMalformed},
        {"NUL byte", std::string("<a>\0</a>", 8), XmlMalformed},
        {"comments hiding end tags", hiding("<a><!-- </a> -->", kMaxDepth + 1), XmlTooDeep},
        {"comments hiding end tags, at the limit", hiding("<a><!-- </a> -->", kMaxDepth), XmlAccepted},
        {"CDATA hiding end tags", hiding("<a><![CDATA[</a>]]>", kMaxDepth + 1), XmlTooDeep},
        {"values hiding end tags", hiding("<a v=\"</a>\" w='?>'>", kMaxDepth + 1), XmlTooDeep},
        {"values hiding end tags, at the limit", hiding("<a v=\"</a>\" w='?>'>", kMaxDepth), XmlAccepted},
        {"comments hiding start tags", "<a><!-- <b><b> --></a>", XmlAccepted},
        {"internal subset hiding end tags", "<!DOCTYPE a [<!ENTITY e \"</a></a>\">]><a>" + nested(kMaxDepth),
         XmlDoctype},
        {"unquoted value", "<a v=x></a>", XmlMalformed},
        {"values not parted by space", "<a v='1'w='2'></a>", XmlMalformed},
        {"value without a name", "<a ='1'></a>", XmlMalformed},
        {"name starting with ':'", "<:a v='>'></:a>", XmlMalformed},
        {"end tag without a name", "<a></>", XmlMalformed},
        {"end tag with a value", "<a></a v='>'>", XmlMalformed},
        {"space in tags", "<a\tv = '1' ><b\n/></a >", XmlAccepted},
        // Faults that hide no tag are the parser's to find.
        {"unended instruction", "<a><?p x", XmlAccepted},
        {"unended instruction holding '>'", "<a><?p >" + repeat("<a>", kMaxDepth + 1), XmlMalformed},
        {"unended comment", "<a><!-- x -- ></a>", XmlAccepted},
        {"unended CDATA", "<a><![CDATA[ x ]]</a>", XmlAccepted},
        {"end tag of another element", "<a><b></a></b>", XmlAccepted},
        {"unclosed element", "<a><b/>", XmlAccepted},
        {"cut inside a start tag", "<a v='1' w", XmlAccepted},
        {"cut inside a value", "<a v='1", XmlAccepted},
        {"cut inside an end tag", "<a></a", XmlAccepted},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.eExpected, CheckXml(c.strText.data(), c.strText.size(), kMaxDocumentBytes)) << c.szWhy;
    }
}

TEST(XmlGuard, SizeLimitIsTheCallers)
{
    // The text has 3 + 1000 + 4 = 1007 bytes. The limit is inclusive: 1007 passes and 1006 is too
    // small.
    const std::string strText = "<a>" + std::string(1000, 'x') + "</a>";
    EXPECT_EQ(XmlAccepted, CheckXml(strText.data(), strText.size(), strText.size()));
    EXPECT_EQ(XmlTooLarge, CheckXml(strText.data(), strText.size(), strText.size() - 1));
    // Size comes first: a text too large is not read at all.
    const std::string strDeep = repeat("<a>", 100000);
    // These 300000 bytes are also far too deep, so XmlTooLarge rather than XmlTooDeep shows which
    // check answers first.
    EXPECT_EQ(XmlTooLarge, CheckXml(strDeep.data(), strDeep.size(), kMaxAnswerBytes / 4));
}

TEST(XmlGuard, RefusalBecomesTheThreadsLastError)
{
    // Clears what an earlier test on this thread may have left, so the next comparison shows that
    // an accepted text sets no error.
    Keel::Error::ClearLastError();
    EXPECT_EQ(XmlAccepted, GuardXml("<a/>", "test document", kMaxAnswerBytes));
    EXPECT_EQ(Keel::Error::ErrorCode(), Keel::Error::GetLastError());
    // The 180000 bytes must stay within kMaxAnswerBytes, or the size verdict would come before the
    // depth one.
    EXPECT_EQ(XmlTooDeep, GuardXml(repeat("<a>", 60000), "test document", kMaxAnswerBytes));
    EXPECT_EQ(Keel::Error::ErrorCode(kErrorCategory, XmlTooDeep), Keel::Error::GetLastError());
    // The limit is spelled out as 256 here, unlike the rows above that use kMaxDepth, so a change
    // to the message needs a change here.
    EXPECT_STREQ("elements nested more than 256 deep", RefusalText(XmlTooDeep));
    EXPECT_STREQ("markup that is not well-formed", RefusalText(XmlMalformed));
}
