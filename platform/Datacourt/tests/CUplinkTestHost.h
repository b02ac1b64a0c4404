#pragma once
// A real uplink registration listener (Uplinqcms on 127.0.0.1, a port the
// system picks) for loopback tests of the terminal command layer: it answers
// a terminal's authentication from its key table and keeps each registered
// terminal's login id. SDK threads call it; the test thread reads it.
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class CUplinkTestHost
{
public:
    // Initialises the SDK and starts listening; false when that fails.
    bool start();
    // Stops listening and finishes the SDK.
    void stop();
    uint16_t port() const { return m_nPort; }

    void setKey(const std::string& strDeviceId, const std::string& strKey);
    // The login id of the device's latest registration, or -1 after the time-out.
    long waitLoginId(const std::string& strDeviceId, int nTimeoutMs = 5000);

private:
    static int deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen,
                           void* pUser);

    long m_nHandle = -1;
    uint16_t m_nPort = 0;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::map<std::string, std::string> m_mapKeys;
    std::map<std::string, long> m_mapLoginIds;
};
