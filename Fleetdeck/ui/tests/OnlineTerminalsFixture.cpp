/*
 * Starts the port configuration and an uplink host on loopback, then lets tests put simulated
 * terminals online against it. A test calls online() first and then reads back with volumesSent()
 * what a terminal recorded. TearDown takes the terminals away first, then the host, then the port
 * configuration.
 */
#include "OnlineTerminalsFixture.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QCoreApplication>

#include <cstring>

#include <TestPorts.h>

void OnlineTerminalsFixture::SetUp()
{
    DeviceRegistryFixture::SetUp();
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    Datacourt::CErrorInfoMgr::CreateInstance();
    auto* pPorts = Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    ASSERT_TRUE(pPorts->InitManager());
    Datacourt::PortConfigurationStruct config = pPorts->getPortConfigParam();
    config.ipAddress = "127.0.0.1";
    for (int i = 0; i < Datacourt::PortConfigurationStruct::kUpgradePortCount; ++i) {
        config.upgradePorts[i] = vlmtest::freeLoopbackPort();
        // The extern port repeats the local one, so both name the same loopback port.
        config.externUpgradePorts[i] = config.upgradePorts[i];
        ASSERT_GT(config.upgradePorts[i], 0);
    }
    ASSERT_TRUE(pPorts->modifyPortConfig(config));
    ASSERT_TRUE(m_host.start());
}

void OnlineTerminalsFixture::TearDown()
{
    // The terminals were built on m_host, so they go before it stops.
    m_terminals.clear();
    m_host.stop();
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->UnInitManager();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(false);
    DeviceRegistryFixture::TearDown();
}

int OnlineTerminalsFixture::online(const std::string& strId, int nHost, const std::string& strRecordKey)
{
    Datacourt::DeviceParam record = param(strId, std::string(), strRecordKey);
    // With the default empty key the kind stays as param() set it.
    if (!strRecordKey.empty())
        record.eKeyKind = Datacourt::DeviceKeyKind::AuthCode;
    const auto pDevice = m_terminals.add(strId, nHost, record,
                                         [](termsim::CTerminal& terminal) { terminal.publisher().setEnabled(true); });
    // No device from add() becomes -1, so callers should check the id before using it.
    return pDevice ? pDevice->getID() : -1;
}

std::vector<int> OnlineTerminalsFixture::volumesSent(size_t nTerminal)
{
    std::vector<int> volumes;
    for (const termsim::SReceived& received : terminal(nTerminal).received()) {
        NET_UPLINQ_INT_VALUE volume{};
        // The payload is copied as a raw struct, so a command of another size is skipped and not
        // read past its end.
        if (received.strKind != "command" || received.strText != std::to_string(NET_UCMS_CMD_PLAY_VOLUME) ||
            received.bytes.size() != sizeof(volume))
            continue;
        std::memcpy(&volume, received.bytes.data(), sizeof(volume));
        volumes.push_back(volume.nValue);
    }
    return volumes;
}
