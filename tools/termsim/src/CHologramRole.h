// The hologram role of a simulated terminal: a device of the hologram type
// (2) whose content (series, products, pictures, videos) comes from a small
// content file, and which answers the client's series query
// (docs/terminal-protocols.md, section 10) from that content, with a status
// reply of a chosen sub-status, or not at all. The request bytes are kept
// by the terminal (received(), kind "xml") and logged by it.
//
// Content file, one entry a line, names to the end of the line; "#" starts
// a comment line:
//     series <flag> <name>
//     product <flag> <name>      (of the last series)
//     picture <name>             (of the last product)
//     video <name>
#pragma once

#include "CTerminal.h"

#include <string>
#include <vector>

namespace termsim {

struct SHologramProduct
{
    int nFlag = 0;
    std::string strName;
    std::vector<std::string> vecPictures;
    std::vector<std::string> vecVideos;
};

struct SHologramSeries
{
    int nFlag = 0;
    std::string strName;
    std::vector<SHologramProduct> vecProducts;
};

using HologramContent = std::vector<SHologramSeries>;

constexpr int32_t kHologramDeviceType = 2;
// The url of the series query as the client sends it (47 bytes).
extern const char* const kHologramSeriesUrl;

// Reads a content file; false with the reason (file and line) in strError.
bool loadHologramContent(const std::string& strPath, HologramContent& content, std::string& strError);
bool parseHologramContent(const std::string& strText, HologramContent& content, std::string& strError);
std::string hologramSeriesReply(const HologramContent& content);
std::string hologramStatusReply(int nSubStatus);

// How the terminal answers the series query from now on.
void answerHologramContent(CTerminal& terminal, const HologramContent& content);
void answerHologramStatus(CTerminal& terminal, int nSubStatus);
void silenceHologramQuery(CTerminal& terminal);

} // namespace termsim
