// Record of the material kinds a touch window may hold (TouchWidMatarial.xml).
// Elements are read by path, e.g. element("staticMaterialType").opt.
#pragma once
#include <Skillgrid/CapabilityFile.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

class SKILLGRID_EXPORT TouchWidMatarial : public CapabilityFile
{
public:
    // Fills the record from the file's text (root "TouchWidMatarial"); 0 on success,
    // otherwise a CapabilityResult and the record is left empty.
    static int getTouchWidMatarialAbility(TouchWidMatarial& record, const std::string& strXml);
};

} // namespace TinyCapability
} // namespace Skillgrid
