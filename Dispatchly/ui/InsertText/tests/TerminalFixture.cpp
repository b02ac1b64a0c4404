#include "TerminalFixture.h"

#include <gtest/gtest.h>

namespace dispatchly {

void TerminalFixture::SetUp()
{
    CaptionFixture::SetUp();
    ASSERT_TRUE(m_host.start());
}

void TerminalFixture::TearDown()
{
    m_terminals.clear();
    m_host.stop();
    CaptionFixture::TearDown();
}

int TerminalFixture::online(const std::string& strId, int nHost)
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

} // namespace dispatchly
