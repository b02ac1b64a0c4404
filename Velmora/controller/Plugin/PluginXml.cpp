#include "PluginXml.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>

namespace Velmora {

namespace {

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

} // namespace

SPluginFileLists ReadPluginXml(const std::string& path, int edition)
{
    SPluginFileLists lists;
    const char* listName = listElementName(edition);
    if (!listName)
        return lists;

    xmlKeepBlanksDefault(0);
    xmlDocPtr document = xmlReadFile(path.c_str(), nullptr,
                                     XML_PARSE_NONET | XML_PARSE_NOBLANKS | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document)
        return lists;
    const xmlNode* root = xmlDocGetRootElement(document);
    if (hasName(root, "Plugins")) {
        if (const xmlNode* list = lastChildNamed(root, listName)) {
            for (const xmlNode* child = list->children; child; child = child->next) {
                if (child->type == XML_ELEMENT_NODE && hasName(child, "Plugin"))
                    readPluginElement(child, lists);
            }
        }
    }
    xmlFreeDoc(document);
    return lists;
}

} // namespace Velmora
