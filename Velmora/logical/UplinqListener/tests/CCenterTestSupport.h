#pragma once
// A program folder with the device registries, the port configuration and
// the general authentication code started in it, for tests of the uplink
// event centre; and a listener that records what the centre hands out.
#include "logical/UplinqListener/CDeviceEvent.h"
#include "logical/UplinqListener/CUplinqListener.h"

#include <TestSupport.h>

#include <Datacourt/CHologramDeviceManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/PortConfigurationStruct.h>

#include <mutex>
#include <vector>

namespace VelmoraTest {

struct SRecordedEvent
{
    long nLoginId;
    int nKind;
    Velmora::SUplinqDeviceInfo device;
    Velmora::SUplinqTerminalState state;
};

class CRecordingListener : public Velmora::CUplinqListener
{
public:
    bool onCenterNotice(int, void*) override { return false; }
    void onDeviceEvent(Velmora::CDeviceEvent* pEvent) override;
    std::vector<SRecordedEvent> events();

private:
    std::mutex m_mutex;
    std::vector<SRecordedEvent> m_vecEvents;
};

class CCenterFolderTest : public ProgramFolderTest
{
protected:
    static constexpr const char* kGeneralCode = "general-code-7Q";

    void SetUp() override;
    void TearDown() override;

    // Stores the port configuration (GUI thread).
    static bool storePorts(const Datacourt::PortConfigurationStruct& config);
    static Datacourt::CScreenDeviceManager* screens();
    static Datacourt::CHologramDeviceManager* holograms();
    static Datacourt::DeviceParam param(const std::string& strAccount, const std::string& strIp,
                                        const std::string& strKey = std::string());
};

} // namespace VelmoraTest
