// The update records of the hologram content manager: what a preparation
// uploaded (one zip per series, or one zip per product), and the request
// body that tells a device to fetch and apply it
// (docs/terminal-protocols.md, "Hologram content update"). Plain values; any thread.
#pragma once
#include <Datacourt/DatacourtExport.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace Datacourt {

namespace SeriesUpdateNameSpace {
struct DATACOURT_EXPORT Series
{
    int flag = 0; // 0 a new series, else the device's series it replaces
    std::string name;
    std::string location; // the stored url of the series zip
};
} // namespace SeriesUpdateNameSpace

struct DATACOURT_EXPORT SeriesUpdate
{
    std::vector<SeriesUpdateNameSpace::Series> series;

    bool empty() const { return series.empty(); }
    void clear() { series.clear(); }
};

namespace ProductUpdateNameSpace {
struct DATACOURT_EXPORT Product
{
    int flag = 0; // 0 a new product, else the device's product it replaces
    std::string name;
    std::string location; // the stored url of the product zip
};

struct DATACOURT_EXPORT Series
{
    int flag = 0;
    std::string name;
    std::vector<Product> products;
};
} // namespace ProductUpdateNameSpace

struct DATACOURT_EXPORT ProductUpdate
{
    std::vector<ProductUpdateNameSpace::Series> series;

    bool empty() const { return series.empty(); }
    void clear() { series.clear(); }
};

// Device series number -> device product numbers to remove.
using HologramRemovals = std::map<int, std::vector<int>>;
// Device series numbers whose series goes as a whole.
using HologramSeriesRemovals = std::set<int>;

// The request line and method of the update request.
DATACOURT_EXPORT extern const char* const kContentUpdateRequest;

// The update request's body: the series or product records with each
// location prefixed by strAddress ("http://host:port"), then the removals;
// a removed series of wholeSeries is marked whole="1" (its products are
// still listed, for a device that only removes products). Empty records
// and an empty removal map write no element.
DATACOURT_EXPORT std::string contentUpdateXml(const SeriesUpdate& seriesUpdate, const ProductUpdate& productUpdate,
                                              const HologramRemovals& removals,
                                              const HologramSeriesRemovals& wholeSeries, const std::string& strAddress);

} // namespace Datacourt
