/*
 * Gives centre tests a started set of data managers and a listener whose records can be read while
 * events still arrive. The fixture brings the managers up before each test and down after it. The
 * listener stores values under a mutex that its reader takes too.
 */
#include "CCenterTestSupport.h"

#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/GeneralAuthenticationCodeMgr.h>
#include <Keel/CSingleton.h>

namespace VelmoraTest {

void CRecordingListener::onDeviceEvent(Velmora::CDeviceEvent* pEvent)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Values are stored, not the pointer, because the centre deletes the event after this call.
    m_vecEvents.push_back(
        SRecordedEvent{pEvent->getLoginId(), pEvent->getEventType(), pEvent->getDeviceInfo(), pEvent->getAlarmInfo()});
}

std::vector<SRecordedEvent> CRecordingListener::events()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so the caller can walk it while new events are appended.
    return m_vecEvents;
}

void CCenterFolderTest::SetUp()
{
    ProgramFolderTest::SetUp();
    // A failed assertion leaves SetUp at once, yet GoogleTest still runs TearDown, which then also
    // stops managers that were not started.
    ASSERT_TRUE(screens()->initManager());
    ASSERT_TRUE(holograms()->initManager());
    ASSERT_TRUE(Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->InitManager());
    auto* pCode = Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance();
    ASSERT_TRUE(pCode->InitManager());
    ASSERT_TRUE(pCode->updateGeneralAuthCode(kGeneralCode));
}

void CCenterFolderTest::TearDown()
{
    Keel::CSingleton<Datacourt::GeneralAuthenticationCodeMgr>::Instance()->UnInitManager();
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->UnInitManager();
    screens()->unInitManager();
    holograms()->unInitManager();
    // The base goes last, mirroring SetUp, where it comes first.
    ProgramFolderTest::TearDown();
}

bool CCenterFolderTest::storePorts(const Datacourt::PortConfigurationStruct& config)
{
    Datacourt::PortConfigurationStruct copy = config;
    return Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->modifyPortConfig(copy);
}

Datacourt::CScreenDeviceManager* CCenterFolderTest::screens()
{
    return Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
}

Datacourt::CHologramDeviceManager* CCenterFolderTest::holograms()
{
    return Keel::CSingleton<Datacourt::CHologramDeviceManager>::Instance();
}

Datacourt::DeviceParam CCenterFolderTest::param(const std::string& strAccount, const std::string& strIp,
                                                const std::string& strKey)
{
    Datacourt::DeviceParam record;
    record.strDevAccount = strAccount;
    record.strDeviceId = strAccount;
    record.strIp = strIp;
    record.strKey = strKey;
    // Set even when strKey keeps its empty default.
    record.eKeyKind = Datacourt::DeviceKeyKind::AuthCode;
    return record;
}

} // namespace VelmoraTest
