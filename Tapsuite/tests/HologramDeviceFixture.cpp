/*
 * Sets up a chain of registry, uplink gate and simulated terminals for one test. A terminal first
 * registers with the gate; its login id then becomes the login handle of a registry device, which
 * ties the two together. Teardown runs the other way: terminals, gate, registry.
 */
#include "HologramDeviceFixture.h"

#include <Keel/FileUtil.h>
#include <Loomkit/CTestSeams.h>

namespace Tapsuite {

HologramDeviceFixture::HologramDeviceFixture(const char* szKey, int nFirstAddress)
    : m_strKey(szKey), m_nFirstAddress(nFirstAddress)
{
}

void HologramDeviceFixture::SetUp()
{
    DeviceRegistryFixture::SetUp();
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    const std::string strFolder = folder().toStdString();
    ASSERT_TRUE(Keel::FileUtil::InitCurExeDirUtf8(strFolder));
    ASSERT_TRUE(m_host.startGate(strFolder));
}

void HologramDeviceFixture::TearDown()
{
    m_terminals.clear();
    m_host.stop();
    Loomkit::CTestSeams::Instance()->clear();
    DeviceRegistryFixture::TearDown();
}

termsim::CTerminal& HologramDeviceFixture::addHologramDevice(const std::string& strName, const char* szContent,
                                                             const ContentRole& role)
{
    termsim::STerminalConfig config;
    config.strName = config.strDeviceId = strName;
    config.strKey = m_strKey;
    config.strLocalIp = "127.0.0." + std::to_string(m_nFirstAddress + static_cast<int>(m_terminals.size()));
    config.nCmsPort = m_host.port();
    config.nAlarmPort = m_host.alarmPort();
    config.strSerial = "SN-" + strName;
    config.nDeviceType = termsim::kHologramDeviceType;
    // Given to the host ahead of registerOnline, which registers the terminal under this name and
    // key.
    m_host.setKey(strName, m_strKey);
    // Held by pointer, so the returned reference stays valid when the vector grows.
    m_terminals.push_back(std::make_unique<termsim::CTerminal>(config));
    termsim::CTerminal& terminal = *m_terminals.back();
    EXPECT_TRUE(terminal.registerOnline());
    termsim::HologramContent content;
    std::string strError;
    EXPECT_TRUE(termsim::parseHologramContent(szContent, content, strError)) << strError;
    role(terminal, content);
    Datacourt::DeviceParam record = param(strName, config.strLocalIp);
    record.strName = strName;
    auto pDevice = holograms()->createDevice(strName, record);
    // ASSERT cannot be used in a function that returns a value; on failure m_ids gets no entry.
    EXPECT_TRUE(pDevice);
    if (pDevice) {
        pDevice->setLoginHandle(static_cast<long>(terminal.registrationAnswer().dwLoginID));
        m_ids[strName] = static_cast<ID>(pDevice->getID());
    }
    return terminal;
}

} // namespace Tapsuite
