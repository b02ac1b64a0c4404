#include "Base/Link/CLinkBase.h"
#include "Base/Link/LinkFactory.h"
#include "Base/Utils/CoreLog.h"

namespace Wirekit {

CLinkBase *NewSpecialLink(const tagLinkCondEx *, int)
{
    return nullptr;
}

int SwitchLinkToTls(CLinkBase *)
{
    CORE_LOG_ERR("new pLinkTCPTLS failed!!");
    SetCoreLastError(CORE_ERR_PARAM);
    return 0;
}

} // namespace Wirekit
