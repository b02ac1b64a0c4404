// What keeps one device from an update: a removal names series and
// products by their numbers only, and a device may list several entries
// under one number. An entry the update is to remove whose number also
// names one it must keep (one the page keeps, or one nobody on the page
// saw) cannot go alone; nor can a copy of a product listed twice under the
// same numbers; nor can a device be brought to a listing the page shows
// from it that it no longer holds. Plain values; any thread.
#pragma once
#include "SeriesContentList.h"

#include <Datacourt/HologramUpdateRecords.h>

#include <string>
#include <vector>

namespace Tapsuite {

struct UpdateConflict
{
    enum Kind
    {
        SharedNumber,      // `series`/`product` cannot go without `otherSeries`/`otherProduct`
        CopiesShareNumber, // a copy of `series`/`product` cannot go without another copy
        ShownGone,         // the device no longer holds `series`/`product` as the page shows it
    };
    Kind kind = SharedNumber;
    std::string series;
    std::string product; // empty: the series itself
    std::string otherSeries;
    std::string otherProduct; // empty: the series itself

    bool operator==(const UpdateConflict& other) const
    {
        return kind == other.kind && series == other.series && product == other.product &&
            otherSeries == other.otherSeries && otherProduct == other.otherProduct;
    }
};

// The conflicts of an update planned by buildDeviceChanges (the arguments
// are its own; `held`: everything the device lists at Update, also what
// nobody on the page saw), each once, in the device's order.
std::vector<UpdateConflict> findUpdateConflicts(const Datacourt::HologramRemovals& products,
                                                const Datacourt::HologramSeriesRemovals& wholeSeries,
                                                const SeriesContentList& uploads, const SeriesContentList& device,
                                                const SeriesContentList& shown, const SeriesContentList& held);

// The series names other than `strSeries` listed under `nNumber`, in name
// order: removing that number whole would remove them too.
std::vector<std::string> otherSeriesOfNumber(const SeriesContentList& held, const std::string& strSeries, int nNumber);

} // namespace Tapsuite
