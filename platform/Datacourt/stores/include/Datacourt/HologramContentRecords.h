#pragma once
#include <Datacourt/DatacourtExport.h>

#include <string>
#include <vector>

namespace Datacourt {

// The two replies of a hologram device to a content query
// (docs/terminal-protocols.md, "Hologram content"): the series list and the
// status reply. parse() answers kParseOk (601) or one of the other codes
// below and then leaves the record empty. Parsing is bounded: at most
// kMaxReplyBytes of text, no DTD (so no entities of any kind), valid UTF-8
// (Keel/XmlGuard.h checks these before the parser runs), elements nested at
// most four deep. Names are kept as the device's UTF-8 bytes.
// Plain values; any thread.
namespace HologramReply {
constexpr int kParseOk = 601;
constexpr int kEmpty = 602;      // no text at all
constexpr int kTooLarge = 603;   // more than kMaxReplyBytes
constexpr int kMalformed = 604;  // not well-formed XML, nested too deep or not UTF-8
constexpr int kDtdRefused = 605; // the text carries a DTD
constexpr int kWrongRoot = 606;  // another reply than the one asked for
constexpr int kBadField = 607;   // a field is missing or not a number
constexpr int kMaxReplyBytes = 1024 * 1024;
} // namespace HologramReply

struct DATACOURT_EXPORT Picture
{
    std::string name;
};

struct DATACOURT_EXPORT Video
{
    std::string name;
};

struct DATACOURT_EXPORT Product
{
    int flag = 0;
    std::string name;
    std::vector<Video> videos;
    std::vector<Picture> pictures;
};

struct DATACOURT_EXPORT ProductSeries
{
    int flag = 0;
    std::string name;
    std::vector<Product> products;
};

struct DATACOURT_EXPORT ProductSeriesList
{
    std::vector<ProductSeries> series;

    int parse(const std::string& strText);
};

struct DATACOURT_EXPORT ResponseStatus
{
    int statusCode = 0;
    int subStatusCode = 0;
    std::string statusString;

    int parse(const std::string& strText);
};

} // namespace Datacourt
