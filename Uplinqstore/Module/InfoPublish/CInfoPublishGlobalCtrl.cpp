/*
 * Starts and stops the core library for the publish module, through the hooks of its control base.
 */
#include "Module/InfoPublish/CInfoPublishGlobalCtrl.h"

#include <cstdio>

#include <Uplinqstore/ComInterfaceCoreBase.h>
#include "Module/InfoPublish/CInfoPublishMgr.h"

namespace NETUplinq {

CInfoPublishGlobalCtrl &CInfoPublishGlobalCtrl::Instance()
{
    static CInfoPublishGlobalCtrl s_ctrl;
    return s_ctrl;
}

int CInfoPublishGlobalCtrl::InitAllResource()
{
    // On failure nothing else is set up, and the caller gets 0.
    if (CoreBase_Init() == 0) {
        return 0;
    }
    char szVersion[256];
    std::snprintf(szVersion, sizeof(szVersion), "version:Uplinq Alarm version is %d.%d.%d.%d, %s.", 2, 2, 1, 2,
                  "2019_02_26");
    CoreBase_SetFirstLogContent(szVersion);
    CoreBase_SetFileNamePrefix("ULPSS");
    CoreBase_SetLastError(0);
    return 1;
}

void CInfoPublishGlobalCtrl::ReleaseAllResource()
{
    // Listeners stop first because their sessions send and log through the core library.
    Uplinqstore::CInfoPublishMgr::Instance().StopAll();
    CoreBase_Fini();
}

} // namespace NETUplinq
