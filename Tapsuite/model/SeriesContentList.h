// The hologram content in memory: series of products, each a set of
// pictures and videos, keyed by the names as the device delivers them
// (bytes, no code-page conversion, letter case kept). Plain values, copied
// freely; registered as the Qt meta-type "Tapsuite::SeriesContentList".
#pragma once
#include <Datacourt/HologramContentRecords.h>

#include <QMetaType>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tapsuite {

struct ContentFile
{
    int kind = 0; // 0 title picture, 1 picture, 2 video
    std::string name;

    bool operator<(const ContentFile& other) const;
    bool operator==(const ContentFile& other) const { return kind == other.kind && name == other.name; }
};

// One listing of a product on a device: the numbers of the series and of
// the product it is listed under, and its files there.
struct ProductListing
{
    int series = 0;
    int product = 0;
    std::set<ContentFile> files;

    bool operator==(const ProductListing& other) const
    {
        return series == other.series && product == other.product && files == other.files;
    }
};

struct ProductContent
{
    // Read from a device: the device's number of the product. In a
    // selection: 0 a new product, otherwise the device's product it replaces.
    int flag = 0;
    std::set<ContentFile> files;
    // Read from a device: each listing of this series and product name, in
    // the device's order; a name it lists twice has two, each with its own
    // files (the tree shows each). A removal on the wire names products by
    // these numbers only. Empty for content from a folder. Where the content
    // is, not what it is: left out of == (sameListings compares it).
    std::vector<ProductListing> listings = {};
    // Read from a device: the product's number in the first series of its
    // series name the device lists (the one an update of that name lands
    // in), when listed there; its first listing there when listed twice.
    std::optional<int> landing = std::nullopt;

    bool operator==(const ProductContent& other) const { return flag == other.flag && files == other.files; }
};

struct SeriesContent
{
    // Read from a device: the device's number of the series. In a
    // selection: 0 the whole series, otherwise only the listed products.
    int flag = 0;
    std::map<std::string, ProductContent> products;
    // Read from a device: every number it lists a series of this name
    // under. Empty for content from a folder; left out of ==.
    std::set<int> numbers = {};
    // Read from a device: the number of the first series of this name it
    // lists. The device finds a series of an update by its name first, so
    // an update of this name lands there.
    int landing = 0;
    // The numbers of the series of this name that hold listings left out of
    // this content because nobody on the page saw them
    // (touchedDeviceContent): an update leaves those series standing.
    std::set<int> unseen = {};

    bool operator==(const SeriesContent& other) const { return flag == other.flag && products == other.products; }
};

using SeriesContentList = std::map<std::string, SeriesContent>;

// Registers "Tapsuite::SeriesContentList"; calling it again is harmless.
void registerSeriesContentMetaType();

// Adds the parsed series to output (not cleared first). Pictures come
// first, then videos; a picture named "title.png" in any letter case is a
// title picture (kind 0), others kind 1, videos kind 2. Of two products of
// one name in a series the later's flag and files win; two series of one
// name are united, the later one's flag wins. Every listing stays in
// `numbers` and `listings`.
void toSeriesContentList(SeriesContentList& output, const Datacourt::ProductSeriesList& input);

// Adds or replaces the source's products in the target; each touched series
// takes the source series' flag. A source series without products changes nothing.
void mergeSeriesContent(SeriesContentList& target, const SeriesContentList& source);

// Removes what the marks name from the target and from the marks: a series
// of flag 0 as a whole; of a series with another flag, its products of flag
// 0. Nothing is ever created in either list.
void removeSeriesContent(SeriesContentList& target, SeriesContentList& marks);

// The numbers the device lists a series under; its flag where none are recorded.
std::set<int> seriesNumbers(const SeriesContent& series);
// The (series, product) numbers the device lists a product under; the flags where none are recorded.
std::set<std::pair<int, int>> productEntries(const SeriesContent& series, const ProductContent& product);
// The product's listings, in the device's order; one of its flags and
// files where none are recorded.
std::vector<ProductListing> productListings(const SeriesContent& series, const ProductContent& product);
// Keeps the listings for which bKeep holds; when one is left, the
// product's flag and files become that listing's. False when none is left.
bool keepListings(ProductContent& product, const std::function<bool(const ProductListing&)>& bKeep);
// Equal content (==) whose products are also listed alike: the same
// numbers and files in each listing.
bool sameListings(const SeriesContentList& first, const SeriesContentList& second);

// The device's number of the series an update of this name lands in; its
// flag where no numbers are recorded.
int landingSeries(const SeriesContent& series);
// The product's number in that series, none when it is not listed there;
// its flag where no numbers are recorded.
std::optional<int> landingProduct(const SeriesContent& series, const ProductContent& product);

// After the operator removed rows from `shown` (the device's tree: series,
// products, copies of a product listed twice), also removes what the wire
// removes with them: a removal names a whole series or a product by
// numbers only, so every listing of the device whose numbers go is gone
// too (two products listed under one number go together), also a product
// from a folder that would land on such a number.
// `device`: the device's content as read.
void settleRemovals(SeriesContentList& shown, const SeriesContentList& device);

// A device sub-status 1 to 7 as the error code 2000 to 2006; any other 1.
int subStatusToErrorCode(int nSubStatus);

} // namespace Tapsuite

Q_DECLARE_METATYPE(Tapsuite::SeriesContentList)
