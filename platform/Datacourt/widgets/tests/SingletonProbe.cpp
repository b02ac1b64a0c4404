// A module that the singleton test loads at run time, as the program loads
// its plug-ins (dlopen with local symbols): it answers the process-wide
// objects as code outside the program sees them.
#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CInformationMgr.h>
#include <Datacourt/CUplinqPublicListener.h>
#include <Datacourt/TerminalUpgradeThreadPool.h>
#include <Loomkit/CWaitWatcher.h>

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT void* probePublicListener()
{
    return Datacourt::CUplinqPublicListener::Instance();
}
Q_DECL_EXPORT void* probeErrorInfoMgr()
{
    return Datacourt::CErrorInfoMgr::Instance();
}
Q_DECL_EXPORT void* probeUploadProcessPool()
{
    return Datacourt::CGetUploadProcessThreadPool::Instance();
}
Q_DECL_EXPORT void* probeInformationMgr()
{
    return Datacourt::CInformationMgr::Instance();
}
Q_DECL_EXPORT void* probeUpgradePool()
{
    return Datacourt::TerminalUpgradeThreadPool::Instance();
}
Q_DECL_EXPORT void* probeWaitWatcher()
{
    return Loomkit::CWaitWatcher::Instance();
}
}
