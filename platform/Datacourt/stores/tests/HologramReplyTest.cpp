#include <Datacourt/HologramContentRecords.h>

#include <gtest/gtest.h>

using namespace Datacourt;

namespace {

TEST(HologramReply, SeriesListIsReadWithNamesAsUtf8Bytes)
{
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
    ASSERT_EQ(2u, vase.pictures.size());
    EXPECT_EQ("title.png", vase.pictures[0].name);
    EXPECT_EQ("b.jpg", vase.pictures[1].name);
    ASSERT_EQ(1u, vase.videos.size());
    EXPECT_EQ("spin.mp4", vase.videos[0].name);
    EXPECT_EQ(0, list.series[0].products[1].flag);
    EXPECT_TRUE(list.series[1].products.empty());

    EXPECT_EQ(HologramReply::kParseOk, list.parse("<ProductSeriesList/>"));
    EXPECT_TRUE(list.series.empty());
}

TEST(HologramReply, StatusReplyGivesItsSubStatus)
{
    ResponseStatus status;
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
    const std::string strDtd = "<?xml version=\"1.0\"?><!DOCTYPE ProductSeriesList [<!ENTITY big \"xxxxxxxx\">]>"
                               "<ProductSeriesList><ProductSeries name=\"&big;\"/></ProductSeriesList>";
    const std::string strExternal = "<?xml version=\"1.0\"?><!DOCTYPE ProductSeriesList SYSTEM \"file:///etc/passwd\">"
                                    "<ProductSeriesList/>";
    const struct
    {
        const char* name;
        std::string text;
        int series;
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
        list.series.resize(1);
        EXPECT_EQ(c.series, list.parse(c.text));
        if (c.series != HologramReply::kParseOk) {
            EXPECT_TRUE(list.series.empty());
        }
        ResponseStatus status;
        status.subStatusCode = 9;
        EXPECT_EQ(c.status, status.parse(c.text));
        if (c.status != HologramReply::kParseOk) {
            EXPECT_EQ(0, status.subStatusCode);
        }
    }
}

} // namespace
