// One registered terminal on the registration link: runs the handshake and
// the frame loop on the connection's thread, calls the host's device-event
// callback there, and carries the host's XML requests and commands to the
// terminal from any thread.
#pragma once

#include <Uplinqcms/Uplinqcms.h>

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CNoticeBudget.h>
#include <Uplinqwire/CPendingReplies.h>
#include <Uplinqwire/Messages.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace uplinqcms {

struct SListenerContext
{
    long nHandle = -1;
    NET_UCMS_DEVICE_EVENT_CALLBACK fnCallback = nullptr;
    void* pUserData = nullptr;
    int nIdGraceMs = 0; // 0: the link's heartbeat window
};

class CCmsSession
{
public:
    CCmsSession(std::shared_ptr<uplinqwire::CFrameLink> link, const SListenerContext& context, long nLoginId);

    // The connection thread's whole work: handshake, frames, offline event.
    void run();

    long loginId() const { return m_nLoginId; }
    // True once the link has ended or is ending (any thread).
    bool ended() const { return m_bEnded; }
    // The terminal's address on this link.
    const std::string& peerAddress() const { return m_strPeerAddress; }
    // The link key of the handshake; set before the session is registered,
    // so it is safe to read once a request has been answered.
    const uplinqwire::Digest& sessionLinkKey() const { return m_linkKey; }
    // Waits until the registration is answered; false when the session ends
    // first, the time runs out, or it is called on the session's own thread
    // before the answer went out.
    bool waitRegistered(int nTimeoutMs);
    // Sends a request and waits for its answer frame; on failure nError is a
    // NET_UCMS_ERR_ code. A request made before the terminal has been sent its
    // registration answer waits for it (within its time-out); one made on the
    // session's own thread before then (from its authentication or online
    // callback) fails at once with NET_UCMS_ERR_NO_SESSION.
    bool request(uplinqwire::EFrameType eType, const uplinqwire::Bytes& payload, uplinqwire::EFrameType eAnswer,
                 int nTimeoutMs, uplinqwire::SFrame& answer, uint32_t& nError);
    // Tells the terminal to log out and ends the link.
    // False when the session had already ended (its removal may still be on
    // its way from the link's thread).
    bool forceLogout();
    // A registration from this link's own address was refused while this
    // link lives (the claimant's thread): the terminal's own return if this
    // link stays silent, a second party at the address if it does not. Told
    // as such once a frame arrives on this link after the refusal.
    void noteSameAddressClaim(long nLoginId, const NET_UPLINQ_DEV_REG_INFO& record);
    // Whether a conflict on this live link's id is told now: the first of a
    // claimant (bFirst), or any once the link has not been told of one for
    // kConflictRepeatMs; at most kConflictNotices a kConflictRepeatMs per
    // live link, however many claimants there are (any thread).
    bool takeConflictNotice(uint64_t ullNowMs, bool bFirst);
    static constexpr uint32_t kConflictNotices = 4;
    static constexpr uint64_t kConflictRepeatMs = 60000;
    // Second parties at this link's own address have an allowance of their
    // own, kSecondPartyNotices a kConflictRepeatMs, that no claim from
    // another address spends.
    static constexpr uint32_t kSecondPartyNotices = 1;

private:
    enum class EPhase
    {
        Registering,
        Registered,
        Ended
    };

    bool handshake();
    // Takes the device id for this session (and forgets the refusals of this
    // address and id). While another address's link lives, or the id is
    // kept for the address of a link that ended, it is refused
    // (refuseClaim). A link from this address that is ending is waited for a
    // moment (its Offline may be on its way); one that lives is the
    // terminal's own old link: refused, but neither slowed nor told.
    bool claimDeviceId();
    // Refuses a claim from another address: the refusals of this address and
    // id are counted (and slowed); at the first the host is told and the
    // refusal logged as a warning, within the process's notice budget.
    void refuseClaim(const std::string& strDeviceId, const std::string& strHolder, long nHolderLoginId);
    // This registration's key in the refusal throttle (address and device id).
    std::string refusalKey() const;
    // On the link's thread, after a frame other than Offline arrived at
    // tArrived: tells of a same-address claim refused before it, from the
    // link's allowance of second parties; while that is spent the claim
    // stays pending and is told at the first frame once it is not.
    void tellSameAddressClaim(std::chrono::steady_clock::time_point tArrived);
    bool waitEnded(int nTimeoutMs);
    void setPhase(EPhase ePhase);
    bool handleFrame(uplinqwire::SFrame& frame);
    int callback(uint32_t nKind, void* pAnswer, uint32_t nAnswerLen);
    void refuse(uint32_t nReason, const char* pWhy, uint32_t nLogLevel);
    void onSessionKey(const uplinqwire::SFrame& frame);
    void onAddressQuery(const uplinqwire::SFrame& frame);
    void onAddressChanged(const uplinqwire::SFrame& frame);
    void onStorageLoginQuery(const uplinqwire::SFrame& frame);

    std::shared_ptr<uplinqwire::CFrameLink> m_pLink;
    SListenerContext m_context;
    const long m_nLoginId;
    const std::string m_strPeerAddress;
    std::mutex m_recordMutex; // guards m_record against readers on other threads
    NET_UPLINQ_DEV_REG_INFO m_record{};
    uplinqwire::Digest m_linkKey{};
    int m_nIdleTimeoutMs = 90000;
    std::atomic<bool> m_bEnded{false};
    std::mutex m_phaseMutex;
    std::condition_variable m_phaseChanged;
    EPhase m_ePhase = EPhase::Registering;
    std::thread::id m_runThread;
    uplinqwire::CPendingReplies m_pending;
    // The last same-address claim refused and not yet told (m_claimMutex).
    struct SSameAddressClaim
    {
        bool bPending = false;
        std::chrono::steady_clock::time_point tRefused;
        long nLoginId = 0;
        NET_UPLINQ_DEV_REG_INFO record{};
    };
    std::mutex m_claimMutex;
    SSameAddressClaim m_claim;
    std::mutex m_conflictMutex;
    bool m_bConflictTold = false;
    uint64_t m_ullConflictToldMs = 0;
    uplinqwire::CNoticeBudget m_conflictNotices{kConflictNotices, kConflictRepeatMs};
    uplinqwire::CNoticeBudget m_secondPartyNotices{kSecondPartyNotices, kConflictRepeatMs}; // m_claimMutex
};

} // namespace uplinqcms
