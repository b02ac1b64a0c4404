/*
 * Loads a TouchWidMatarial record from XML text; the root name is spelled the same way.
 */
#include <Skillgrid/TouchWidMatarial.h>

namespace Skillgrid {
namespace TinyCapability {

int TouchWidMatarial::getTouchWidMatarialAbility(TouchWidMatarial& record, const std::string& strXml)
{
    return record.parse("TouchWidMatarial", strXml);
}

} // namespace TinyCapability
} // namespace Skillgrid
