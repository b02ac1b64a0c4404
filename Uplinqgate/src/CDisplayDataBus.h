// Wrapper of the registration and command SDK (Uplinqcms). Owned by the gate
// (created by init, deleted by unInit); lifecycle calls on the gate's
// start-up thread, requests on any thread.
#pragma once
#include "CGateSettings.h"
#include "CTerminalStorageLogins.h"

#include <Uplinqgate/UplinqGate.h>

#include <QObject>

#include <atomic>

namespace uplinqgate {

class CDisplayDataBus : public QObject
{
    Q_OBJECT
public:
    // Starts the SDK and points its log to "log/ucms_sdk/". A failed start is
    // logged at once and remembered; the listen then fails with the SDK's error.
    bool initialise();
    // Finalises the SDK when it runs.
    void finalise();
    // Listens. A registered terminal that asks for a storage login is given
    // one of its own from pLogins (forgotten when its session ends), or none:
    // the storage listener's own account, which may delete every stored file,
    // is never handed to terminals. The host's callback gets every other
    // device event.
    bool startListen(const SUplinqServerParam& param, CTerminalStorageLogins* pLogins);
    bool stopListen();
    bool isListening() const { return m_nListenHandle != -1; }
    void setRegisterCallback(RegisterCallback callback) { m_pfnRegister = callback; }

public slots:
    // Hands the registration record at ptrOutbuffer to the register callback.
    void onDeviceOnline(void* ptrOutbuffer, unsigned int dwOutLen, void* pInBuffer, unsigned int dwInBuffer);
    void onDeviceOffline();

private:
    // The SDK's device-event callback; user data is the wrapper.
    static int deviceEvent(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn, uint32_t nInLen,
                           void* pUser);

    NET_UCMS_DEVICE_EVENT_CALLBACK m_pfnHostEvent = nullptr;
    void* m_pHostUser = nullptr;
    CTerminalStorageLogins* m_pLogins = nullptr;

    bool m_bInit = false;
    long m_nListenHandle = -1;
    int m_nPort = 0;
    std::atomic<RegisterCallback> m_pfnRegister{nullptr};
};

} // namespace uplinqgate
