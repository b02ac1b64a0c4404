/*
 * Turns parsed device records into maps keyed by name, and merges, prunes and compares such maps.
 * A device may list one name several times, so the conversion keeps the numbers and listings
 * beside the single flag and file set. Small helpers read these and fall back to the flag where
 * none are recorded, which lets callers handle folder content the same way. settleRemovals builds
 * on them to work out which rows a removal by number takes along.
 */
#include "SeriesContentList.h"

#include <algorithm>
#include <cctype>

namespace Tapsuite {

namespace {

bool isTitlePicture(const std::string& strName)
{
    static const std::string kTitle = "title.png";
    // std::equal below reads as many characters from kTitle as strName has, so the sizes must
    // match first. "TITLE.PNG" passes, "title.jpg" does not.
    if (strName.size() != kTitle.size())
        return false;
    // The cast matters for names with bytes above 127: std::tolower is undefined for a negative
    // char.
    return std::equal(strName.begin(), strName.end(), kTitle.begin(), [](char chName, char chTitle) {
        return std::tolower(static_cast<unsigned char>(chName)) == chTitle;
    });
}

} // namespace

std::set<int> seriesNumbers(const SeriesContent& series)
{
    return series.numbers.empty() ? std::set<int>{series.flag} : series.numbers;
}

std::vector<ProductListing> productListings(const SeriesContent& series, const ProductContent& product)
{
    return product.listings.empty() ? std::vector<ProductListing>{{series.flag, product.flag, product.files}}
                                    : product.listings;
}

std::set<std::pair<int, int>> productEntries(const SeriesContent& series, const ProductContent& product)
{
    std::set<std::pair<int, int>> entries;
    for (const ProductListing& listing : productListings(series, product))
        entries.insert({listing.series, listing.product});
    return entries;
}

bool keepListings(ProductContent& product, const std::function<bool(const ProductListing&)>& bKeep)
{
    auto& listings = product.listings;
    listings.erase(std::remove_if(listings.begin(), listings.end(),
                                  [&bKeep](const ProductListing& listing) { return !bKeep(listing); }),
                   listings.end());
    // With two or more listings left, flag and files stay as they were. A product that had no
    // listings to begin with also gives false, which is why settleRemovals tests for empty before
    // it calls this.
    if (listings.size() == 1) {
        product.flag = listings.front().product;
        product.files = listings.front().files;
    }
    return !listings.empty();
}

bool sameListings(const SeriesContentList& first, const SeriesContentList& second)
{
    // Equal maps have the same series and product names, so the at() calls below cannot throw.
    if (!(first == second))
        return false;
    for (const auto& series : first) {
        const auto& otherProducts = second.at(series.first).products;
        for (const auto& product : series.second.products)
            if (!(product.second.listings == otherProducts.at(product.first).listings))
                return false;
    }
    return true;
}

int landingSeries(const SeriesContent& series)
{
    return series.numbers.empty() ? series.flag : series.landing;
}

std::optional<int> landingProduct(const SeriesContent& series, const ProductContent& product)
{
    return series.numbers.empty() ? std::optional<int>(product.flag) : product.landing;
}

bool ContentFile::operator<(const ContentFile& other) const
{
    // Kind comes first, so a set of files runs title picture, pictures, videos. One name under two
    // kinds makes two entries.
    if (kind != other.kind)
        return kind < other.kind;
    return name < other.name;
}

void registerSeriesContentMetaType()
{
    qRegisterMetaType<SeriesContentList>("Tapsuite::SeriesContentList");
}

void toSeriesContentList(SeriesContentList& output, const Datacourt::ProductSeriesList& input)
{
    for (const Datacourt::ProductSeries& series : input.series) {
        SeriesContent& target = output[series.name];
        // Taken before this series' number is inserted at the end of the loop. It is true only for
        // the first series of a name, the one that decides the landing numbers.
        const bool bFirstListing = target.numbers.empty();
        for (const Datacourt::Product& product : series.products) {
            std::set<ContentFile> files;
            for (const Datacourt::Picture& picture : product.pictures)
                files.insert(ContentFile{isTitlePicture(picture.name) ? 0 : 1, picture.name});
            for (const Datacourt::Video& video : product.videos)
                files.insert(ContentFile{2, video.name});
            ProductContent& content = target.products[product.name];
            content.flag = product.flag;
            content.files = files;
            if (bFirstListing && !content.landing)
                content.landing = product.flag;
            // Example: series "A" is listed as 1 with product "P" as 5, then again as 3 with "P"
            // as 8. "P" ends with flag 8, landing 5 and listings (1,5) and (3,8); "A" ends with
            // flag 3, landing 1 and numbers {1,3}.
            content.listings.push_back({series.flag, product.flag, files});
        }
        if (bFirstListing)
            target.landing = series.flag;
        target.flag = series.flag;
        target.numbers.insert(series.flag);
    }
}

void mergeSeriesContent(SeriesContentList& target, const SeriesContentList& source)
{
    for (const auto& series : source) {
        // Must come before target[...], which would create an empty series.
        if (series.second.products.empty())
            continue;
        SeriesContent& targetSeries = target[series.first];
        // The product is replaced as a whole, listings and landing included. One from a folder
        // therefore arrives with empty listings, by which settleRemovals recognises it. The target
        // series keeps its own numbers and landing.
        for (const auto& product : series.second.products)
            targetSeries.products[product.first] = product.second;
        targetSeries.flag = series.second.flag;
    }
}

void removeSeriesContent(SeriesContentList& target, SeriesContentList& marks)
{
    // The loop walks marks while entries are erased from the copy, so its iterators stay valid.
    SeriesContentList copy = marks;
    for (const auto& series : marks) {
        const auto itTarget = target.find(series.first);
        if (series.second.flag == 0) {
            if (itTarget != target.end())
                target.erase(itTarget);
            copy.erase(series.first);
            continue;
        }
        for (const auto& product : series.second.products) {
            if (product.second.flag != 0)
                continue;
            if (itTarget != target.end())
                itTarget->second.products.erase(product.first);
            // The series is still in the copy, since only a series of flag 0 is erased from it, so
            // operator[] creates nothing. A series that loses its last product here stays in the
            // marks.
            copy[series.first].products.erase(product.first);
        }
    }
    marks = std::move(copy);
}

// Works in two passes. The first compares the device with the shown tree and collects the numbers
// that go; the second drops shown listings and products that sit on those numbers.
void settleRemovals(SeriesContentList& shown, const SeriesContentList& device)
{
    // What the wire removes: whole series by number, products by numbers,
    // also the copies of a product that the tree no longer shows.
    std::set<int> wholeSeries;
    std::set<std::pair<int, int>> products;
    for (const auto& series : device) {
        const auto itShown = shown.find(series.first);
        if (itShown == shown.end()) {
            const std::set<int> numbers = seriesNumbers(series.second);
            wholeSeries.insert(numbers.begin(), numbers.end());
            continue;
        }
        for (const auto& product : series.second.products) {
            const auto itProduct = itShown->second.products.find(product.first);
            std::set<std::pair<int, int>> kept;
            if (itProduct != itShown->second.products.end() && !itProduct->second.listings.empty()) {
                kept = productEntries(itShown->second, itProduct->second);
            } else if (itProduct != itShown->second.products.end()) {
                // Replaced from a folder: it lands on one listing, the others go.
                const std::optional<int> landing = landingProduct(series.second, product.second);
                if (landing)
                    kept.insert({landingSeries(series.second), *landing});
            }
            // Example: the device lists "P" as (1,5) and (3,8) and the tree still shows only
            // (3,8), so (1,5) is collected. If "Q" is also listed as (1,5), the second pass drops
            // that listing of "Q" too.
            for (const auto& entry : productEntries(series.second, product.second))
                if (!kept.count(entry))
                    products.insert(entry);
        }
    }
    const auto removed = [&](const std::pair<int, int>& entry) {
        return wholeSeries.count(entry.first) || products.count(entry);
    };
    for (auto itSeries = shown.begin(); itSeries != shown.end();) {
        const auto itDevice = device.find(itSeries->first);
        // The device has no series of this name, so no removal can reach it.
        if (itDevice == device.end()) {
            ++itSeries;
            continue;
        }
        auto& shownProducts = itSeries->second.products;
        for (auto itProduct = shownProducts.begin(); itProduct != shownProducts.end();) {
            const auto itHeld = itDevice->second.products.find(itProduct->first);
            bool bGone = false;
            if (!itProduct->second.listings.empty()) {
                bGone = !keepListings(itProduct->second, [&removed](const ProductListing& listing) {
                    return !removed({listing.series, listing.product});
                });
            } else if (itHeld != itDevice->second.products.end()) {
                // From a folder: it goes under the number of the product it replaces.
                const std::optional<int> landing = landingProduct(itDevice->second, itHeld->second);
                // Without a landing number the product replaces nothing on the device and stays.
                bGone = landing && removed({landingSeries(itDevice->second), *landing});
            }
            itProduct = bGone ? shownProducts.erase(itProduct) : std::next(itProduct);
        }
        const std::set<int> numbers = seriesNumbers(itDevice->second);
        // A series emptied of products stays shown unless its numbers all go as whole series.
        // seriesNumbers never returns an empty set, for which all_of would be true.
        const bool bSeriesGone = std::all_of(numbers.begin(), numbers.end(),
                                             [&wholeSeries](int nNumber) { return wholeSeries.count(nNumber) > 0; });
        itSeries = bSeriesGone && shownProducts.empty() ? shown.erase(itSeries) : std::next(itSeries);
    }
}

int subStatusToErrorCode(int nSubStatus)
{
    // 1 gives 2000 and 7 gives 2006; 0, 8 and negative values give 1.
    return nSubStatus >= 1 && nSubStatus <= 7 ? 1999 + nSubStatus : 1;
}

} // namespace Tapsuite
