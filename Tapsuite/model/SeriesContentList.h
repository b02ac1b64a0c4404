// The hologram content in memory: series of products, each a set of
// pictures and videos, keyed by the names as the device delivers them
// (bytes, no code-page conversion, letter case kept). Plain values, copied
// freely; registered as the Qt meta-type "Tapsuite::SeriesContentList".
#pragma once
#include <Datacourt/HologramContentRecords.h>

#include <QMetaType>

#include <map>
#include <set>
#include <string>

namespace Tapsuite {

struct ContentFile
{
    int kind = 0; // 0 title picture, 1 picture, 2 video
    std::string name;

    bool operator<(const ContentFile& other) const;
    bool operator==(const ContentFile& other) const { return kind == other.kind && name == other.name; }
};

struct ProductContent
{
    // Read from a device: the device's number of the product. In a
    // selection: 0 a new product, otherwise the device's product it replaces.
    int flag = 0;
    std::set<ContentFile> files;

    bool operator==(const ProductContent& other) const { return flag == other.flag && files == other.files; }
};

struct SeriesContent
{
    // Read from a device: the device's number of the series. In a
    // selection: 0 the whole series, otherwise only the listed products.
    int flag = 0;
    std::map<std::string, ProductContent> products;

    bool operator==(const SeriesContent& other) const { return flag == other.flag && products == other.products; }
};

using SeriesContentList = std::map<std::string, SeriesContent>;

// Registers "Tapsuite::SeriesContentList"; calling it again is harmless.
void registerSeriesContentMetaType();

// Adds the parsed series to output (not cleared first). Pictures come
// first, then videos; a picture named "title.png" in any letter case is a
// title picture (kind 0), others kind 1, videos kind 2. Of two products of
// one name in a series the later wins; two series of one name are united,
// the later one's flag wins.
void toSeriesContentList(SeriesContentList& output, const Datacourt::ProductSeriesList& input);

// Adds or replaces the source's products in the target; each touched series
// takes the source series' flag. A source series without products changes nothing.
void mergeSeriesContent(SeriesContentList& target, const SeriesContentList& source);

// Removes what the marks name from the target and from the marks: a series
// of flag 0 as a whole; of a series with another flag, its products of flag
// 0. Nothing is ever created in either list.
void removeSeriesContent(SeriesContentList& target, SeriesContentList& marks);

// A device sub-status 1 to 7 as the error code 2000 to 2006; any other 1.
int subStatusToErrorCode(int nSubStatus);

} // namespace Tapsuite

Q_DECLARE_METATYPE(Tapsuite::SeriesContentList)
