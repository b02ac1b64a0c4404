/*
 * Feeds reply texts to the series list and status records and checks the code each parse returns
 * and what it leaves in the record. A good reply fills the record, replacing what an earlier parse
 * left there; a bad one gives a code and an emptied record. Names are also followed the whole way
 * round, from a parsed list through a ProductUpdate into the body that contentUpdateXml builds.
 * Bad texts go through both records, since one text can be valid for one and have the wrong root
 * for the other.
 */
#include <Datacourt/HologramContentRecords.h>
#include <Datacourt/HologramUpdateRecords.h>

#include <gtest/gtest.h>

using namespace Datacourt;

namespace {

TEST(HologramReply, SeriesListIsReadWithNamesAsUtf8Bytes)
{
    // The bytes C3 BC are one accented letter in UTF-8. The second escape ends by itself before
    // the h, which is no hex digit.
    const std::string strText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<ProductSeriesList>\n"
                                " <ProductSeries flag=\"7\" name=\"Fr\xC3\xBChling\">\n"
                                "  <Product flag=\"3\" name=\"Vase\">\n"
                                "   <Picture name=\"title.png\"/><Video name=\"spin.mp4\"/><Picture name=\"b.jpg\"/>\n"
                                "  </Product>\n"
                                "  <Product name=\"Cup\"/>\n"
                                " </ProductSeries>\n"
                                " <ProductSeries flag=\"2\" name=\"Empty\"/>\n"
                                "</ProductSeriesList>\n";
    ProductSeriesList list;
    ASSERT_EQ(HologramReply::kParseOk, list.parse(strText));
    ASSERT_EQ(2u, list.series.size());
    EXPECT_EQ("Fr\xC3\xBChling", list.series[0].name);
    EXPECT_EQ(7, list.series[0].flag);
    ASSERT_EQ(2u, list.series[0].products.size());
    const Product& vase = list.series[0].products[0];
    EXPECT_EQ(3, vase.flag);
    // Pictures and videos go into separate lists, each in document order: Picture, Video, Picture
    // becomes two pictures and one video.
    ASSERT_EQ(2u, vase.pictures.size());
    EXPECT_EQ("title.png", vase.pictures[0].name);
    EXPECT_EQ("b.jpg", vase.pictures[1].name);
    ASSERT_EQ(1u, vase.videos.size());
    EXPECT_EQ("spin.mp4", vase.videos[0].name);
    // The second product has no flag attribute, which reads as 0 and is no error, whereas a series
    // without a name is refused as a bad field.
    EXPECT_EQ(0, list.series[0].products[1].flag);
    EXPECT_TRUE(list.series[1].products.empty());

    // The same record is parsed again, and the two series from before must be gone. A root without
    // children is a valid, empty list.
    EXPECT_EQ(HologramReply::kParseOk, list.parse("<ProductSeriesList/>"));
    EXPECT_TRUE(list.series.empty());
}

// A name a device lists is its own to the last byte, also with an
// invisible character at its start or end: read from its answer as those
// bytes, and written back in an update body so that the device reads the
// same name. A tab the device writes as a reference is a tab.
TEST(HologramReply, NamesKeepEveryCharacterFromTheAnswerToTheUpdateBody)
{
    // In all rows but the last, the three forms are equal. A tab must go out as a reference again,
    // because an XML reader turns a literal tab in an attribute into a space.
    const struct
    {
        const char* szCase;
        const char* szListed; // the name attribute as the device writes it
        const char* szName;   // the name's bytes
        const char* szSent;   // the name attribute in the update body
    } cases[] = {
        {"a byte order mark first", "\xEF\xBB\xBFVase", "\xEF\xBB\xBFVase", "\xEF\xBB\xBFVase"},
        {"a byte order mark alone", "\xEF\xBB\xBF", "\xEF\xBB\xBF", "\xEF\xBB\xBF"},
        {"a byte order mark last", "Vase\xEF\xBB\xBF", "Vase\xEF\xBB\xBF", "Vase\xEF\xBB\xBF"},
        {"a zero-width space first", "\xE2\x80\x8BVase", "\xE2\x80\x8BVase", "\xE2\x80\x8BVase"},
        {"a zero-width space last", "Vase\xE2\x80\x8B", "Vase\xE2\x80\x8B", "Vase\xE2\x80\x8B"},
        {"a non-breaking space first", "\xC2\xA0Vase", "\xC2\xA0Vase", "\xC2\xA0Vase"},
        {"a non-breaking space last", "Vase\xC2\xA0", "Vase\xC2\xA0", "Vase\xC2\xA0"},
        {"spaces at both ends", " Vase ", " Vase ", " Vase "},
        {"a tab written as a reference", "&#9;Vase", "\tVase", "&#9;Vase"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szCase);
        ProductSeriesList list;
        // The same name stands on the series and on the product, so both levels are checked for
        // kept characters.
        ASSERT_EQ(HologramReply::kParseOk,
                  list.parse(std::string("<ProductSeriesList><ProductSeries flag=\"4\" name=\"") + c.szListed +
                             "\"><Product flag=\"7\" name=\"" + c.szListed +
                             "\"/></ProductSeries></ProductSeriesList>"));
        ASSERT_EQ(1u, list.series.size());
        ASSERT_EQ(1u, list.series[0].products.size());
        EXPECT_EQ(c.szName, list.series[0].name);
        EXPECT_EQ(c.szName, list.series[0].products[0].name);

        ProductUpdate update;
        // The parsed names, not the table's, go into the update, so a byte lost in either
        // direction makes the search below fail.
        update.series.push_back({4, list.series[0].name, {{7, list.series[0].products[0].name, "/p"}}});
        const std::string strBody = contentUpdateXml(SeriesUpdate(), update, {}, {}, "http://h:1");
        // The searched text includes the quote and bracket right after the name, so an extra
        // character at the name's end would be noticed. For the product, the url attribute that
        // follows marks the end in the same way.
        EXPECT_NE(strBody.find(std::string("<ProductSeries flag=\"4\" name=\"") + c.szSent + "\">"), std::string::npos)
            << strBody;
        EXPECT_NE(strBody.find(std::string("<Product flag=\"7\" name=\"") + c.szSent + "\" url="), std::string::npos)
            << strBody;
    }
}

TEST(HologramReply, StatusReplyGivesItsSubStatus)
{
    ResponseStatus status;
    // The spaces around the sub-status are ignored: " 4 " reads as 4.
    ASSERT_EQ(HologramReply::kParseOk,
              status.parse("<ResponseStatus><requestURL>/x</requestURL><statusCode>4</statusCode>"
                           "<statusString>Busy</statusString><subStatusCode> 4 </subStatusCode></ResponseStatus>"));
    EXPECT_EQ(4, status.statusCode);
    EXPECT_EQ(4, status.subStatusCode);
    EXPECT_EQ("Busy", status.statusString);
}

TEST(HologramReply, BadRepliesGiveTheirCodeAndAnEmptyRecord)
{
    const std::string strSeries = "<ProductSeriesList><ProductSeries name=\"S\"/></ProductSeriesList>";
    // Apart from its DOCTYPE this is a valid series list, so the refusal can only come from the
    // DOCTYPE. The same holds for the external one below.
    const std::string strDtd = "<?xml version=\"1.0\"?><!DOCTYPE ProductSeriesList [<!ENTITY big \"xxxxxxxx\">]>"
                               "<ProductSeriesList><ProductSeries name=\"&big;\"/></ProductSeriesList>";
    const std::string strExternal = "<?xml version=\"1.0\"?><!DOCTYPE ProductSeriesList SYSTEM \"file:///etc/passwd\">"
                                    "<ProductSeriesList/>";
    // Each row gives one text and the code expected from either record. Empty, oversized and
    // DOCTYPE texts get the same code from both, so those checks come before the root is looked
    // at. The text that is too large exceeds the limit by the 39 bytes of its two tags. The
    // cut-off text loses its last 5 characters, leaving an unfinished end tag: the series list
    // calls it malformed, while the status record has already refused the root.
    const struct
    {
        const char* name;
        std::string text;
        // The code expected from ProductSeriesList::parse.
        int series;
        // The code expected from ResponseStatus::parse.
        int status;
    } cases[] = {
        {"empty", "", HologramReply::kEmpty, HologramReply::kEmpty},
        {"too large", "<ProductSeriesList>" + std::string(HologramReply::kMaxReplyBytes, ' ') + "</ProductSeriesList>",
         HologramReply::kTooLarge, HologramReply::kTooLarge},
        {"not XML", "no reply", HologramReply::kMalformed, HologramReply::kMalformed},
        {"cut off", strSeries.substr(0, strSeries.size() - 5), HologramReply::kMalformed, HologramReply::kWrongRoot},
        {"internal entity", strDtd, HologramReply::kDtdRefused, HologramReply::kDtdRefused},
        {"external DTD", strExternal, HologramReply::kDtdRefused, HologramReply::kDtdRefused},
        {"the other reply",
         "<ResponseStatus><statusCode>1</statusCode><subStatusCode>1</subStatusCode></ResponseStatus>",
         HologramReply::kWrongRoot, HologramReply::kParseOk},
        {"series without a name", "<ProductSeriesList><ProductSeries flag=\"1\"/></ProductSeriesList>",
         HologramReply::kBadField, HologramReply::kWrongRoot},
        {"flag not a number", "<ProductSeriesList><ProductSeries name=\"S\" flag=\"x\"/></ProductSeriesList>",
         HologramReply::kBadField, HologramReply::kWrongRoot},
        {"unknown element", "<ProductSeriesList><Other/></ProductSeriesList>", HologramReply::kBadField,
         HologramReply::kWrongRoot},
        {"too deep",
         "<ProductSeriesList><ProductSeries name=\"S\"><Product name=\"P\"><Picture name=\"a\"><x/></Picture>"
         "</Product></ProductSeries></ProductSeriesList>",
         HologramReply::kMalformed, HologramReply::kWrongRoot},
        {"status without sub-status", "<ResponseStatus><statusCode>1</statusCode></ResponseStatus>",
         HologramReply::kWrongRoot, HologramReply::kBadField},
        {"sub-status not a number",
         "<ResponseStatus><statusCode>1</statusCode><subStatusCode>x</subStatusCode></ResponseStatus>",
         HologramReply::kWrongRoot, HologramReply::kBadField},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProductSeriesList list;
        // The record starts with one series, so finding it empty afterwards proves that the failed
        // parse cleared it.
        list.series.resize(1);
        EXPECT_EQ(c.series, list.parse(c.text));
        if (c.series != HologramReply::kParseOk) {
            EXPECT_TRUE(list.series.empty());
        }
        ResponseStatus status;
        // A value other than the default, for the same reason: after a failure it must be back at
        // 0.
        status.subStatusCode = 9;
        EXPECT_EQ(c.status, status.parse(c.text));
        if (c.status != HologramReply::kParseOk) {
            EXPECT_EQ(0, status.subStatusCode);
        }
    }
}

} // namespace
