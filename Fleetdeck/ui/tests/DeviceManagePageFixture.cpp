#include "ui/tests/DeviceManagePageFixture.h"

#include "ui/DeviceManage/DeviceManageFrame.h"

#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

void DeviceManagePageFixture::SetUp()
{
    OnlineTerminalsFixture::SetUp();
    ASSERT_TRUE(Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->InitManager());
    // The fixture's own port change counts as a network change; the
    // automatic back-online offer has a test of its own.
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged = false;
    m_pPage = new Fleetdeck::DeviceManageFrame;
    m_pPage->resize(1400, 900);
}

void DeviceManagePageFixture::TearDown()
{
    delete m_pPage;
    m_pPage = nullptr;
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged = false;
    Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->UnInitManager();
    Loomkit::CTestSeams::Instance()->clear();
    OnlineTerminalsFixture::TearDown();
}
