/*
 * Turns the XML replies of hologram devices into records. Both parse methods clear their record,
 * then let walk check the text and call a lambda for the elements below the root, which fills the
 * record from the reader. The first failure code ends the walk and becomes the result, and the
 * record is then emptied again, so a caller is not left with half a reply.
 */
#include "Datacourt/HologramContentRecords.h"

#include <Keel/XmlGuard.h>

#include <QXmlStreamReader>

namespace Datacourt {

namespace {

using namespace HologramReply;

// The root counts as depth 1, so a product list uses all four levels: list, series, product,
// picture or video.
constexpr int kMaxDepth = 4;

// The XML limits every text is held to (size, DTD, depth, UTF-8) before
// the parser sees it; a refusal is logged once. kParseOk when they hold.
int guard(const std::string& strText, const char* szRoot)
{
    using namespace Keel::XmlGuard;
    const std::string strDocument = std::string("hologram ") + szRoot + " answer";
    switch (GuardXml(strText, strDocument.c_str(), static_cast<std::size_t>(kMaxReplyBytes))) {
    case XmlAccepted: return kParseOk;
    case XmlTooLarge: return kTooLarge;
    case XmlDoctype: return kDtdRefused;
    // These three are not told apart for the caller; they leave the switch and become kMalformed.
    case XmlTooDeep:
    case XmlBadUtf8:
    case XmlMalformed: break;
    }
    return kMalformed;
}

// Walks one reply: checks the XML limits, the DTD, depth and root, and hands
// every start element below the root to onElement(depth, reader). onElement
// answers kParseOk or a failure code; it may read its element up to the end
// tag.
template<typename OnElement>
int walk(const std::string& strText, const char* szRoot, OnElement onElement)
{
    if (strText.empty())
        return kEmpty;
    const int nGuard = guard(strText, szRoot);
    if (nGuard != kParseOk)
        return nGuard;
    // fromRawData does not copy, so strText has to outlive the reader. The cast to int comes after
    // guard has applied the size limit.
    QXmlStreamReader reader(QByteArray::fromRawData(strText.data(), static_cast<int>(strText.size())));
    int nDepth = 0;
    bool bRootSeen = false;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD: return kDtdRefused;
        // The reader resolves the predefined entities, such as amp, by itself; what arrives here
        // is a reference it could not resolve.
        case QXmlStreamReader::EntityReference: return kDtdRefused;
        case QXmlStreamReader::StartElement: {
            ++nDepth;
            if (nDepth > kMaxDepth)
                return kMalformed;
            if (nDepth == 1) {
                if (bRootSeen || reader.name() != QLatin1String(szRoot))
                    return kWrongRoot;
                bRootSeen = true;
                break;
            }
            const int nResult = onElement(nDepth, reader);
            if (nResult != kParseOk)
                return nResult;
            // readElementText leaves the reader on the end tag, so the EndElement case below does
            // not get to see it. Without this step the second field of a ResponseStatus would be
            // counted at depth 3 and refused. A handler that reads just attributes leaves the
            // reader on the start tag, and the depth stands.
            if (reader.isEndElement()) // the handler read the element to its end
                --nDepth;
            break;
        }
        case QXmlStreamReader::EndElement: --nDepth; break;
        default: break;
        }
    }
    // atEnd is also true after a parse error, so leaving the loop does not by itself mean the text
    // was complete.
    if (reader.hasError())
        return kMalformed;
    return bRootSeen ? kParseOk : kMalformed;
}

bool readInt(const QString& strText, int& nValue)
{
    bool bOk = false;
    // Surrounding blanks are accepted, so " 5 " gives 5. On failure toInt answers 0, which
    // overwrites the earlier nValue.
    nValue = strText.trimmed().toInt(&bOk);
    return bOk;
}

// name="..." (required) and, when pFlag is given, flag="..." (a number, 0 when absent).
int readNamed(const QXmlStreamReader& reader, std::string& strName, int* pFlag)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    // The attribute has to be there, but an empty name passes.
    if (!attributes.hasAttribute(QLatin1String("name")))
        return kBadField;
    strName = attributes.value(QLatin1String("name")).toString().toStdString();
    // A flag that is present but not a number fails the reply; an absent one leaves *pFlag as it
    // was.
    if (pFlag && attributes.hasAttribute(QLatin1String("flag")) &&
        !readInt(attributes.value(QLatin1String("flag")).toString(), *pFlag))
        return kBadField;
    return kParseOk;
}

} // namespace

int ProductSeriesList::parse(const std::string& strText)
{
    series.clear();
    const int nResult = walk(strText, "ProductSeriesList", [this](int nDepth, QXmlStreamReader& reader) {
        // Elements arrive in document order, so the last series and its last product are the
        // parents of whatever comes deeper: a Picture at depth 4 goes to
        // series.back().products.back().
        const auto name = reader.name();
        if (nDepth == 2 && name == QLatin1String("ProductSeries")) {
            series.emplace_back();
            return readNamed(reader, series.back().name, &series.back().flag);
        }
        if (nDepth == 3 && name == QLatin1String("Product") && !series.empty()) {
            series.back().products.emplace_back();
            Product& product = series.back().products.back();
            return readNamed(reader, product.name, &product.flag);
        }
        if (nDepth == 4 && !series.empty() && !series.back().products.empty()) {
            Product& product = series.back().products.back();
            if (name == QLatin1String("Picture")) {
                product.pictures.emplace_back();
                return readNamed(reader, product.pictures.back().name, nullptr);
            }
            if (name == QLatin1String("Video")) {
                product.videos.emplace_back();
                return readNamed(reader, product.videos.back().name, nullptr);
            }
        }
        // An unknown element, or a known one at the wrong depth, fails the whole list, whereas
        // ResponseStatus reads past unknown fields.
        return kBadField;
    });
    if (nResult != kParseOk)
        series.clear();
    return nResult;
}

int ResponseStatus::parse(const std::string& strText)
{
    *this = ResponseStatus();
    bool bStatus = false;
    bool bSubStatus = false;
    int nResult = walk(strText, "ResponseStatus", [&](int nDepth, QXmlStreamReader& reader) {
        if (nDepth != 2)
            return kBadField;
        // Copied before the text is read, because reader.name() changes as the reader moves on.
        const auto name = reader.name().toString();
        // An element nested inside a field raises a reader error, which the next check turns into
        // kMalformed.
        const QString strValue = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (reader.hasError())
            return kMalformed;
        if (name == QLatin1String("statusCode")) {
            bStatus = readInt(strValue, statusCode);
            return bStatus ? kParseOk : kBadField;
        }
        if (name == QLatin1String("subStatusCode")) {
            bSubStatus = readInt(strValue, subStatusCode);
            return bSubStatus ? kParseOk : kBadField;
        }
        if (name == QLatin1String("statusString"))
            statusString = strValue.toStdString();
        return kParseOk; // other fields are read past
    });
    // Both numbers are required while statusString is optional: a reply with statusCode alone is
    // well-formed but ends in kBadField.
    if (nResult == kParseOk && (!bStatus || !bSubStatus))
        nResult = kBadField;
    if (nResult != kParseOk)
        *this = ResponseStatus();
    return nResult;
}

} // namespace Datacourt
