#pragma once
#include "CaptionFixture.h"

#include <COnlineTerminals.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>

#include <string>

namespace Dispatchly {

// The caption fixture with simulated terminals (termsim) that register with
// a real uplink listener on 127.0.0.1 and are entered in the terminal
// registry, online.
class TerminalFixture : public CaptionFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A registered terminal on 127.0.0.<nHost> and its registry entry,
    // online; its id (-1 on failure).
    int online(const std::string& strId, int nHost);
    termsim::CTerminal& terminal(size_t nIndex) { return m_terminals.terminal(nIndex); }

    CUplinkTestHost m_host;
    COnlineTerminals m_terminals{m_host};
};

} // namespace Dispatchly
