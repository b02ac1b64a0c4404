// Record of the program-dynamic capability (ProgramDynamicCap.xml): per
// program type its limits and, per base resolution, its window sizes.
// Besides the typed list every element stays reachable by path.
#pragma once
#include <Skillgrid/CapabilityFile.h>
#include <Skillgrid/ProgramCap.h>

#include <string>
#include <vector>

namespace Skillgrid {
namespace TinyCapability {

class SKILLGRID_EXPORT ProgramDynamicCap : public CapabilityFile
{
public:
    // Fills the record from the file's text (root "ProgramDynamicCap"); 0 on
    // success, otherwise a CapabilityResult and the record is left empty.
    static int getProgramDynamicCapAbility(ProgramDynamicCap& record, const std::string& strXml);

    std::vector<ProgramCap> ProgramCapList; // in file order
};

} // namespace TinyCapability
} // namespace Skillgrid
