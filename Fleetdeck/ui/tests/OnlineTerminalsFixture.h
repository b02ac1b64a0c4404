#pragma once
// Device-page panels against real terminals: the registries in a program
// folder of their own, the port configuration on 127.0.0.1 with upgrade ports
// the system picked, a real uplink listener (Uplinqcms) and simulated
// terminals (termsimcore) on 127.0.0.x registered with it.
#include <COnlineTerminals.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <DeviceTestSupport.h>
#include <WaitUntil.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class OnlineTerminalsFixture : public DeviceRegistryFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A terminal on 127.0.0.<nHost> with its own key, registered and online
    // in the screen registry (whose record has strRecordKey); its id there.
    int online(const std::string& strId, int nHost, const std::string& strRecordKey = std::string());
    termsim::CTerminal& terminal(size_t nIndex) { return m_terminals.terminal(nIndex); }
    // The volumes a terminal (by index) was sent, in order.
    std::vector<int> volumesSent(size_t nTerminal);

    CUplinkTestHost m_host;
    COnlineTerminals m_terminals{m_host};
};
