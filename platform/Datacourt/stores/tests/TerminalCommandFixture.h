#pragma once
// The fixture of the terminal command tests: the uplink SDK's listener on
// 127.0.0.1 and simulated terminals (termsimcore) on 127.0.0.x, registered
// and entered in the screen-terminal registry.
#include "COnlineTerminals.h"
#include "CUplinkTestHost.h"
#include "DeviceTestSupport.h"

#include <Datacourt/CErrorInfoMgr.h>

#include <CTerminal.h>
#include <WaitUntil.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

template<class Record>
Bytes bytesOf(const Record& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof(record));
}

class TerminalCommandTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        DeviceRegistryFixture::SetUp();
        ASSERT_TRUE(m_host.start());
    }

    void TearDown() override
    {
        m_terminals.clear();
        m_host.stop();
        DeviceRegistryFixture::TearDown();
    }

    // A registered terminal on 127.0.0.<nHost> and its registry entry, online.
    std::shared_ptr<Datacourt::CScreenDevice> online(const std::string& strId, int nHost,
                                                     const std::function<void(termsim::CTerminal&)>& prepare = {})
    {
        auto pDevice = m_terminals.add(strId, nHost, param(strId, std::string()), prepare);
        termsim::CTerminal& terminal = m_terminals.back();
        // Coming online reads the device information in the background: that
        // command has arrived before a test counts the commands it sends.
        EXPECT_TRUE(waitUntil([&terminal] { return terminal.receivedCount("command") >= 1; })) << strId;
        return pDevice;
    }

    termsim::CTerminal& terminal(size_t nIndex = 0) { return m_terminals.terminal(nIndex); }

    static QString errorText() { return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo(); }

    static bool waitUntil(const std::function<bool()>& condition) { return vlmtest::waitUntil(condition); }

    CUplinkTestHost m_host;
    COnlineTerminals m_terminals{m_host};
};
