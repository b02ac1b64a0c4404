#pragma once
#include "model/DeviceId.h"

#include <CHologramRole.h>
#include <CTerminal.h>
#include <CUplinkTestHost.h>
#include <DeviceTestSupport.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tapsuite {

// The registry of a test with termsim hologram devices registered through
// the uplink gate (started in the test's folder) and entered in the registry
// under their login ids. Runs the toolkit without dialogs. GUI thread.
class HologramDeviceFixture : public DeviceRegistryFixture
{
protected:
    // Terminals get consecutive addresses from 127.0.0.<nFirstAddress>.
    HologramDeviceFixture(const char* szKey, int nFirstAddress);

    void SetUp() override;
    void TearDown() override;

    // How a test's terminal answers for its content (queries, updates).
    using ContentRole = std::function<void(termsim::CTerminal&, const termsim::HologramContent&)>;

    // A registered hologram terminal with szContent, in the registry as strName.
    termsim::CTerminal& addHologramDevice(const std::string& strName, const char* szContent, const ContentRole& role);

    CUplinkTestHost m_host;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_terminals;
    std::map<std::string, ID> m_ids;

private:
    const std::string m_strKey;
    const int m_nFirstAddress;
};

} // namespace Tapsuite
