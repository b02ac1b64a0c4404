// Base of the six capability records: the parsed element tree of one file.
//
// A record starts empty (no file, every flag off). Its parser fills it from
// the file's text; on any fault the record is left empty and the parser
// answers a non-zero CapabilityResult. Plain value type, copies are
// independent; no locking (records are filled once and then only read).
#pragma once
#include <Skillgrid/CapElement.h>
#include <Skillgrid/CapabilityResult.h>
#include <Skillgrid/SkillgridGlobal.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

class SKILLGRID_EXPORT CapabilityFile
{
public:
    // The record holds a parsed file.
    bool isLoaded() const { return m_root.exist; }
    // The root element (named like the file); empty when nothing is loaded.
    const CapElement& root() const { return m_root; }
    // An element by its path below the root, e.g. "PageBasicInfo/pageName".
    const CapElement& element(const std::string& strPath) const { return m_root.at(strPath); }
    // The root's "version" attribute ("2.0" in the shipped files).
    const std::string& version() const { return m_strVersion; }

protected:
    CapabilityFile() = default;
    // Empties the record, then parses the text whose root must be strRootName.
    CapabilityResult parse(const std::string& strRootName, const std::string& strXml);

private:
    CapElement m_root;
    std::string m_strVersion;
};

} // namespace TinyCapability
} // namespace Skillgrid
