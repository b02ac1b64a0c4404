#pragma once
// Simulated terminals (termsimcore) on 127.0.0.x that are registered with an
// uplink test host and entered, online, in the process's screen-terminal
// registry: the set-up of every test that needs terminals online. The
// registry must be started (DeviceRegistryFixture or the test's own) and the
// host listening. Owns the terminals; test thread only.
#include <Datacourt/DeviceRecords.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CUplinkTestHost;

namespace Datacourt {
class CScreenDevice;
}
namespace termsim {
class CTerminal;
}

class COnlineTerminals
{
public:
    explicit COnlineTerminals(CUplinkTestHost& host);
    ~COnlineTerminals();
    COnlineTerminals(const COnlineTerminals&) = delete;
    COnlineTerminals& operator=(const COnlineTerminals&) = delete;

    // A terminal with device id strId on 127.0.0.<nHost>: prepare (when
    // given) sets it up before it registers, then it registers and is entered
    // in the registry under strId with record, whose address is the
    // terminal's, and given its login id. Null after a failed expectation
    // when it did not register or could not be entered.
    std::shared_ptr<Datacourt::CScreenDevice> add(const std::string& strId, int nHost, Datacourt::DeviceParam record,
                                                  const std::function<void(termsim::CTerminal&)>& prepare = {});

    termsim::CTerminal& terminal(size_t nIndex) const { return *m_terminals.at(nIndex); }
    // The terminal added last.
    termsim::CTerminal& back() const { return *m_terminals.back(); }
    size_t size() const { return m_terminals.size(); }
    // The terminals in the order they were added.
    auto begin() const { return m_terminals.begin(); }
    auto end() const { return m_terminals.end(); }
    // Stops every terminal; before the host stops.
    void clear();

private:
    CUplinkTestHost& m_host;
    std::vector<std::unique_ptr<termsim::CTerminal>> m_terminals;
};
