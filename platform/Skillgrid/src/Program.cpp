/*
 * Loads a Program record from XML text whose root must be Program.
 */
#include <Skillgrid/Program.h>

namespace Skillgrid {
namespace TinyCapability {

int Program::getProgramAbility(Program& record, const std::string& strXml)
{
    return record.parse("Program", strXml);
}

} // namespace TinyCapability
} // namespace Skillgrid
