// What a screen terminal offers for the device page's batch operations: so
// far the light modes of automatic brightness, which the backlight editor
// lists.
//
// A record is read from a terminal-ability element whose "lightMode" child
// lists the modes in its "opt" attribute (<lightMode opt="1,2,3"/>); a null
// element gives an empty record. setDefault fills the abilities a terminal
// has when it says nothing of them: light modes 1, 2 and 3. Plain value
// type; no locking.
#pragma once
#include <Skillgrid/CapElement.h>
#include <Skillgrid/SkillgridGlobal.h>

#include <vector>

namespace Skillgrid {
namespace ABConfig {

struct SKILLGRID_EXPORT BatchTerminalAbilitys
{
    // Words of the "opt" list that are no whole number are left out.
    explicit BatchTerminalAbilitys(const TinyCapability::CapElement* pNode);

    // Replaces every ability with its default.
    void setDefault();

    // The light modes in offered order.
    std::vector<int> lightModes;
};

} // namespace ABConfig
} // namespace Skillgrid
