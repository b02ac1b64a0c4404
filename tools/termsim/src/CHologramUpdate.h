// A hologram device that takes content updates (docs/terminal-protocols.md,
// "Hologram content update"): it answers the series query from its content
// and, on the update request, downloads each zip over http (libcurl),
// unpacks it below its own folder (libzip, entries confined to the folder),
// replaces or adds the series and products, applies the removals (a
// series marked whole="1" goes with its products) and
// answers a status reply (1 "OK", or 6 with the reason). Its next series
// reply shows the result. The request runs on the terminal's link thread.
#pragma once

#include "CHologramRole.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace termsim {

extern const char* const kHologramUpdateUrl;

struct SHologramUpdateItem
{
    int nFlag = 0;
    std::string strName;
    std::string strUrl;                           // empty for a series of the product form
    std::vector<SHologramUpdateItem> vecProducts; // product form only
};

struct SHologramUpdateRequest
{
    bool bProductForm = false;
    std::vector<SHologramUpdateItem> vecSeries;
    std::map<int, std::vector<int>> mapRemovals; // series flag -> product flags
    std::set<int> setWholeRemovals;              // series flags whose series goes whole
};

// Reads an update request body; false with the reason in strError.
bool parseHologramUpdate(const std::string& strBody, SHologramUpdateRequest& request, std::string& strError);

// A change of the device's content made behind the client (another client,
// the device's own menu); the next series reply shows it.
using HologramContentChange = std::function<void(HologramContent&)>;

// From now on the terminal answers the series query from content and takes
// update requests, keeping the unpacked files below strFolder. bCanFetch
// false: its downloads go nowhere (a device that cannot reach the client).
// Returns what makes a change behind the client (any thread).
std::function<void(const HologramContentChange&)> acceptHologramUpdates(CTerminal& terminal,
                                                                        const HologramContent& content,
                                                                        const std::string& strFolder,
                                                                        bool bCanFetch = true);

} // namespace termsim
