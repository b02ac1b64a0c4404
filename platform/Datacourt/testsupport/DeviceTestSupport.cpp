/*
 * Starts the two process-wide device registries once the base fixture has set up its folder, and
 * stops them before that fixture tears down, so no registry stays started for the next test.
 */
#include "DeviceTestSupport.h"

#include <Keel/CSingleton.h>

using namespace Datacourt;

void DeviceRegistryFixture::SetUp()
{
    ensureApplication();
    ProgramFolderTest::SetUp();
    ASSERT_TRUE(screens()->initManager());
    ASSERT_TRUE(holograms()->initManager());
}

void DeviceRegistryFixture::TearDown()
{
    screens()->unInitManager();
    holograms()->unInitManager();
    ProgramFolderTest::TearDown();
}

CScreenDeviceManager* DeviceRegistryFixture::screens()
{
    return Keel::CSingleton<CScreenDeviceManager>::Instance();
}

CHologramDeviceManager* DeviceRegistryFixture::holograms()
{
    return Keel::CSingleton<CHologramDeviceManager>::Instance();
}

// The account doubles as the device id; fields not set here keep the record's defaults.
DeviceParam DeviceRegistryFixture::param(const std::string& strAccount, const std::string& strIp,
                                         const std::string& strKey)
{
    DeviceParam record;
    record.strDevAccount = strAccount;
    record.strDeviceId = strAccount;
    record.strIp = strIp;
    record.strKey = strKey;
    return record;
}
