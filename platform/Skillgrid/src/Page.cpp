/*
 * Loads a Page record from XML text whose root must be Page.
 */
#include <Skillgrid/Page.h>

namespace Skillgrid {
namespace TinyCapability {

int Page::getPageAbility(Page& record, const std::string& strXml)
{
    return record.parse("Page", strXml);
}

} // namespace TinyCapability
} // namespace Skillgrid
