// One information-publish listener: a TCP server link of the core library with
// a table of 128 connection slots. The server link's receive threads (one per
// connection) call ProcessRecvData. A publish package is sent on the
// connection's receive thread itself, which reads the terminal's answers
// between the messages it sends, so an answer never crosses to another
// thread; upgrade packages, which take no answers per piece, stream from a
// sender thread of their own. Slot words shared between threads are atomics.
// A connection that sends no whole command (for a publish, its whole
// request) within the first-command deadline is closed; when every slot is
// taken, the oldest connection without work (no command, an unknown one,
// 717405, which asks for nothing, or a publish the host has not accepted) is
// closed at once to make room. One address holds at most its share of the
// slots, and screenshots arrive into files (CShotFile), so neither
// connections without work nor announced screenshots can take the listener's
// slots or the process's memory. A screenshot is served only when the host asked its
// terminal for it (asked once its 56-byte request is whole, before any
// picture byte; the host's request admits that one upload), within a
// smaller budget of slots of its own (in all and per address), and only
// while its bytes come at the storage server's minimum rate
// (CRateFloor) and within a time limit of its own: the host's request bounds
// when an upload may begin, the rate and the limit how long it may take. So screenshots never take the slots that release fetches need, nor
// hold their own without sending.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <Uplinqstore/ComInterfaceCoreBase.h>
#include <Uplinqstore/UplinqInfoPublish.h>

#include "Module/InfoPublish/CAnswerOrder.h"
#include "Module/InfoPublish/CAnswerWatch.h"
#include "Module/InfoPublish/CRateFloor.h"
#include "Module/InfoPublish/CShotFile.h"

namespace Uplinqstore {

constexpr int kInfoPublishSlots = 128;
constexpr uint32_t kCmdPublish = 717401;
constexpr uint32_t kCmdScreenshot = 717404;
constexpr uint32_t kCmdAccepted = 717405;
constexpr uint32_t kCmdUpgrade = 255;
constexpr uint32_t kMaxScreenshot = 10485760;

// Step (counting) and exit (sticky) signal of one slot. Steps are posted and
// taken on the connection's receive thread; the exit signal may come from any
// thread and ends the upgrade sender's wait early.
class CSlotSignals
{
public:
    void PostStep();
    void SetExit();
    bool IsExit();
    // true when a step was there to take (never after the exit signal).
    bool TakeStep();
    // true when the exit signal is set within dwMs.
    bool WaitExit(uint32_t dwMs);
    void Reset();

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::atomic<int> m_nSteps{0};
    std::atomic<bool> m_bExit{false};
};

enum class EStreamPhase
{
    Command,
    PublishRequest,
    PublishTalk,
    ShotRequest,
    ShotData,
    ShotNotice,
    Upgrade,
    Discard
};

struct SInfoPublishSlot
{
    std::atomic<int> iIndex{-1};
    std::atomic<uint32_t> dwCommand{0};
    std::atomic<uint32_t> dwState{0};
    std::atomic<uint32_t> dwProgress{0};
    std::atomic<int> bReleased{0};
    std::atomic<int> bListReady{0};
    // The end header of a publish went out; the publish is delivered once
    // the terminal confirms it (ConfirmDelivery).
    std::atomic<int> bEndSent{0};
    std::atomic<uint64_t> qwTotal{0};
    // The counted bytes handed to the socket (and those a resume notice says
    // the terminal holds); progress counts those the terminal took (SetProgress).
    std::atomic<uint64_t> qwSent{0};
    std::chrono::steady_clock::time_point tReleased;
    std::chrono::steady_clock::time_point tAccepted;
    int iSocket = -1;
    // Shut down while it had no work: no command within the deadline, or
    // cut to make room (under the slot lock).
    bool bCutIdle = false;
    // The host read the final state before the connection ended: the
    // connection frees the slot itself when it ends (under the slot lock).
    bool bFreeOnRelease = false;
    // A screenshot under way (from its command until its picture is in),
    // counted against the screenshot budget (under the slot lock).
    bool bShot = false;
    // The connection has work to lose (under the slot lock): an upgrade, a
    // screenshot within its budget, or a publish whose whole request the host
    // accepted (also while the host decides). Without it the connection is
    // cut to make room, and it frees its slot when it ends.
    bool bWork = false;
    std::atomic<int> iRecvIndex{-1};
    // The peer's address, written at the accept under the slot lock.
    char szPeer[128] = {};
    // The device account its publish request names, printable characters
    // only (others '?'), for the log; the receive thread's.
    char szAccount[33] = {};
    // The server gave the exchange up and ended the link (FailLink).
    std::atomic<bool> bFailed{false};
    CSlotSignals signals;
    CAnswerOrder answers;
    // The sender's: whether it watches for the next answer before it sleeps.
    CAnswerWatch watch;
    // Receive-thread only.
    EStreamPhase ePhase = EStreamPhase::Command;
    std::string strPending;
    CShotFile shot;
    CRateFloor shotRate;
    std::chrono::steady_clock::time_point tShotStart; // the screenshot's command came
    uint32_t dwPicLen = 0;
    uint32_t dwShotInfo = 0;
    uint32_t dwShotNotice = 0;
    bool bRequestAccepted = false;
    // The publish request asked for a package (a schedule's or a program's):
    // sent once the request is consumed.
    bool bSendPending = false;
    bool bSendSchedule = false;
    // Written before the sender starts, read by it. The host's file entries
    // are copied (struDesc points to the copy), so the host's package is
    // needed no longer than the documents' bytes are.
    NET_UIPS_PUBLISH_DESC struDesc{};
    std::vector<NET_UIPS_FILE_ENTRY> vecEntries;
    NET_UIPS_UPGRADE_DESC struUpgrade{};
    std::vector<uint32_t> vecMaterialIds;
    // The upgrade sender.
    std::thread thSender;
};

class CInfoPublishSession
{
public:
    CInfoPublishSession();
    ~CInfoPublishSession();
    CInfoPublishSession(const CInfoPublishSession &) = delete;
    CInfoPublishSession &operator=(const CInfoPublishSession &) = delete;

    // Opens the server link; 1 or 0.
    int Start(const NET_UIPS_LISTEN_PARAM &param);
    int Stop();
    int GetPort() const;
    bool SameListen(const NET_UIPS_LISTEN_PARAM &param) const;
    // The state and progress queries never wait: a final state (or progress
    // 100) frees the slot at once when its connection has ended, otherwise
    // the connection frees it when it ends. Once the host has read a final
    // state or progress 100, the sender no longer reads the host's package.
    int GetUploadState(int iIndex, uint32_t *pState);
    int GetProgress(int iIndex, uint32_t *pProgress);
    // The address of the peer of a live connection; 1 or 0 (last error 17).
    int GetPeerAddress(int iIndex, char *szAddr, uint32_t dwSize);
    // Ends a live connection: its sender stops and the socket is shut down,
    // so the receive side reports the end as for any broken link. 1 or 0.
    int CloseConnection(int iIndex);

    // Server-link event handler; public so that tests can feed it directly.
    int ProcessRecvData(SERVER_LINK_DATA *pData);
    // Released slots of publish and upgrade connections become free after this.
    void SetSlotGrace(uint32_t dwMs) { m_dwGraceMs = dwMs; }
    // How long a sender waits for each answer of the terminal (3000 ms).
    void SetStepWait(uint32_t dwMs) { m_dwStepWaitMs = dwMs; }
    // How long a schedule's sender waits for the material list after the
    // terminal's last answer (60000 ms).
    void SetListWait(uint32_t dwMs) { m_dwListWaitMs = dwMs; }
    // How long a connection may stay without a whole command, for a publish
    // its whole request (10000 ms); it is checked at each receive event of
    // the connection, also when its receive wait runs out.
    void SetFirstCommandWait(uint32_t dwMs) { m_dwFirstCommandMs = dwMs; }
    // How long one screenshot may take from its command to its last byte,
    // whatever its rate (600000 ms: 10 MiB at 17.5 KiB/s), so that a
    // terminal keeping just above the minimum rate cannot hold a screenshot
    // slot for hours.
    void SetShotTimeLimit(uint32_t dwMs) { m_dwShotTimeLimitMs = dwMs; }
    static int LinkCallback(void *pUser, SERVER_LINK_DATA *pData);

private:
    int CreateRecvUnit(const SERVER_LINK_DATA &data);
    // Under the slot lock: a free slot (joining an expired one's sender), or -1.
    int FindFreeSlot();
    // Under the slot lock: the live slots of the peer address.
    uint32_t PeerSlots(const char *szPeer) const;
    // Under the slot lock: whether a screenshot of the slot's peer fits the
    // screenshot budget, in all and per address.
    bool ShotAllowed(const SInfoPublishSlot &slot) const;
    // Under the slot lock: shuts down the oldest connection without work,
    // whose receive thread then frees its slot; false when there is none.
    bool CutOldestIdle();
    // Shuts the connection down when it sent no whole command (for a
    // publish, its whole request) within the deadline.
    void CheckFirstCommand(int iIndex);
    void ReleaseSlot(int iIndex);
    void FreeSlot(int iIndex);
    // Under the slot lock: frees a released slot.
    void FreeReleased(int iIndex);
    // After a final query: frees the slot now, or when its connection ends.
    void FreeAfterFinal(int iIndex);
    bool PeerAllowed(const char *szPeer) const;
    void ConsumeStream(int iIndex, const char *pData, uint32_t dwLen);
    bool StepStream(int iIndex);
    void HandleScreenshotRequest(int iIndex);
    // Whether the host asked the slot's terminal for the announced screenshot
    // (its request then goes to this upload).
    bool ShotPending(int iIndex, uint32_t dwLen);
    void HandleScreenshotData(int iIndex);
    // Ends a screenshot exchange: its file is dropped, the link shut down and
    // what the terminal sends after is ignored.
    void CloseShot(int iIndex);
    // Closes a screenshot connection whose bytes came slower than the minimum
    // rate (also one that lingers silent after its picture).
    void CheckShotRate(int iIndex);
    // Sends an answer of the screenshot exchange. A terminal that does not take
    // it (a broken link, or no room within the send time-out) loses its link,
    // so its further messages cannot each hold the receive thread for the
    // time-out; false then.
    bool SendShotAnswer(int iIndex, const char *pData, uint32_t dwLen);
    // Asks the host for the package of a whole request; a request the host
    // refuses (or a listener without a host) leaves the connection without
    // work, and what its terminal sends after is ignored.
    void HandlePublishRequest(int iIndex);
    bool HandlePublishTalk(int iIndex);
    // A status answering the sender: 1 goes on, any other stops the publish with it.
    void TakeStatus(int iIndex, uint32_t dwStatus);
    // A publish or upgrade whose link broke before it finished ends in failure.
    void MarkLinkEnded(int iIndex);
    // Ends the link of an exchange the server gives up on its own side (a
    // send that failed, a file of the package, a malformed answer), once:
    // logs the cause with the terminal's account and address, stops the
    // exchange and resets the link, dropping what is still queued for the
    // terminal, so that one that keeps holding its link sees it end at once
    // and the receive side releases the slot. The state already given (8,
    // 1002) stays; otherwise the link's end gives it. Called on the thread
    // that sends: a publish's receive thread, an upgrade's sender.
    void FailLink(int iIndex, const std::string &strCause);
    // At the end of a publish link whose end header went out: the publish is
    // delivered (progress 100) when the terminal closed its link in order and
    // its system took every byte sent, which a terminal that closes without
    // having read the end header cannot do (its system resets the link);
    // otherwise it ends NET_UIPS_STATE_PUBLISH_UNCONFIRMED.
    void ConfirmDelivery(int iIndex);
    void HandleUpgradeStatus(int iIndex, uint32_t dwStatus);
    int StartUpgrade(int iIndex);

    // Senders.
    int Send(int iSocket, const void *pData, uint32_t dwLen);
    int SendAll(int iIndex, const char *pData, uint32_t dwLen, bool bCount);
    // A send of the package or of the upgrade file: one that fails, other
    // than by a stop under way, ends the link (FailLink).
    int SendOrEnd(int iIndex, const char *pData, uint32_t dwLen, bool bCount);
    int SendWords(int iIndex, std::initializer_list<uint32_t> words);
    int SendFileHeader(int iIndex, const NET_UIPS_FILE_ENTRY *pEntry, uint32_t dwKind);
    int SendMaterialTotal(int iIndex, uint64_t qwTotal);
    int SendDocuments(int iIndex);
    // Reads and handles the terminal's messages until its next answer (a
    // step) arrives; false on the step time-out, a broken link or the exit signal.
    bool TakeAnswer(int iIndex);
    // Asks for the terminal's next answer and takes it (TakeAnswer); false
    // once the exchange is stopped.
    bool WaitAnswer(int iIndex);
    // Waits for a schedule's material list while the terminal keeps
    // answering; a terminal silent for the list wait ends with
    // NET_UIPS_STATE_PUBLISH_NO_LIST and its link is closed. False when the
    // exchange stopped.
    bool WaitMaterialList(int iIndex);
    int SendMaterial(int iIndex, const NET_UIPS_FILE_ENTRY &entry);
    const NET_UIPS_FILE_ENTRY *FindMaterial(int iIndex, uint32_t dwId) const;
    // The progress of a publish or upgrade by the bytes counted (materials,
    // the upgrade file) that the terminal has taken, never those still queued
    // in the socket: for a publish those its answers confirm, for an upgrade
    // those its system acknowledged. It only grows and stops at 99 (100 is
    // the terminal's confirmation). Called by the sender and on the receive
    // thread, from any of them.
    void SetProgress(int iIndex);
    uint32_t PieceSize() const;
    void SendPublish(int iIndex);
    void SendSchedule(int iIndex);
    void SendProgram(int iIndex);
    // The end header; marks the publish as waiting for the terminal's confirmation.
    void SendEnd(int iIndex);
    void UpgradeSend(int iIndex, int iFile, uint32_t dwLength);

    NET_UIPS_LISTEN_PARAM m_struParam{};
    std::vector<std::string> m_vecAllow;
    std::atomic<int> m_bStop{0};
    std::atomic<int> m_iLink{-1};
    std::atomic<uint32_t> m_dwGraceMs{60000};
    std::atomic<uint32_t> m_dwStepWaitMs{3000};
    std::atomic<uint32_t> m_dwListWaitMs{60000};
    std::atomic<uint32_t> m_dwFirstCommandMs{10000};
    std::atomic<uint32_t> m_dwShotTimeLimitMs{600000};
    std::mutex m_slotLock;
    std::condition_variable m_slotFreed;
    std::vector<SInfoPublishSlot> m_vecSlots;
};

} // namespace Uplinqstore
