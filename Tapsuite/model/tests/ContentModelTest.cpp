/*
 * Checks how the product series a device delivers become a content list, how such lists are merged
 * and reduced by removals, and how a refusal's sub-status becomes an error code and text. Two
 * helpers build the delivered input and the expected result, so a case reads as input against
 * outcome. Merge and removal change their arguments in place, so those tests run on copies of
 * const cases.
 */
#include "model/SeriesContentList.h"

#include <Datacourt/CErrorInfoMgr.h>

#include <gtest/gtest.h>

#include <QVariant>

using namespace Tapsuite;

namespace {

// Names go in as given, order and duplicates included, so any sorting or dropping seen in a result
// was done by the conversion.
Datacourt::Product product(const std::string& strName, int nFlag, std::vector<std::string> pictures,
                           std::vector<std::string> videos = {})
{
    Datacourt::Product result;
    result.name = strName;
    result.flag = nFlag;
    for (auto& strPicture : pictures)
        result.pictures.push_back({strPicture});
    for (auto& strVideo : videos)
        result.videos.push_back({strVideo});
    return result;
}

// Leaves the listings unset although the conversion fills them, so comparisons with these values
// hold only while equality disregards listings and series numbers.
ProductContent content(int nFlag, std::set<ContentFile> files = {})
{
    return ProductContent{nFlag, std::move(files)};
}

TEST(ContentModel, ConversionSortsFilesByKindAndKeepsNamesAsDelivered)
{
    struct Case
    {
        const char* name;
        std::vector<Datacourt::ProductSeries> input;
        SeriesContentList expected;
    };
    // Files are a set of kind and name: 0 title picture, 1 other picture, 2 video. "b.png" given
    // twice therefore ends as one entry, while "a.jpg" as picture and as video stays two. For
    // series "S" under 1 and then 9, P and Q are united and 9 is left as the flag.
    const Case cases[] = {
        {"title pictures in any case, a picture and a video of its name",
         {{7, "S", {product("P", 3, {"title.png", "Title.PNG", "a.jpg"}, {"a.jpg"})}}},
         {{"S", {7, {{"P", content(3, {{0, "Title.PNG"}, {0, "title.png"}, {1, "a.jpg"}, {2, "a.jpg"}})}}}}}},
        {"two pictures of one name are one file",
         {{1, "S", {product("P", 2, {"b.png", "b.png"})}}},
         {{"S", {1, {{"P", content(2, {{1, "b.png"}})}}}}}},
        {"only the exact name is a title picture",
         {{1, "S", {product("P", 2, {"title.png.jpg", "xtitle.png"})}}},
         {{"S", {1, {{"P", content(2, {{1, "title.png.jpg"}, {1, "xtitle.png"}})}}}}}},
        {"series without products", {{4, "Empty", {}}}, {{"Empty", {4, {}}}}},
        {"later product of one name wins",
         {{1, "S", {product("P", 2, {"a.png"}), product("P", 5, {"b.png"})}}},
         {{"S", {1, {{"P", content(5, {{1, "b.png"}})}}}}}},
        {"series of one name are united, the later flag wins",
         {{1, "S", {product("P", 2, {"a.png"})}}, {9, "S", {product("Q", 3, {})}}},
         {{"S", {9, {{"P", content(2, {{1, "a.png"}})}, {"Q", content(3)}}}}}},
        {"names differing in case are two entries", {{1, "s", {}}, {2, "S", {}}}, {{"S", {2, {}}}, {"s", {1, {}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Datacourt::ProductSeriesList input;
        input.series = c.input;
        SeriesContentList output;
        toSeriesContentList(output, input);
        EXPECT_EQ(c.expected, output);
    }
}

// A name listed twice keeps every listing, each with the numbers it was
// listed under (a removal on the wire names each of them) and its files.
TEST(ContentModel, ConversionKeepsEveryListingOfANameListedTwice)
{
    Datacourt::ProductSeriesList input;
    input.series = {{4, "S", {product("P", 7, {"a.png"}), product("P", 8, {}), product("Q", 7, {})}},
                    {5, "S", {product("P", 1, {})}},
                    {6, "T", {}}};
    SeriesContentList output;
    toSeriesContentList(output, input);
    EXPECT_EQ(output["S"].numbers, (std::set<int>{4, 5}));
    // Each listing holds series number, product number and its own files, in delivered order. Q
    // below shares number 7 with P, so a number alone does not tell which product is meant.
    EXPECT_EQ(output["S"].products["P"].listings,
              (std::vector<ProductListing>{{4, 7, {{1, "a.png"}}}, {4, 8, {}}, {5, 1, {}}}));
    EXPECT_EQ(productEntries(output["S"], output["S"].products["P"]),
              (std::set<std::pair<int, int>>{{4, 7}, {4, 8}, {5, 1}}));
    EXPECT_EQ(output["S"].products["Q"].listings, (std::vector<ProductListing>{{4, 7, {}}}));
    EXPECT_EQ(output["T"].numbers, (std::set<int>{6}));
}

TEST(ContentModel, MergeAddsOrReplacesProducts)
{
    struct Case
    {
        const char* name;
        SeriesContentList target;
        SeriesContentList source;
        SeriesContentList expected;
    };
    // A source series without products is passed over: A keeps flag 0 although the source says 7,
    // and B is not created. Otherwise the source flag wins, 0 becoming 3, and a product of the
    // same name is replaced whole, so "old.png" goes while Q, not named, stays.
    const Case cases[] = {
        {"series without products changes nothing",
         {{"A", {0, {{"P", content(1)}}}}},
         {{"B", {5, {}}}, {"A", {7, {}}}},
         {{"A", {0, {{"P", content(1)}}}}}},
        {"flag of the source series, product replaced",
         {{"S", {0, {{"P", content(1, {{1, "old.png"}})}, {"Q", content(2)}}}}},
         {{"S", {3, {{"P", content(4, {{2, "new.mp4"}})}}}}},
         {{"S", {3, {{"P", content(4, {{2, "new.mp4"}})}, {"Q", content(2)}}}}}},
        {"new series created with its flag",
         {},
         {{"N", {1, {{"P", content(0, {{1, "x.png"}})}}}}},
         {{"N", {1, {{"P", content(0, {{1, "x.png"}})}}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesContentList target = c.target;
        mergeSeriesContent(target, c.source);
        EXPECT_EQ(c.expected, target);
    }
}

TEST(ContentModel, RemovalTakesWholeSeriesOrNewProductsAndNeverCreatesASeries)
{
    struct Case
    {
        const char* name;
        SeriesContentList target;
        SeriesContentList marks;
        SeriesContentList expectedTarget;
        SeriesContentList expectedMarks;
    };
    const SeriesContent device = {4, {{"P", content(1)}, {"Q", content(2)}}};
    // Series flag 0 takes the whole series, so Q goes although the mark lists only P. Series flag
    // 1 takes only products whose own flag is 0. Marks dealt with are erased as well; where the
    // target lacks the series, P's mark still goes and the series mark stays behind empty.
    const Case cases[] = {
        {"series flag 0 removes the whole series from both",
         {{"S", device}, {"T", device}},
         {{"S", {0, {{"P", content(1)}}}}},
         {{"T", device}},
         {}},
        {"flag 1: the product of flag 0 only",
         {{"S", device}},
         {{"S", {1, {{"P", content(0)}, {"Q", content(2)}}}}},
         {{"S", {4, {{"Q", content(2)}}}}},
         {{"S", {1, {{"Q", content(2)}}}}}},
        {"flag 1, series missing from the target: nothing added",
         {{"T", device}},
         {{"S", {1, {{"P", content(0)}}}}},
         {{"T", device}},
         {{"S", {1, {}}}}},
        {"flag 0, series missing from the target", {{"T", device}}, {{"S", {0, {}}}}, {{"T", device}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeriesContentList target = c.target;
        SeriesContentList marks = c.marks;
        removeSeriesContent(target, marks);
        EXPECT_EQ(c.expectedTarget, target);
        EXPECT_EQ(c.expectedMarks, marks);
    }
}

TEST(ContentModel, SubStatusesBecomeErrorCodesWithTexts)
{
    // The values tried from 1 to 7 give 1999 plus the sub-status, so 4 becomes 2003; those tried
    // outside that range fall back to 1.
    const std::pair<int, int> cases[] = {{1, 2000}, {4, 2003}, {7, 2006}, {0, 1}, {8, 1}, {9, 1}, {-1, 1}};
    Datacourt::CErrorInfoMgr texts;
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, subStatusToErrorCode(c.first)) << c.first;
        // Each code has its own text, not the generic one; 400 of release management keeps its own.
        EXPECT_FALSE(texts.GetErrorInfoByCode(11, c.second).contains(QLatin1String("error"))) << c.second;
    }
    EXPECT_NE(texts.GetErrorInfoByCode(11, 2003), texts.GetErrorInfoByCode(11, 2004));
    EXPECT_EQ(QStringLiteral("The task name already exists."), texts.GetErrorInfoByCode(11, 400));
    EXPECT_TRUE(texts.GetErrorInfoByCode(12, 604).contains(QLatin1String("604")));
}

TEST(ContentModel, ListTravelsAsAMetaType)
{
    // Has to run before the lookup by name, which gives UnknownType for a name not yet registered.
    registerSeriesContentMetaType();
    EXPECT_NE(QMetaType::UnknownType, QMetaType::type("Tapsuite::SeriesContentList"));
    const SeriesContentList list = {{"S", {1, {{"P", content(2, {{0, "title.png"}})}}}}};
    // On a type mismatch value() returns a default-constructed list, so the list sent must not be
    // empty or a failed round trip could pass.
    EXPECT_EQ(list, QVariant::fromValue(list).value<SeriesContentList>());
}

} // namespace
