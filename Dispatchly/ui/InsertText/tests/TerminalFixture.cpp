/*
 * Starts the uplink host after the base fixture and, at the end, drops the terminals before
 * stopping the host, so that no terminal is left without its listener.
 */
#include "TerminalFixture.h"

#include <gtest/gtest.h>

namespace Dispatchly {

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
    const auto pDevice = m_terminals.add(strId, nHost, param(strId, std::string()));
    if (!pDevice)
        return -1;
    EXPECT_TRUE(pDevice->isOnline());
    return pDevice->getID();
}

} // namespace Dispatchly
