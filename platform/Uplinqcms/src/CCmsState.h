// The process-wide state of the registration SDK: the shared SDK state
// (flag, listeners, device session keys, logger, per-thread last error) and
// the registered sessions by login id, which session holds each device id
// (or, for a grace time after its link ended, which address it is kept
// for), the refused registrations of each address and device id, and the
// budget of refusal notices.
#pragma once

#include "CCmsSession.h"

#include <Uplinqwire/CFailureThrottle.h>
#include <Uplinqwire/CNoticeBudget.h>
#include <Uplinqwire/CSdkListenerState.h>

#include <atomic>
#include <chrono>
#include <map>
#include <set>
#include <string>

namespace uplinqcms {

class CCmsState : public uplinqwire::CSdkListenerState
{
public:
    static CCmsState& instance();

    long startListen(const std::string& strIp, uint16_t nPort, NET_UCMS_DEVICE_EVENT_CALLBACK fnCallback,
                     void* pUserData, int nIdGraceMs);

    // A claim of a device id: taken, or refused because a live session
    // holds it (holder) or it is kept for the address of a link that ended.
    struct SClaim
    {
        std::shared_ptr<CCmsSession> holder;
        std::string strKeptFor;
        bool taken() const { return !holder && strKeptFor.empty(); }
    };
    // The throttle's key of a registration: its address and its device id,
    // so that one refused id does not slow other ids behind the same address.
    static std::string refusalKey(const std::string& strPeer, const std::string& strDeviceId);

    long newLoginId() { return m_nNextLoginId.fetch_add(1); }
    void addSession(const std::shared_ptr<CCmsSession>& session);
    void removeSession(long nLoginId);
    std::shared_ptr<CCmsSession> session(long nLoginId);
    // Gives the device id to the session from strPeer unless another
    // session that has not ended holds it, or it is kept for another
    // address (a link that is ending keeps it for its own address too).
    SClaim claimDevice(const std::string& strDeviceId, long nLoginId, const std::string& strPeer);
    // True when a claim of the device id from strPeer would be refused now
    // (nothing is taken).
    bool deviceHeldAgainst(const std::string& strDeviceId, const std::string& strPeer);
    // Gives the device id up when the session holds it; it stays kept for
    // strPeer, the session's address, for nGraceMs.
    void releaseDevice(const std::string& strDeviceId, long nLoginId, const std::string& strPeer, int nGraceMs);
    // Refused registrations per address and device id (refusalKey), slowed
    // as failed logins are.
    uplinqwire::CFailureThrottle& refusals() { return m_refusals; }
    // Whether a refusal of the kept id is told from the id's own notice: the
    // first refusal while it is kept after its link ended takes it (at most
    // one each time the id is kept, so bounded by the links that ended; a
    // terminal that moved is told from it, whatever the budget holds).
    bool takeKeptIdNotice(const std::string& strDeviceId);
    // The notices of refused registrations, bounded for the whole process.
    uplinqwire::CNoticeBudget& notices() { return m_notices; }
    // The refusals (refusalKey) of kept ids told from the budget: when that
    // address then takes the id (a move the rules accept), its notice is
    // given back (takeToldRefusal answers whether there was one).
    void noteToldRefusal(const std::string& strKey);
    bool takeToldRefusal(const std::string& strKey);
    // Forgets kept ids, refused registrations and spent notices (the SDK's Fini).
    void forgetRefusals();
    // The storage login handed to terminals; an empty user means none.
    void setStorageLogin(const std::string& strUser, const std::string& strPassword);
    bool storageLogin(std::string& strUser, std::string& strPassword);
    // Forgets the storage login (the SDK's Fini).
    void forgetStorageLogin();

private:
    CCmsState();

    std::atomic<long> m_nNextLoginId{1};
    std::map<long, std::weak_ptr<CCmsSession>> m_mapSessions;
    struct SHolder
    {
        long nLoginId = 0;                                // the session holding the id, 0 once its link ended
        std::string strKeptFor;                           // then: the address the id is kept for,
        std::chrono::steady_clock::time_point tKeptUntil; // until this time
        bool bKeptNoticeTaken = false;                    // the keep's own notice is told
    };
    // Under the mutex: forgets ids nobody holds whose grace time is over.
    void dropFreeIds();
    // Under the mutex: what a claim of the id from strPeer by nLoginId meets.
    SClaim claimAgainst(const SHolder& holder, long nLoginId, const std::string& strPeer);

    std::map<std::string, SHolder> m_mapDeviceHolders; // device id -> its holder
    uplinqwire::CFailureThrottle m_refusals;
    uplinqwire::CNoticeBudget m_notices;
    std::set<std::string> m_setToldRefusals; // at most kMaxToldRefusals
    static constexpr size_t kMaxToldRefusals = 4096;
    std::string m_strStorageUser;
    std::string m_strStoragePassword;
};

} // namespace uplinqcms
