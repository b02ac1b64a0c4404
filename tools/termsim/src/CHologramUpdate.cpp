/*
 * Turns the XML body of a content update into a request, carries it out against a device's folder
 * and content list, and answers with a status document. A body is first read tag by tag into
 * series, products and removals; then the zips are fetched and unpacked, and the content is
 * rebuilt from the files found. acceptHologramUpdates ties this to a terminal through one shared
 * state. The XML handler and the function it returns both lock that state's mutex, change the
 * content and renew the stored series reply.
 */
#include "CHologramUpdate.h"

#include <Schemashift/CZipAndUnzip.h>

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace termsim {

const char* const kHologramUpdateUrl = "PUT /Quorvex/Publish/ProductMgr/contentUpdate\r\n";

namespace {

// Works in one pass from left to right, so the output of one entity is not read again as the start
// of another: "&amp;lt;" becomes "&lt;" and not "<". An ampersand that starts none of the five
// entities is copied as it stands.
std::string unescaped(const std::string& strText)
{
    static const std::pair<const char*, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string strOut;
    for (size_t i = 0; i < strText.size(); ++i) {
        bool bEntity = false;
        for (const auto& entity : kEntities) {
            const size_t nLength = std::char_traits<char>::length(entity.first);
            if (strText.compare(i, nLength, entity.first) == 0) {
                strOut += entity.second;
                // The loop's own ++i takes the last step: for "&lt;" at 0, i becomes 3 here and 4
                // on the next round.
                i += nLength - 1;
                bEntity = true;
                break;
            }
        }
        if (!bEntity)
            strOut += strText[i];
    }
    return strOut;
}

// One tag of the body: its name (with a leading '/' for an end tag), its
// attributes and whether it closes itself.
struct STag
{
    std::string strName;
    std::map<std::string, std::string> mapAttributes;
    bool bSelfClosing = false;
};

// Finds the next tag from nPos on and moves nPos behind its '>', so the caller passes the same
// nPos again to walk the body. Text between tags is skipped. False means that no complete tag is
// left.
bool nextTag(const std::string& strText, size_t& nPos, STag& tag)
{
    while (true) {
        const size_t nStart = strText.find('<', nPos);
        if (nStart == std::string::npos)
            return false;
        const size_t nEnd = strText.find('>', nStart);
        if (nEnd == std::string::npos)
            return false;
        nPos = nEnd + 1;
        std::string strInner = strText.substr(nStart + 1, nEnd - nStart - 1);
        if (strInner.empty() || strInner[0] == '?' || strInner[0] == '!')
            continue;
        // The caller reuses one STag, so without this reset the attributes of the previous tag
        // would show up in this one.
        tag = STag();
        tag.bSelfClosing = strInner.back() == '/';
        if (tag.bSelfClosing)
            strInner.pop_back();
        // A tag without attributes gives npos here: the name is then the whole text and the loop
        // below is not entered.
        size_t i = strInner.find_first_of(" \t\r\n");
        tag.strName = strInner.substr(0, i);
        while (i != std::string::npos && i < strInner.size()) {
            const size_t nEq = strInner.find('=', i);
            if (nEq == std::string::npos)
                break;
            const size_t nNameStart = strInner.find_first_not_of(" \t\r\n", i);
            const std::string strName = strInner.substr(nNameStart, nEq - nNameStart);
            const size_t nOpen = strInner.find('"', nEq);
            // Without an opening quote nClose becomes npos as well, since nOpen + 1 would wrap to
            // 0 and search from the start of the tag. The attributes read so far are kept and the
            // rest of the tag is ignored.
            const size_t nClose = nOpen == std::string::npos ? nOpen : strInner.find('"', nOpen + 1);
            if (nClose == std::string::npos)
                break;
            tag.mapAttributes[strName] = unescaped(strInner.substr(nOpen + 1, nClose - nOpen - 1));
            i = nClose + 1;
        }
        return true;
    }
}

// A missing flag counts as 0 and a missing name or url as empty. std::stoi throws for text without
// a leading number and for a value out of range, and both end as the same error.
bool readItem(const STag& tag, SHologramUpdateItem& item, std::string& strError)
{
    const auto itFlag = tag.mapAttributes.find("flag");
    try {
        item.nFlag = itFlag == tag.mapAttributes.end() ? 0 : std::stoi(itFlag->second);
    } catch (const std::exception&) {
        strError = "flag is not a number";
        return false;
    }
    const auto itName = tag.mapAttributes.find("name");
    const auto itUrl = tag.mapAttributes.find("url");
    item.strName = itName == tag.mapAttributes.end() ? std::string() : itName->second;
    item.strUrl = itUrl == tag.mapAttributes.end() ? std::string() : itUrl->second;
    // applyUpdate uses the name as one folder level below the device's folder; a slash or a dot
    // name would point to some other level.
    if (item.strName.find('/') != std::string::npos || item.strName == ".." || item.strName == ".") {
        strError = "name \"" + item.strName + "\" is not a plain name";
        return false;
    }
    return true;
}

// The device's state: content and folder, shared by the handler calls.
struct SDeviceState
{
    // Held for a whole update, downloads included, so a change made behind the client waits until
    // the update is done.
    std::mutex mutex;
    HologramContent content;
    fs::path folder;
    bool bCanFetch = true;
    int nDownloads = 0;
};

// libcurl's write callback. A count smaller than the one offered makes libcurl abort the transfer,
// so a failed write ends as a failed download.
size_t writeToFile(char* pData, size_t nSize, size_t nCount, void* pFile)
{
    return std::fwrite(pData, nSize, nCount, static_cast<std::FILE*>(pFile));
}

// The target is created or emptied before the transfer starts, so a failed transfer leaves a file
// behind, which fetchInto removes.
bool download(const std::string& strUrl, const fs::path& target, std::string& strError)
{
    std::FILE* pFile = std::fopen(target.c_str(), "wb");
    if (!pFile) {
        strError = "cannot write " + target.string();
        return false;
    }
    CURL* pCurl = curl_easy_init();
    curl_easy_setopt(pCurl, CURLOPT_URL, strUrl.c_str());
    curl_easy_setopt(pCurl, CURLOPT_WRITEFUNCTION, &writeToFile);
    curl_easy_setopt(pCurl, CURLOPT_WRITEDATA, pFile);
    // Without this an HTTP error page would be stored as if it were the zip, and the transfer
    // would count as a success.
    curl_easy_setopt(pCurl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(pCurl, CURLOPT_CONNECTTIMEOUT, 5L);
    curl_easy_setopt(pCurl, CURLOPT_TIMEOUT, 60L);
    // Keeps libcurl from using signals for its timeouts, which a program with several threads
    // needs.
    curl_easy_setopt(pCurl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(pCurl);
    curl_easy_cleanup(pCurl);
    // Closing flushes the buffered bytes, so the unpacker, which opens the file by its path, finds
    // all of them.
    std::fclose(pFile);
    if (code == CURLE_OK)
        return true;
    strError = std::string("download failed: ") + curl_easy_strerror(code);
    return false;
}

// Downloads the zip and unpacks it into a fresh target folder.
bool fetchInto(SDeviceState& state, const std::string& strUrl, const fs::path& target, std::string& strError)
{
    std::string strSource = strUrl;
    // The search for '/' starts at 7, behind the http scheme, so the host is cut off and the path
    // kept. Without such a slash npos + 1 wraps to 0 and the whole text is appended.
    if (!state.bCanFetch) // a device that cannot reach the client: nothing listens on port 1
        strSource = "http://127.0.0.1:1/" + strUrl.substr(std::min(strUrl.size(), strUrl.find('/', 7) + 1));
    const fs::path zipPath = state.folder / ("download-" + std::to_string(++state.nDownloads) + ".zip");
    const bool bOk = download(strSource, zipPath, strError);
    std::error_code ec;
    if (bOk) {
        // The old folder goes only after the download has succeeded, so a failed one leaves the
        // earlier files in place.
        fs::remove_all(target, ec);
        if (CZipAndUnzip::UncompressZipToDir(zipPath.c_str(), target.c_str(), "") != 1)
            strError = "the zip from " + strUrl + " could not be unpacked";
    }
    fs::remove(zipPath, ec);
    // A failure to unpack shows only in strError, so the caller has to pass it in empty.
    return bOk && strError.empty();
}

// Builds a product from the regular files directly in the folder. The names are sorted because a
// directory is listed in no fixed order. Suffixes are compared in lower case, so "A.PNG" is a
// picture; a file with another suffix is left out.
SHologramProduct productFrom(const fs::path& folder, int nFlag, const std::string& strName)
{
    SHologramProduct product{nFlag, strName, {}, {}};
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& strFile : names) {
        std::string strSuffix = fs::path(strFile).extension().string();
        std::transform(strSuffix.begin(), strSuffix.end(), strSuffix.begin(), ::tolower);
        if (strSuffix == ".mp4" || strSuffix == ".mov")
            product.vecVideos.push_back(strFile);
        else if (strSuffix == ".png" || strSuffix == ".jpg" || strSuffix == ".jpeg")
            product.vecPictures.push_back(strFile);
    }
    return product;
}

// Goes one above the largest flag and fills no gaps: 1 and 4 give 5, an empty list gives 1. The
// result is never 0, which findEntry takes as "search by name".
template<class Entry>
int nextFlag(const std::vector<Entry>& entries)
{
    int nMax = 0;
    for (const Entry& entry : entries)
        nMax = std::max(nMax, entry.nFlag);
    return nMax + 1;
}

// The entry a flag (not 0) or else the name names; null when none does.
template<class Entry>
Entry* findEntry(std::vector<Entry>& entries, int nFlag, const std::string& strName)
{
    for (Entry& entry : entries)
        if (nFlag != 0 ? entry.nFlag == nFlag : entry.strName == strName)
            return &entry;
    return nullptr;
}

// Replaces the matching product under its old flag or adds a new one. A flag that matches nothing
// is not kept: flag 9 sent to a series with 1 and 2 is added as 3.
void putProduct(SHologramSeries& series, SHologramProduct product)
{
    if (SHologramProduct* pOld = findEntry(series.vecProducts, product.nFlag, product.strName)) {
        product.nFlag = pOld->nFlag;
        *pOld = product;
        return;
    }
    product.nFlag = nextFlag(series.vecProducts);
    series.vecProducts.push_back(product);
}

// A series is found by its name first: the flag of a partly chosen series
// may be the client's selection mark rather than the device's number.
SHologramSeries& seriesFor(HologramContent& content, int nFlag, const std::string& strName)
{
    if (SHologramSeries* pSeries = findEntry(content, 0, strName))
        return *pSeries;
    if (SHologramSeries* pSeries = nFlag != 0 ? findEntry(content, nFlag, strName) : nullptr)
        return *pSeries;
    // The reference returned here points into content and holds only until the next series is
    // added, so applyUpdate asks for a new one for each item.
    content.push_back({nextFlag(content), strName, {}});
    return content.back();
}

// Works on a copy that replaces the state's content only at the end, so a failed fetch leaves the
// content list as it was. Removals come after the updates and therefore win when both name the
// same entry.
bool applyUpdate(SDeviceState& state, const SHologramUpdateRequest& request, std::string& strError)
{
    HologramContent content = state.content;
    for (const SHologramUpdateItem& item : request.vecSeries) {
        const fs::path seriesFolder = state.folder / item.strName;
        SHologramSeries& series = seriesFor(content, item.nFlag, item.strName);
        if (!request.bProductForm) {
            if (!fetchInto(state, item.strUrl, seriesFolder, strError))
                return false;
            std::error_code ec;
            // In the series form each direct subfolder of the unpacked zip is one product named
            // after it. Flag 0 makes putProduct look for it by name.
            for (const auto& entry : fs::directory_iterator(seriesFolder, ec)) {
                if (!entry.is_directory())
                    continue;
                const std::string strProduct = entry.path().filename().string();
                putProduct(series, productFrom(entry.path(), 0, strProduct));
            }
            continue;
        }
        // In the product form the series has no zip of its own. Only the folder of each named
        // product is replaced, and its neighbours stay.
        for (const SHologramUpdateItem& productItem : item.vecProducts) {
            const fs::path productFolder = seriesFolder / productItem.strName;
            if (!fetchInto(state, productItem.strUrl, productFolder, strError))
                return false;
            putProduct(series, productFrom(productFolder, productItem.nFlag, productItem.strName));
        }
    }
    for (const auto& removal : request.mapRemovals) {
        for (SHologramSeries& series : content) {
            if (series.nFlag != removal.first)
                continue;
            auto& products = series.vecProducts;
            products.erase(std::remove_if(products.begin(), products.end(),
                                          [&removal](const SHologramProduct& product) {
                                              return std::find(removal.second.begin(), removal.second.end(),
                                                               product.nFlag) != removal.second.end();
                                          }),
                           products.end());
        }
    }
    // The step above takes out single products and leaves the series standing, even an empty one;
    // here the series itself goes.
    content.erase(std::remove_if(content.begin(), content.end(),
                                 [&request](const SHologramSeries& series) {
                                     return request.setWholeRemovals.count(series.nFlag) != 0;
                                 }),
                  content.end());
    state.content = content;
    return true;
}

std::string statusReply(int nStatus, const std::string& strText)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ResponseStatus>\n"
           " <requestURL>/Quorvex/Publish/ProductMgr/contentUpdate</requestURL>\n <statusCode>" +
        std::to_string(nStatus) + "</statusCode>\n <statusString>" + strText + "</statusString>\n <subStatusCode>" +
        std::to_string(nStatus == 1 ? 0 : 5) + "</subStatusCode>\n</ResponseStatus>\n";
}

} // namespace

// Walks the tags in one flat pass and remembers only the current section and whether a series is
// open. Unknown tags are skipped. After a false result the request may be partly filled.
bool parseHologramUpdate(const std::string& strBody, SHologramUpdateRequest& request, std::string& strError)
{
    request = SHologramUpdateRequest();
    enum class Section
    {
        None,
        Series,
        Product,
        Remove
    } section = Section::None;
    size_t nPos = 0;
    STag tag;
    bool bRoot = false;
    int nRemovalSeries = 0;
    bool bInSeries = false;
    while (nextTag(strBody, nPos, tag)) {
        const std::string& strName = tag.strName;
        if (strName == "ContentUpdate") {
            bRoot = true;
        } else if (strName == "SeriesUpdate" || strName == "ProductUpdate" || strName == "Remove") {
            // A section lasts until the next section tag, as its end tag is not looked at. One
            // ProductUpdate puts the whole request into the product form.
            section = strName == "SeriesUpdate" ? Section::Series
                                                : (strName == "ProductUpdate" ? Section::Product : Section::Remove);
            request.bProductForm = request.bProductForm || section == Section::Product;
        } else if (strName == "ProductSeries") {
            SHologramUpdateItem item;
            if (!readItem(tag, item, strError))
                return false;
            if (section == Section::Remove) {
                nRemovalSeries = item.nFlag;
                // Naming the key creates an empty list, so a series without listed products is
                // recorded too.
                request.mapRemovals[nRemovalSeries];
                const auto itWhole = tag.mapAttributes.find("whole");
                if (itWhole != tag.mapAttributes.end() && itWhole->second == "1")
                    request.setWholeRemovals.insert(nRemovalSeries);
            } else {
                request.vecSeries.push_back(item);
            }
            // A self-closing series has no end tag, so products that follow it must not be added
            // to it.
            bInSeries = !tag.bSelfClosing;
        } else if (strName == "/ProductSeries") {
            bInSeries = false;
        } else if (strName == "Product" && bInSeries) {
            SHologramUpdateItem item;
            if (!readItem(tag, item, strError))
                return false;
            // A removal needs only the flag. The check for an empty list in the other branch
            // matters because a series opened under Remove is not in vecSeries.
            if (section == Section::Remove)
                request.mapRemovals[nRemovalSeries].push_back(item.nFlag);
            else if (!request.vecSeries.empty())
                request.vecSeries.back().vecProducts.push_back(item);
        }
    }
    if (!bRoot)
        strError = "no ContentUpdate element";
    return bRoot;
}

// The handler and the returned function share the state, which lives as long as either of them.
// Both hold the terminal by reference, so it has to outlive them.
std::function<void(const HologramContentChange&)>
acceptHologramUpdates(CTerminal& terminal, const HologramContent& content, const std::string& strFolder, bool bCanFetch)
{
    auto pState = std::make_shared<SDeviceState>();
    pState->content = content;
    pState->folder = strFolder;
    pState->bCanFetch = bCanFetch;
    std::error_code ec;
    fs::create_directories(pState->folder, ec);
    answerHologramContent(terminal, content);
    terminal.setXmlHandler(
        uplinqwire::EXmlMethod::Put, kHologramUpdateUrl, [pState, &terminal](const std::string& strBody) {
            std::lock_guard<std::mutex> lock(pState->mutex);
            SHologramUpdateRequest request;
            std::string strError;
            if (!parseHologramUpdate(strBody, request, strError) || !applyUpdate(*pState, request, strError))
                return statusReply(6, strError);
            // The next series reply shows the result, unless the device was made silent.
            terminal.updateXmlReply(uplinqwire::EXmlMethod::Get, kHologramSeriesUrl,
                                    SXmlReply{hologramSeriesReply(pState->content), false});
            return statusReply(1, "OK");
        });
    return [pState, &terminal](const HologramContentChange& change) {
        std::lock_guard<std::mutex> lock(pState->mutex);
        // The change runs under the lock, so it must not call the returned function again: the
        // mutex is not recursive.
        change(pState->content);
        terminal.updateXmlReply(uplinqwire::EXmlMethod::Get, kHologramSeriesUrl,
                                SXmlReply{hologramSeriesReply(pState->content), false});
    };
}

} // namespace termsim
