#include "UpdateConflicts.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <utility>

namespace Tapsuite {

namespace {

using Entry = std::pair<int, int>;

// One listing of the device at Update and whether the update keeps it.
struct HeldListing
{
    const std::string* pSeries = nullptr;
    const std::string* pProduct = nullptr;
    Entry entry;
    bool bStays = false;
};

const ProductContent* findProduct(const SeriesContentList& content, const std::string& strSeries,
                                  const std::string& strProduct)
{
    const auto itSeries = content.find(strSeries);
    if (itSeries == content.end())
        return nullptr;
    const auto itProduct = itSeries->second.products.find(strProduct);
    return itProduct == itSeries->second.products.end() ? nullptr : &itProduct->second;
}

// A listing stays unless the plan means it to go: what nobody on the page
// saw stays; of a product shown as the device holds it, the copies shown;
// of one replaced from a folder, the listing its upload lands on.
bool listingStays(const std::string& strSeries, const std::string& strProduct, const Entry& entry,
                  const SeriesContentList& device, const SeriesContentList& shown)
{
    const ProductContent* pHeld = findProduct(device, strSeries, strProduct);
    if (!pHeld)
        return true;
    const SeriesContent& deviceSeries = device.at(strSeries);
    if (!productEntries(deviceSeries, *pHeld).count(entry))
        return true;
    const ProductContent* pShown = findProduct(shown, strSeries, strProduct);
    if (!pShown)
        return false;
    if (!pShown->listings.empty())
        return productEntries(shown.at(strSeries), *pShown).count(entry) > 0;
    const std::optional<int> landing = landingProduct(deviceSeries, *pHeld);
    return landing && entry == Entry{landingSeries(deviceSeries), *landing};
}

void addConflict(std::vector<UpdateConflict>& conflicts, const UpdateConflict& conflict)
{
    if (std::find(conflicts.begin(), conflicts.end(), conflict) == conflicts.end())
        conflicts.push_back(conflict);
}

// How often the device lists the product under each pair of numbers.
std::map<Entry, int> entryCounts(const std::vector<ProductListing>& listings)
{
    std::map<Entry, int> counts;
    for (const ProductListing& listing : listings)
        ++counts[{listing.series, listing.product}];
    return counts;
}

// A product the tree shows as the device holds it needs each shown copy
// listed as often as shown; one replaced from a folder needs the entry it
// lands on listed once (the removal of a twin would take the upload too).
void checkShownCopies(std::vector<UpdateConflict>& conflicts, const SeriesContentList& uploads,
                      const SeriesContentList& device, const SeriesContentList& shown, const SeriesContentList& held)
{
    for (const auto& series : shown) {
        for (const auto& product : series.second.products) {
            const ProductContent* pDevice = findProduct(device, series.first, product.first);
            const ProductContent* pHeld = findProduct(held, series.first, product.first);
            const std::map<Entry, int> heldCounts =
                pHeld ? entryCounts(productListings(held.at(series.first), *pHeld)) : std::map<Entry, int>();
            std::map<Entry, int> wanted;
            if (!product.second.listings.empty()) {
                wanted = entryCounts(product.second.listings);
            } else if (pDevice && findProduct(uploads, series.first, product.first)) {
                const SeriesContent& deviceSeries = device.at(series.first);
                const std::optional<int> landing = landingProduct(deviceSeries, *pDevice);
                if (landing)
                    wanted[{landingSeries(deviceSeries), *landing}] = 1;
            }
            for (const auto& want : wanted) {
                const auto itHeld = heldCounts.find(want.first);
                const int nHeld = itHeld == heldCounts.end() ? 0 : itHeld->second;
                if (nHeld == want.second)
                    continue;
                const auto kind = nHeld < want.second ? UpdateConflict::ShownGone : UpdateConflict::CopiesShareNumber;
                addConflict(conflicts, {kind, series.first, product.first, series.first, product.first});
            }
        }
    }
}

} // namespace

std::vector<std::string> otherSeriesOfNumber(const SeriesContentList& held, const std::string& strSeries, int nNumber)
{
    std::vector<std::string> others;
    for (const auto& series : held)
        if (series.first != strSeries && seriesNumbers(series.second).count(nNumber))
            others.push_back(series.first);
    return others;
}

std::vector<UpdateConflict> findUpdateConflicts(const Datacourt::HologramRemovals& products,
                                                const Datacourt::HologramSeriesRemovals& wholeSeries,
                                                const SeriesContentList& uploads, const SeriesContentList& device,
                                                const SeriesContentList& shown, const SeriesContentList& held)
{
    std::vector<HeldListing> listed;
    for (const auto& series : held)
        for (const auto& product : series.second.products)
            for (const ProductListing& listing : productListings(series.second, product.second)) {
                const Entry entry{listing.series, listing.product};
                listed.push_back({&series.first, &product.first, entry,
                                  listingStays(series.first, product.first, entry, device, shown)});
            }
    std::vector<UpdateConflict> conflicts;
    // A removed number, of a product or of a whole series, that also names a listing that stays.
    const auto checkRemoved = [&](const std::function<bool(const Entry&)>& bRemoved, const UpdateConflict& seriesGone) {
        const auto itGone = std::find_if(listed.begin(), listed.end(), [&bRemoved](const HeldListing& listing) {
            return !listing.bStays && bRemoved(listing.entry);
        });
        for (const HeldListing& listing : listed) {
            if (!listing.bStays || !bRemoved(listing.entry))
                continue;
            UpdateConflict conflict = seriesGone;
            if (itGone != listed.end() && conflict.series.empty()) {
                conflict.series = *itGone->pSeries;
                conflict.product = *itGone->pProduct;
            } else if (conflict.series.empty()) {
                conflict.series = *listing.pSeries;
            }
            conflict.otherSeries = *listing.pSeries;
            conflict.otherProduct = *listing.pProduct;
            addConflict(conflicts, conflict);
        }
    };
    for (const auto& series : products)
        for (int nProduct : series.second)
            checkRemoved(
                [&series, nProduct](const Entry& entry) {
                    return entry == Entry{series.first, nProduct};
                },
                UpdateConflict());
    for (int nSeries : wholeSeries) {
        // The series going whole under this number, and the series of other names that stay.
        UpdateConflict gone;
        for (const auto& series : held)
            if (seriesNumbers(series.second).count(nSeries) && device.count(series.first) && !shown.count(series.first))
                gone.series = series.first;
        if (!gone.series.empty())
            for (const auto& series : held)
                if (seriesNumbers(series.second).count(nSeries) &&
                    (!device.count(series.first) || shown.count(series.first)))
                    addConflict(conflicts, {UpdateConflict::SharedNumber, gone.series, {}, series.first, {}});
        checkRemoved([nSeries](const Entry& entry) { return entry.first == nSeries; }, gone);
    }
    checkShownCopies(conflicts, uploads, device, shown, held);
    return conflicts;
}

} // namespace Tapsuite
