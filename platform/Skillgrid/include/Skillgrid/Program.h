// Record of the program capability (Program.xml): names, remarks, share and approval words, program types, resolutions, page list size, coordinate types.
// Elements are read by path, e.g. element("Resolution/imageWidth").
#pragma once
#include <Skillgrid/CapabilityFile.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

class SKILLGRID_EXPORT Program : public CapabilityFile
{
public:
    // Fills the record from the file's text (root "Program"); 0 on success,
    // otherwise a CapabilityResult and the record is left empty.
    static int getProgramAbility(Program& record, const std::string& strXml);
};

} // namespace TinyCapability
} // namespace Skillgrid
