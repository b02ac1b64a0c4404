/*
 * Converts a caption configuration to an XML document and back, and compares its records. The
 * fields templates pair the members with their names for whatever visitor is passed in, while
 * comparing, writing and reading are left to the shared record helpers.
 */
#include "Datacourt/InsertCharacterRecords.h"
#include "Datacourt/DatacourtError.h"

#include "DcLog.h"
#include "RecordXml.h"

namespace Datacourt {

namespace XMLModuleNameSpace {

// A visitor sees just the members passed to it here, so a new member of the record needs its own
// line.
template<class V>
void fields(V& v, InsertMessage& r)
{
    v("id", r.id);
    v("title", r.title);
    v("text", r.text);
    v("startTime", r.startTime);
    v("endTime", r.endTime);
}

template<class V>
void fields(V& v, InsertCharacter& r)
{
    v("positionType", r.positionType);
    v("positionX", r.positionX);
    v("positionY", r.positionY);
    v("height", r.height);
    v("width", r.width);
    v("fontSize", r.fontSize);
    v("fontColor", r.fontColor);
    v("backColor", r.backColor);
    v("backTransparent", r.backTransparent);
    v("flag", r.flag);
    v("scrollDirection", r.scrollDirection);
    v("scrollSpeed", r.scrollSpeed);
}

template<class V>
void fields(V& v, InsertCharacterCfg& r)
{
    v("mode", r.mode);
    v("InsertCharacter", r.InsertCharacter);
    // The list goes through v.list with a second name for its entries, while the nested record
    // above uses the plain call.
    v.list("InsertMessageList", "InsertMessage", r.InsertMessageList);
}

bool operator==(const InsertMessage& a, const InsertMessage& b)
{
    return sameRecord(a, b);
}
bool operator==(const InsertCharacter& a, const InsertCharacter& b)
{
    return sameRecord(a, b);
}
bool operator==(const InsertCharacterCfg& a, const InsertCharacterCfg& b)
{
    return sameRecord(a, b);
}

} // namespace XMLModuleNameSpace

// Shared by writing and parsing, so both agree on the root name.
const char* const kInsertCharacterRoot = "InsertCharacterCfg";

std::string genTinyXmlDoc(const XMLModuleNameSpace::InsertCharacterCfg& config, const std::string& strVersion)
{
    return recordDocument(kInsertCharacterRoot, config, strVersion.c_str());
}

bool parseTinyXmlDoc(const std::string& strText, XMLModuleNameSpace::InsertCharacterCfg& config)
{
    if (!readRecordDocument(strText, kInsertCharacterRoot, config))
        return failWith(ErrBadDocument, QStringLiteral("caption document: not a caption configuration"));
    // Exactly kMaxMessages entries still pass; one more refuses the whole document instead of
    // cutting the list short.
    if (config.InsertMessageList.size() > XMLModuleNameSpace::InsertCharacterCfg::kMaxMessages) {
        // Taken before config is reset, because the error text needs the count that was read.
        const size_t nCount = config.InsertMessageList.size();
        config = XMLModuleNameSpace::InsertCharacterCfg();
        return failWith(ErrBadDocument,
                        QStringLiteral("caption document: %1 messages, at most %2 are allowed")
                            .arg(nCount)
                            .arg(XMLModuleNameSpace::InsertCharacterCfg::kMaxMessages));
    }
    return true;
}

} // namespace Datacourt
