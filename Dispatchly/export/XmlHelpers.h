#pragma once
// Helpers of the schedule export around libxml2 and text conversion.
#include <libxml/tree.h>

#include <string>

namespace Datacourt {
namespace ScheduleXML {
struct ScheduleInfo;
}
} // namespace Datacourt

namespace Dispatchly {

namespace ParseErrorCode {
enum ErrorCode : int
{
    Success = 0,
    EmptyText = 1,    // nothing to parse
    NotParsed = 2,    // libxml2 refused the text
    NoRoot = 3,       // no root element
    RootMismatch = 4, // no element of the expected root name
    Refused = 5,      // the XML limits refuse the text (Keel/XmlGuard.h): never parsed
};
} // namespace ParseErrorCode

// From node on, following the next-sibling links, the first element named
// name; node is set to it. False (node unchanged) when there is none.
bool findSiblingElement(xmlNode*& node, const xmlChar* name);

// NUL-terminated UTF-8 text in the system code page: the identity on Linux,
// whose system code page is UTF-8. A null text gives an empty one.
void utf8ToLocal(std::string& out, const char* szText);

// Finds the element named szRootName among the document's root and its
// following siblings and hands its own XML text out (logs each failure). The
// text is held to the XML limits of a stored document first.
ParseErrorCode::ErrorCode findXmlRootElement(const std::string& strXml, const char* szRootName,
                                             std::string& strElement);

// Readers of the records TParseXmlDoc fills, from their element's text.
bool parseXmlRecord(Datacourt::ScheduleXML::ScheduleInfo& record, const std::string& strElement);

// Parses an XML document into a record whose reader is an overload of
// parseXmlRecord(record, element text) returning bool. A record that does
// not read its element gives NotParsed.
template<class Record>
ParseErrorCode::ErrorCode TParseXmlDoc(Record& record, const std::string& strXml, const char* szRootName)
{
    std::string strElement;
    const ParseErrorCode::ErrorCode eCode = findXmlRootElement(strXml, szRootName, strElement);
    if (eCode != ParseErrorCode::Success)
        return eCode;
    return parseXmlRecord(record, strElement) ? ParseErrorCode::Success : ParseErrorCode::NotParsed;
}

} // namespace Dispatchly
