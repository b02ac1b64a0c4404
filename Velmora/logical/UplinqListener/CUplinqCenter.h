#pragma once
#include <Keel/CNonThreadSafe.h>
#include <Keel/CNoncopyable.h>
#include <Keel/CSingleBaseThread.h>
#include <Keel/CSingleton.h>
#include <zpr/ZPR_Mutex.h>

#include <cstdint>
#include <functional>
#include <list>
#include <string>

struct tagNET_UALARM_ALARM_INFO;
struct tagNET_UALARM_MSG;

namespace Velmora {

class CDeviceEvent;
class CUplinqListener;

// The gate calls the centre makes inside the registration callback; tests
// put their own in place (setGateCalls).
struct SUplinqGateCalls
{
    std::function<bool(long nLoginId)> forceLogout;
    std::function<bool(const char* szDeviceId, const unsigned char* pSessionKey)> setDeviceSessionKey;
};

// The main program's end of the uplink protocol. It starts the uplink
// gate's three listeners (registration, storage, alarm) and answers the
// SDKs' callbacks at once on their threads: the registration answer with
// this client's addresses and ports, the authentication key (the
// terminal's own key from the device registries, else the general
// authentication code), session keys (handed on through the gate), the
// address query. A refused registration as a device that is registered on
// a live link is logged as a warning with both addresses and shown on the
// device's row (its work state) until the terminal's own next report; one
// from the live link's own address (a second party there) stays on the row
// until that link ends. The SDK tells of a refused address once, so
// repeated tries from one address make one warning and one alarm. A
// refusal because the id of a link that just ended is kept for its address
// is a warning only; the notice budget's summary names the id refused then.
// Events that matter to the GUI become CDeviceEvent objects, queued under
// the event mutex; every 300 ms the centre's own thread hands them, in
// order, to each listener (under the listener mutex) and deletes them. Lock order: event mutex, then listener mutex.
//
// The program uses the one centre of Keel::CSingleton<CUplinqCenter>;
// initCenter and stopCenter run on the GUI thread during start-up and
// shutdown. Keys, codes and session keys are never logged.
class CUplinqCenter : public Keel::CSingleton<CUplinqCenter>,
                      public Keel::CNoncopyable,
                      public Keel::CSingleBaseThread,
                      public Keel::CNonThreadSafe
{
public:
    CUplinqCenter();
    ~CUplinqCenter() override;

    // Once: starts the thread and the gate's listeners on the address and
    // ports. Gate failures are logged and do not stop the program.
    void initCenter(const std::string& strAddress, int nCmsPort, int nPssPort, int nAlarmPort);
    // Stops the listeners, the gate and the thread, when started.
    void stopCenter();
    bool isStarted() const { return m_bStarted; }

    bool addListener(CUplinqListener* pListener);
    // True when an entry for the listener was removed (the first one).
    bool removeListener(CUplinqListener* pListener);
    // The centre owns the event from here on.
    void pushEvent(CDeviceEvent* pEvent);
    size_t pendingEventCount();

    // The thread body: hands every queued event to the listeners, then
    // deletes it. Public so that tests deliver without the thread.
    bool run() override;

    // The plain callbacks handed to the gate; user data is the centre.
    static int deviceEventCallback(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn,
                                   uint32_t nInLen, void* pUser);
    static int alarmCallback(long nHandle, tagNET_UALARM_MSG* pMessage, void* pUser);

    void processDeviceEventData(long nLoginId, uint32_t nKind, void* pOut, uint32_t nOutLen, void* pIn,
                                uint32_t nInLen);
    // strLinkDevice: the device whose authenticated alarm link sent the
    // alarm; a terminal-state alarm naming another device is refused.
    void processUplinqAlarmData(long nHandle, const std::string& strLinkDevice, uint32_t nType, const void* pFirst,
                                uint32_t nFirstLen, const char* pSecond, uint32_t nSecondLen, const char* pThird,
                                uint32_t nThirdLen);
    void cmdQuorvexAlarmInfo(long nHandle, const std::string& strLinkDevice, const tagNET_UALARM_ALARM_INFO* pInfo,
                             uint32_t nInfoLen, const char* pThird, uint32_t nThirdLen);

    // For tests: the gate calls made inside the callbacks.
    void setGateCalls(const SUplinqGateCalls& calls);

private:
    // The local address terminals are told: the configured one, or the
    // address the listeners were started on when the configuration names
    // no single address.
    std::string localAddress(const std::string& strConfigured) const;
    void onOnline(long nLoginId, const void* pOut, void* pIn);
    void onOffline(long nLoginId, const void* pOut);
    void onAddressChanged(long nLoginId, const void* pOut);
    void onAuthentication(const void* pOut, void* pIn, uint32_t nInLen);
    void onSessionKey(const void* pOut);
    void onAddressQuery(void* pIn, uint32_t nInLen);
    void onIdInUse(const void* pOut, const void* pIn);
    void onNoticesWithheld(const void* pOut, const void* pIn);
    void announcePorts(bool bHeld);

    bool m_bStarted = false;
    ZPR_Mutex m_eventMutex;
    std::list<CDeviceEvent*> m_listEvents;
    ZPR_Mutex m_listenerMutex;
    std::list<CUplinqListener*> m_listListeners;

    std::string m_strListenAddress;
    int m_nCmsPort = 0;
    int m_nPssPort = 0;
    int m_nAlarmPort = 0;
    bool m_bListening = false;
    SUplinqGateCalls m_gateCalls;
};

} // namespace Velmora
