/*
 * Gives the base connection class the name "ReleaseDB" and adds nothing else.
 */
#include <Datacourt/CReleaseDbConn.h>

namespace Datacourt {

CReleaseDbConn::CReleaseDbConn() : CBaseDBConn("ReleaseDB")
{
}

CReleaseDbConn::~CReleaseDbConn() = default;

} // namespace Datacourt
