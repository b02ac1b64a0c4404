/*
 * Brings the data library's singleton managers up and down as one group, guarded by a process-wide
 * flag that both functions swap atomically. A start gets through only while the flag is down and a
 * stop only while it is up, so the two take effect alternately, and after a stop the guard lets a
 * new start through.
 */
#include "DataManagers.h"

#include <Datacourt/BuiltInTemplateUpgradeManager.h>
#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/COrganizationManager.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CSystemManager.h>
#include <Datacourt/CUserManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/UpgradePortManager.h>
#include <Keel/CSingleton.h>

#include <atomic>

namespace Velmora {

namespace {

std::atomic<bool> s_bDataManagersStarted{false};

template<class T>
T* manager()
{
    return Keel::CSingleton<T>::Instance();
}

} // namespace

bool InitDataManagers()
{
    // The flag goes up before the first manager runs: of two concurrent calls one gets through,
    // and the false given to the other does not mean that the start has finished.
    if (s_bDataManagersStarted.exchange(true))
        return false;
    using namespace Datacourt;
    manager<CScreenDeviceManager>()->initManager();
    manager<CHologramDeviceManager>()->initManager();
    manager<COrganizationManager>()->InitManager();
    manager<CSystemManager>()->InitManager();
    manager<CUserManager>()->InitManager();
    manager<UpgradePortManager>()->initManager();
    manager<CPortConfigManager>()->InitManager();
    manager<BuiltInTemplateUpgradeManager>()->initManager();
    manager<CProgramResourceManager>()->initManager();
    manager<CProgramBasicInfoManager>()->initManager();
    manager<MultiTemplateManager>()->initManager();
    manager<GeneralAuthenticationCodeMgr>()->InitManager();
    // The schedule store serves quick release, set-default and the
    // schedule editor; it follows the stores it refers to.
    manager<CPlayScheduleEditor>()->initManager();
    return true;
}

bool UnInitDataManagers()
{
    if (!s_bDataManagersStarted.exchange(false))
        return false;
    using namespace Datacourt;
    manager<CPlayScheduleEditor>()->unInitManager();
    // From here on the order is not the start order reversed: CSystemManager, started fourth,
    // stops before the program stores that were started after it.
    manager<CSystemManager>()->UninitManager();
    manager<CProgramBasicInfoManager>()->unInitManager();
    manager<CProgramResourceManager>()->unInitManager();
    manager<COrganizationManager>()->UnInitManager();
    manager<CUserManager>()->UnInitManager();
    manager<CScreenDeviceManager>()->unInitManager();
    manager<CHologramDeviceManager>()->unInitManager();
    return true;
}

} // namespace Velmora
