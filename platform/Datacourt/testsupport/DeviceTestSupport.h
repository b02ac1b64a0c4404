#pragma once
#include "TestSupport.h"

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>

// A program folder with both device registries (the process-wide ones)
// started on it; they are stopped again at the end.
class DeviceRegistryFixture : public ProgramFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    static Datacourt::CScreenDeviceManager* screens();
    static Datacourt::CHologramDeviceManager* holograms();
    // A terminal record as the device page fills it.
    static Datacourt::DeviceParam param(const std::string& strAccount, const std::string& strIp,
                                        const std::string& strKey = std::string());
};
