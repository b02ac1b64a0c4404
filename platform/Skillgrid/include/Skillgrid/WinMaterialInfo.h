// A window's material kind as the capability files write it: the material
// class word and the kind word of that class (the other two stay empty).
#pragma once
#include <Skillgrid/SkillgridGlobal.h>

#include <string>

namespace Skillgrid {
namespace TinyCapability {

struct SKILLGRID_EXPORT WinMaterialInfo
{
    std::string materialType;       // "static", "dynamic" or "other"
    std::string staticMaterialType; // kind when static
    std::string dynamicType;        // kind when dynamic
    std::string otherType;          // kind when other

    // All four words equal, compared whole and case-sensitively.
    bool operator==(const WinMaterialInfo& other) const;
    bool operator!=(const WinMaterialInfo& other) const { return !(*this == other); }
};

} // namespace TinyCapability
} // namespace Skillgrid
