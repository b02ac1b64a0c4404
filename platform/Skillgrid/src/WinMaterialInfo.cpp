/*
 * Compares two material records by all four strings, exactly and with case, an empty string
 * matching only another empty one.
 */
#include <Skillgrid/WinMaterialInfo.h>

namespace Skillgrid {
namespace TinyCapability {

bool WinMaterialInfo::operator==(const WinMaterialInfo& other) const
{
    return materialType == other.materialType && staticMaterialType == other.staticMaterialType &&
        dynamicType == other.dynamicType && otherType == other.otherType;
}

} // namespace TinyCapability
} // namespace Skillgrid
