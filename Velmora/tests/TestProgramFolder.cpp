/*
 * Prepares and cleans up the data library's shared managers for tests that run the client. The
 * managers are singletons of the test process, so each helper has to mind what an earlier test
 * left open. Seeding works on the program folder set at the time of the call.
 */
#include "TestProgramFolder.h"

#include <Datacourt/BuiltInTemplateUpgradeManager.h>
#include <Datacourt/CLocalUserManager.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Datacourt/UpgradePortManager.h>
#include <Keel/CSingleton.h>

#include <TestPorts.h>

namespace VelmoraTest {

void useFreePorts(Datacourt::PortConfigurationStruct& config)
{
    // The external port gets the same number as the listen port, here and for the ports below.
    config.uplinqPort = config.externUplinqPort = vlmtest::freeLoopbackPort();
    config.alarmPort = config.externAlarmPort = vlmtest::freeLoopbackPort();
    config.schedulePort = config.externSchedulePort = vlmtest::freeLoopbackPort();
    for (int i = 0; i < Datacourt::PortConfigurationStruct::kUpgradePortCount; ++i)
        config.upgradePorts[i] = config.externUpgradePorts[i] = vlmtest::freeLoopbackPort();
}

bool seedAdministrator(bool autoLogin)
{
    auto* pUsers = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance();
    // Closes a manager left open by an earlier test, so that the next line opens the current
    // folder.
    pUsers->unInitManager();
    bool bSeeded = pUsers->initManager() && pUsers->CreateUser("admin", "Abcdef12", 0, "Super Admin,can not delete.") &&
        pUsers->UserLogin("admin", "Abcdef12");
    // Needs the login above, since the remembered login is set on the logged-in user; after a
    // failure this step is skipped.
    bSeeded = bSeeded && pUsers->GetLoginUser()->UpdateRememberInfo(true, autoLogin);
    pUsers->unInitManager();
    return bSeeded;
}

void stopManagersTheStartUpKeeps()
{
    using Keel::CSingleton;
    CSingleton<Datacourt::UpgradePortManager>::Instance()->unInitManager();
    CSingleton<Datacourt::CPortConfigManager>::Instance()->UnInitManager();
    CSingleton<Datacourt::BuiltInTemplateUpgradeManager>::Instance()->unInitManager();
    CSingleton<Datacourt::MultiTemplateManager>::Instance()->unInitManager();
    CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->UnInitManager();
}

} // namespace VelmoraTest
