#include <Skillgrid/Page.h>

namespace Skillgrid {
namespace TinyCapability {

int Page::getPageAbility(Page& record, std::string strXml)
{
    return record.parse("Page", strXml);
}

} // namespace TinyCapability
} // namespace Skillgrid
