/*
 * Turns a line-based content text into a tree of series, products and their pictures and videos,
 * and renders that tree as the XML a terminal gives to the series query. Loading reads the file
 * and passes its text to the parser; the answer functions then set a content reply, a status reply
 * or silence on a CTerminal. All three use the same method and url, so they steer one and the same
 * query.
 */
#include "CHologramRole.h"

#include <fstream>
#include <sstream>

namespace termsim {

// The client sends the whole request line as the url of a GET.
const char* const kHologramSeriesUrl = "GET /Quorvex/Publish/ProductMgr/productSeries\r\n";

namespace {

// Makes a name fit for a double-quoted XML attribute, which is why an apostrophe can stay as it
// is. Going character by character keeps the ampersands it adds from being escaped again.
std::string escaped(const std::string& strText)
{
    std::string strOut;
    for (char ch : strText) {
        switch (ch) {
        case '&': strOut += "&amp;"; break;
        case '<': strOut += "&lt;"; break;
        case '>': strOut += "&gt;"; break;
        case '"': strOut += "&quot;"; break;
        default: strOut += ch;
        }
    }
    return strOut;
}

} // namespace

// Each entry attaches to the latest parent above it, so order matters: after "series 1 Spring" and
// "product 0 Desk Lamp", "picture a.jpg" lands in that product's vecPictures. Text without entries
// gives empty content and true. strError has to be empty on entry, since text in it counts as a
// failure.
bool parseHologramContent(const std::string& strText, HologramContent& content, std::string& strError)
{
    content.clear();
    std::istringstream input(strText);
    std::string strLine;
    // Blank and comment lines are counted too, so the number in an error matches the file.
    for (int nLine = 1; std::getline(input, strLine); ++nLine) {
        // Files with CRLF line ends leave a carriage return here, which would otherwise become
        // part of the name.
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        // Only a "#" in the first column starts a comment; an indented one is rejected as an
        // entry.
        if (strLine.empty() || strLine[0] == '#')
            continue;
        std::istringstream line(strLine);
        std::string strWord;
        line >> strWord;
        int nFlag = 0;
        if ((strWord == "series" || strWord == "product") && !(line >> nFlag))
            strWord = "bad flag";
        std::string strName;
        // Takes the rest of the line, so names may contain spaces.
        std::getline(line >> std::ws, strName);
        // Looks at the last series only: a picture straight after a new series line is rejected,
        // even if an earlier series has products.
        const bool bHasProduct = !content.empty() && !content.back().vecProducts.empty();
        if (strName.empty())
            strError = "line " + std::to_string(nLine) + ": no name";
        else if (strWord == "series")
            content.push_back({nFlag, strName, {}});
        else if (strWord == "product" && !content.empty())
            content.back().vecProducts.push_back({nFlag, strName, {}, {}});
        else if (strWord == "picture" && bHasProduct)
            content.back().vecProducts.back().vecPictures.push_back(strName);
        else if (strWord == "video" && bHasProduct)
            content.back().vecProducts.back().vecVideos.push_back(strName);
        else
            strError = "line " + std::to_string(nLine) + ": not understood: " + strLine;
        // The first bad line drops everything read so far, so a caller never gets partial content.
        if (!strError.empty()) {
            content.clear();
            return false;
        }
    }
    return true;
}

bool loadHologramContent(const std::string& strPath, HologramContent& content, std::string& strError)
{
    std::ifstream file(strPath, std::ios::binary);
    if (!file) {
        strError = strPath + ": cannot be read";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (parseHologramContent(text.str(), content, strError))
        return true;
    strError = strPath + ", " + strError;
    return false;
}

// Keeps the order of the content; empty content still gives a complete document with an empty
// list.
std::string hologramSeriesReply(const HologramContent& content)
{
    std::string strOut = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ProductSeriesList>\n";
    for (const SHologramSeries& series : content) {
        strOut +=
            " <ProductSeries flag=\"" + std::to_string(series.nFlag) + "\" name=\"" + escaped(series.strName) + "\">\n";
        for (const SHologramProduct& product : series.vecProducts) {
            strOut += "  <Product flag=\"" + std::to_string(product.nFlag) + "\" name=\"" + escaped(product.strName) +
                "\">\n";
            for (const std::string& strPicture : product.vecPictures)
                strOut += "   <Picture name=\"" + escaped(strPicture) + "\"/>\n";
            for (const std::string& strVideo : product.vecVideos)
                strOut += "   <Video name=\"" + escaped(strVideo) + "\"/>\n";
            strOut += "  </Product>\n";
        }
        strOut += " </ProductSeries>\n";
    }
    return strOut + "</ProductSeriesList>\n";
}

// The one number fills both statusCode and subStatusCode. The path is written out here apart from
// kHologramSeriesUrl, so a change to one needs the same change in the other.
std::string hologramStatusReply(int nSubStatus)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ResponseStatus>\n"
           " <requestURL>/Quorvex/Publish/ProductMgr/productSeries</requestURL>\n"
           " <statusCode>" +
        std::to_string(nSubStatus) + "</statusCode>\n <statusString>Refused</statusString>\n <subStatusCode>" +
        std::to_string(nSubStatus) + "</subStatusCode>\n</ResponseStatus>\n";
}

// The XML is built at the call, so later changes to content show only after another call.
void answerHologramContent(CTerminal& terminal, const HologramContent& content)
{
    terminal.setXmlReply(uplinqwire::EXmlMethod::Get, kHologramSeriesUrl,
                         SXmlReply{hologramSeriesReply(content), false});
}

void answerHologramStatus(CTerminal& terminal, int nSubStatus)
{
    terminal.setXmlReply(uplinqwire::EXmlMethod::Get, kHologramSeriesUrl,
                         SXmlReply{hologramStatusReply(nSubStatus), false});
}

void silenceHologramQuery(CTerminal& terminal)
{
    // The true flag is what asks for silence; the two functions above pass false with their text.
    terminal.setXmlReply(uplinqwire::EXmlMethod::Get, kHologramSeriesUrl, SXmlReply{std::string(), true});
}

} // namespace termsim
