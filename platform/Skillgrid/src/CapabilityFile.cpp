/*
 * Reads the text into a local tree and moves it into the record only after the reader and the root
 * name check both succeed.
 */
#include <Skillgrid/CapabilityFile.h>

#include "ElementTreeReader.h"

#include <Keel/CLog.h>

namespace Skillgrid {
namespace TinyCapability {

CapabilityResult CapabilityFile::parse(const std::string& strRootName, const std::string& strXml)
{
    // Cleared first, so a record that was already filled does not keep old data after a failure.
    m_root = CapElement();
    m_strVersion.clear();
    ElementTree tree;
    CapabilityResult result = readElementTree(strXml, tree);
    if (result == Ok && tree.root.name != strRootName) {
        tree.strError = "the root element is \"" + tree.root.name + "\"";
        result = WrongRoot;
    }
    if (result != Ok) {
        KEEL_LOG_ERROR("The %s capability cannot be read: %s.", strRootName.c_str(), tree.strError.c_str());
        return result;
    }
    m_root = std::move(tree.root);
    m_strVersion = std::move(tree.strVersion);
    return Ok;
}

} // namespace TinyCapability
} // namespace Skillgrid
