/*
 * Turns a plug-in list document into two vectors of file names, using libxml2. ReadPluginXml maps
 * the edition to an element name, parses the file, takes the last list of that name under the root
 * and hands its Plugin children to readPluginElement, which sorts them by type. A file that does
 * not parse or has another root is logged and gives empty lists; an entry that does not fit is
 * dropped without a log line.
 */
#include "PluginXml.h"

#include <Keel/CLog.h>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string>

namespace Velmora {

namespace {

// Null counts as no match, so a missing root or attribute can be passed unchecked.
bool hasName(const xmlNode* node, const char* name)
{
    return node && node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

const char* listElementName(int edition)
{
    switch (edition) {
    case 0: return "LitePluginList";
    case 1: return "ServerPluginList";
    default: return nullptr;
    }
}

const xmlNode* lastChildNamed(const xmlNode* parent, const char* name)
{
    const xmlNode* found = nullptr;
    for (const xmlNode* child = parent->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && hasName(child, name))
            found = child;
    }
    return found;
}

// The attribute's text, or an empty string.
std::string attributeText(const xmlAttr* attribute)
{
    if (!attribute || !attribute->children || !attribute->children->content)
        return {};
    return reinterpret_cast<const char*>(attribute->children->content);
}

void readPluginElement(const xmlNode* element, SPluginFileLists& lists)
{
    const xmlAttr* first = element->properties;
    const xmlAttr* second = first ? first->next : nullptr;
    // Attributes count by position: id first, then type, or the element is skipped. The casts work
    // because libxml2 lays out xmlAttr and xmlNode alike up to the name, the only member hasName
    // reads beyond the pointer itself.
    if (!hasName(reinterpret_cast<const xmlNode*>(first), "id") ||
        !hasName(reinterpret_cast<const xmlNode*>(second), "type"))
        return;
    // The file name is the element's first child node, taken verbatim.
    const xmlNode* content = element->children;
    if (!content || !content->content)
        return;
    const std::string fileName = reinterpret_cast<const char*>(content->content);
    const std::string type = attributeText(second);
    if (type == "application")
        lists.appFiles.push_back(fileName);
    else if (type == "manager")
        lists.managerFiles.push_back(fileName);
}

// Why the list could not be parsed: the file cannot be opened, or the
// parser's own message (which names the line).
std::string parseFailure(const std::string& path)
{
    if (!std::ifstream(path).is_open())
        return std::strerror(errno);
    const xmlError* error = xmlGetLastError();
    if (!error || !error->message)
        return "not an XML document";
    std::string reason = error->message;
    // libxml2 ends its messages with a line break, which would split the log line before the line
    // number.
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    return reason + " (line " + std::to_string(error->line) + ")";
}

} // namespace

SPluginFileLists ReadPluginXml(const std::string& path, int edition)
{
    SPluginFileLists lists;
    const char* listName = listElementName(edition);
    if (!listName)
        return lists;

    xmlKeepBlanksDefault(0);
    // Without this, parseFailure could report an error left by an earlier parse.
    xmlResetLastError();
    // The last two options only stop libxml2 from printing; it still records the error for
    // parseFailure.
    xmlDocPtr document = xmlReadFile(path.c_str(), nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document) {
        KEEL_LOG_ERROR("The plug-in list %s cannot be read, no plug-in is loaded: %s", path.c_str(),
                       parseFailure(path).c_str());
        return lists;
    }
    const xmlNode* root = xmlDocGetRootElement(document);
    if (!hasName(root, "Plugins")) {
        KEEL_LOG_ERROR("The plug-in list %s has no Plugins root element, no plug-in is loaded.", path.c_str());
    } else if (const xmlNode* list = lastChildNamed(root, listName)) {
        for (const xmlNode* child = list->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && hasName(child, "Plugin"))
                readPluginElement(child, lists);
        }
    }
    // The lists own copies of the names, so the tree can go.
    xmlFreeDoc(document);
    return lists;
}

} // namespace Velmora
