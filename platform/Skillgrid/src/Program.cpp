#include <Skillgrid/Program.h>

namespace Skillgrid {
namespace TinyCapability {

int Program::getProgramAbility(Program& record, std::string strXml)
{
    return record.parse("Program", strXml);
}

} // namespace TinyCapability
} // namespace Skillgrid
