// What every uplink SDK keeps process-wide: the initialised flag, the
// listeners by handle, the session keys given for devices, the SDK's logger
// and the calling thread's last error. An SDK derives its own state from it
// and builds the connection handler for each listener. Thread-safe; stop and
// fini join the listeners' threads, so they must not run on one of them.
#pragma once

#include <Uplinqwire/Auth.h>
#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/CWireLog.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace uplinqwire {

class CSdkListenerState
{
public:
    CSdkListenerState(const CSdkListenerState&) = delete;
    CSdkListenerState& operator=(const CSdkListenerState&) = delete;

    bool init();
    // Stops every listener, forgets the session keys and closes the log; false
    // when not initialised.
    bool fini();
    bool initialised();

    bool stopListen(long nHandle);
    // The bound port of a listener, 0 for an unknown handle.
    uint16_t listenPort(long nHandle);

    void setSessionKey(const std::string& strDeviceId, const SessionKey& key);
    bool sessionKey(const std::string& strDeviceId, SessionKey& key);
    bool hasSessionKey(const std::string& strDeviceId, const SessionKey& key);

    // The calling thread's last error of this SDK (0 until one is set).
    void setLastError(uint32_t nError);
    uint32_t lastError() const;

    CWireLog& log() { return m_log; }

protected:
    // strLogPrefix names the log files; pStartFunction names the SDK's listen
    // call in the log line of a failed start.
    CSdkListenerState(std::string strLogPrefix, const char* pStartFunction);
    ~CSdkListenerState() = default;

    // Binds ip:port and serves each link with the handler made for the new
    // listener's handle; the handle, or -1 with the reason logged.
    long startListener(const std::string& strIp, uint16_t nPort,
                       const std::function<CLinkServer::Handler(long nHandle)>& makeHandler);

    std::mutex m_mutex; // guards this state and the derived SDK's records

private:
    bool m_bInitialised = false;
    long m_nNextListenHandle = 0;
    CWireLog m_log; // before the listeners: their threads log until they stop
    std::map<long, std::shared_ptr<CLinkServer>> m_mapListeners;
    std::map<std::string, SessionKey> m_mapSessionKeys;
    const char* m_pStartFunction;
    const size_t m_nErrorSlot;
};

} // namespace uplinqwire
