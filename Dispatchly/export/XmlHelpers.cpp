/*
 * Checks and parses an XML text and cuts one named element out of it, whose own text then goes to
 * a record reader. findXmlRootElement works in a fixed order: limits, libxml2 parse, search from
 * the root on, write-out. An early return leaves strElement as it was.
 */
#include "XmlHelpers.h"

#include <Datacourt/ScheduleXML.h>
#include <Keel/CLog.h>
#include <Keel/XmlGuard.h>

#include <libxml/parser.h>

#include <memory>

namespace Dispatchly {

namespace {

// Lets unique_ptr free the document on each return path; a node found in it is valid only as long
// as the document lives.
struct SDocFree
{
    void operator()(xmlDoc* pDoc) const { xmlFreeDoc(pDoc); }
};

void logXmlError(const char* szWhat)
{
    const xmlError* pError = xmlGetLastError();
    KEEL_LOG_ERROR("%s: line %d: %s", szWhat, pError != nullptr ? pError->line : 0,
                   pError != nullptr && pError->message != nullptr ? pError->message : "no detail");
}

} // namespace

bool parseXmlRecord(Datacourt::ScheduleXML::ScheduleInfo& record, const std::string& strElement)
{
    return Datacourt::ScheduleXML::fromDocument(strElement, record);
}

bool findSiblingElement(xmlNode*& node, const xmlChar* name)
{
    for (xmlNode* pNode = node; pNode != nullptr; pNode = pNode->next) {
        // The type is tested as well as the name, since a node that is no element can carry a name
        // too and must not match.
        if (pNode->type == XML_ELEMENT_NODE && xmlStrcmp(pNode->name, name) == 0) {
            node = pNode;
            return true;
        }
    }
    return false;
}

void utf8ToLocal(std::string& out, const char* szText)
{
    out = szText != nullptr ? szText : "";
}

ParseErrorCode::ErrorCode findXmlRootElement(const std::string& strXml, const char* szRootName, std::string& strElement)
{
    if (strXml.empty())
        return ParseErrorCode::EmptyText;
    const std::string strDocument = std::string(szRootName) + " document of the export";
    // Must stay ahead of xmlReadMemory, so that a text beyond the limits never reaches the parser.
    if (Keel::XmlGuard::GuardXml(strXml, strDocument.c_str(), Keel::XmlGuard::kMaxDocumentBytes) !=
        Keel::XmlGuard::XmlAccepted)
        return ParseErrorCode::Refused;
    // Without the reset, logXmlError could report an error left by an earlier parse on this
    // thread.
    xmlResetLastError();
    // NOERROR and NOWARNING keep libxml2 from printing; the error is still kept for logXmlError.
    // NONET bars network fetches.
    std::unique_ptr<xmlDoc, SDocFree> pDoc(xmlReadMemory(strXml.data(), static_cast<int>(strXml.size()), nullptr,
                                                         "UTF-8",
                                                         XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!pDoc) {
        logXmlError("XML text does not parse");
        return ParseErrorCode::NotParsed;
    }
    xmlNode* pNode = xmlDocGetRootElement(pDoc.get());
    if (pNode == nullptr) {
        logXmlError("XML text has no root element");
        return ParseErrorCode::NoRoot;
    }
    if (!findSiblingElement(pNode, reinterpret_cast<const xmlChar*>(szRootName))) {
        KEEL_LOG_ERROR("The root element is mismatched with the XML.");
        return ParseErrorCode::RootMismatch;
    }
    xmlBuffer* pBuffer = xmlBufferCreate();
    if (pBuffer == nullptr || xmlNodeDump(pBuffer, pDoc.get(), pNode, 0, 0) < 0) {
        xmlBufferFree(pBuffer);
        KEEL_LOG_ERROR("XML element %s cannot be written out", szRootName);
        return ParseErrorCode::NotParsed;
    }
    // Copied before xmlBufferFree, which releases the bytes read here.
    strElement.assign(reinterpret_cast<const char*>(xmlBufferContent(pBuffer)),
                      static_cast<std::size_t>(xmlBufferLength(pBuffer)));
    xmlBufferFree(pBuffer);
    return ParseErrorCode::Success;
}

} // namespace Dispatchly
