// Record of the page capability (Page.xml): the shape of a stored page with the allowed words, ranges and list sizes of each field.
// Elements are read by path, e.g. element("PageBasicInfo/playDuration").
#pragma once
#include <Skillgrid/CapabilityFile.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

class SKILLGRID_EXPORT Page : public CapabilityFile
{
public:
    // Fills the record from the file's text (root "Page"); 0 on success,
    // otherwise a CapabilityResult and the record is left empty.
    static int getPageAbility(Page& record, const std::string& strXml);
};

} // namespace TinyCapability
} // namespace Skillgrid
