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
    m_terminals.push_back(m_host.makeTerminal(strId, nHost));
    EXPECT_TRUE(m_terminals.back()->registerOnline());
    const auto pDevice = screens()->createDevice(strId, param(strId, m_terminals.back()->config().strLocalIp));
    EXPECT_TRUE(pDevice);
    if (!pDevice)
        return -1;
    pDevice->setLoginHandle(m_host.waitLoginId(strId));
    EXPECT_TRUE(pDevice->isOnline());
    return pDevice->getID();
}

} // namespace dispatchly
