#pragma once
// A real uplink registration listener on 127.0.0.1 for loopback tests: either
// the registration SDK alone (start, a port the system picks) or the client's
// whole uplink gate (startGate: registration, storage and alarm listeners on
// ports the test picks). It answers each terminal's authentication from its
// key table and keeps each registered terminal's login id; with the gate it
// also tells a terminal that comes online the client's address, as the
// client's event centre does. SDK threads call it; the test thread reads it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <TestPorts.h>
#include <WaitUntil.h>

namespace termsim {
class CTerminal;
}

class CUplinkTestHost
{
public:
    // Initialises the SDK and starts listening; false when that fails.
    bool start();
    // Starts the uplink gate instead; the storage listener keeps its files
    // under strFolder. Its ports come from pickPort; one that another
    // process took before the gate bound it costs a try with ports picked
    // anew. False when that fails.
    bool startGate(const std::string& strFolder, const std::function<int()>& pickPort = vlmtest::freeLoopbackPort);
    // Stops listening and finishes the SDK or the gate.
    void stop();
    uint16_t port() const { return m_nPort; }
    // The gate's alarm port (0 without the gate).
    uint16_t alarmPort() const { return m_nAlarmPort; }

    void setKey(const std::string& strDeviceId, const std::string& strKey);
    // A simulated terminal of this listener, not yet registered: device id
    // strId, address 127.0.0.<nHost>, key "key-<strId>" (entered here).
    std::unique_ptr<termsim::CTerminal> makeTerminal(const std::string& strId, int nHost);
    // The login id of the device's latest registration, or -1 after the time-out.
    long waitLoginId(const std::string& strDeviceId, int nTimeoutMs = vlmtest::kHangBoundMs);

private:
    static int deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen,
                           void* pUser);

    long m_nHandle = -1;
    bool m_bGate = false;
    uint16_t m_nPort = 0;
    uint16_t m_nAlarmPort = 0;
    std::string m_strFolder;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::map<std::string, std::string> m_mapKeys;
    std::map<std::string, long> m_mapLoginIds;
};
