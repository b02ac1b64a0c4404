#include "ReleaseFixture.h"

#include "ReleaseDeviceInfo.h"

#include <Datacourt/CErrorInfoMgr.h>

#include <gtest/gtest.h>

namespace dispatchly {

void ReleaseFixture::SetUp()
{
    CaptionFixture::SetUp();
    Datacourt::CErrorInfoMgr::CreateInstance();
    ASSERT_TRUE(m_host.start());
}

void ReleaseFixture::TearDown()
{
    m_terminals.clear();
    m_host.stop();
    CaptionFixture::TearDown();
}

int ReleaseFixture::online(const std::string& strId, int nHost)
{
    termsim::STerminalConfig config;
    config.strName = strId;
    config.strDeviceId = strId;
    config.strKey = "key-" + strId;
    config.strLocalIp = "127.0.0." + std::to_string(nHost);
    config.nCmsPort = m_host.port();
    m_host.setKey(strId, config.strKey);
    m_terminals.push_back(std::make_unique<termsim::CTerminal>(config));
    EXPECT_TRUE(m_terminals.back()->registerOnline());
    const auto pDevice = screens()->createDevice(strId, param(strId, config.strLocalIp));
    EXPECT_TRUE(pDevice);
    if (!pDevice)
        return -1;
    pDevice->setLoginHandle(m_host.waitLoginId(strId));
    EXPECT_TRUE(pDevice->isOnline());
    return pDevice->getID();
}

int ReleaseFixture::deviceState(int nTaskId, int nDeviceId)
{
    const auto pTask = manager()->getTask(nTaskId);
    ReleaseDeviceInfo device;
    if (!pTask || !pTask->findReleaseDevice(nDeviceId, device))
        return 0;
    return device.nReleaseStatus;
}

} // namespace dispatchly
