#include "Module/InfoPublish/CInfoPublishSession.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "Base/Utils/CoreLog.h"
#include "Module/InfoPublish/PublishWords.h"
#include "Module/InfoPublish/SentNotTaken.h"

namespace Uplinqstore {

namespace {

constexpr uint32_t kErrParam = 17;
constexpr uint32_t kErrResource = 41;
// A material list holds at most one id per file entry (the entry count is 16-bit).
constexpr uint32_t kMaxListBytes = 8 + 4 * 65535;
// Status messages other than lists are short; a longer length word is not trusted.
constexpr uint32_t kMaxStatusBytes = 4096;
// One address holds at most this many of the slots (a terminal uses one or two).
constexpr uint32_t kSlotsPerPeer = kInfoPublishSlots / 8;
// How long a new connection waits for the slot of an idle one it had shut down.
constexpr auto kCutWait = std::chrono::seconds(2);
// Screenshots under way at once: as many as the device page asks for with
// its largest thumbnail page (48 terminals), so release fetches keep the
// other 80 slots; a terminal sends one screenshot at a time.
constexpr uint32_t kShotSlots = 48;
constexpr uint32_t kShotsPerPeer = 4;

uint32_t ReadWord(const char *p)
{
    const auto *b = reinterpret_cast<const unsigned char *>(p);
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// True when fewer than 32 bytes at hand start a status message rather than a
// resume notice: a plausible length word, and no zero third word yet.
bool StatusHead(const char *p, size_t nAvail)
{
    if (nAvail < 8) {
        return false;
    }
    const uint32_t dwLen = ReadWord(p);
    return dwLen >= 8 && dwLen <= kMaxStatusBytes && (nAvail < 12 || ReadWord(p + 8) != 0);
}

// The phases of a screenshot exchange, whose bytes must come at the minimum rate.
bool InShot(EStreamPhase ePhase)
{
    return ePhase == EStreamPhase::ShotRequest || ePhase == EStreamPhase::ShotData ||
        ePhase == EStreamPhase::ShotNotice;
}

// The peer's TCP state and the bytes sent to it not yet acknowledged; false
// when the socket cannot tell.
bool LinkState(int iSocket, uint8_t &byState, int &iUnacked)
{
    tcp_info info{};
    socklen_t nInfo = sizeof(info);
    // Unacknowledged bytes first: a reset leaves them counted, so a zero here
    // is the peer's acknowledgement, and the state read after it tells
    // whether a reset came meanwhile.
    if (!SentNotTaken(iSocket, iUnacked) || getsockopt(iSocket, IPPROTO_TCP, TCP_INFO, &info, &nInfo) != 0) {
        return false;
    }
    byState = info.tcpi_state;
    return true;
}

// Whether the peer closed the link in order (no reset) and wholly, and its
// system acknowledged every byte sent on it, waiting up to dwWaitMs for
// acknowledgements still under way. A peer that closes with bytes unread, or
// before bytes sent to it arrived, resets the link instead, so its
// acknowledgements never all come. A peer that closed only its sending half
// may still have bytes unread and reset the link later: so once everything
// is acknowledged, one byte more is sent, which a wholly closed peer answers
// with a reset and a half-closed one acknowledges; only the reset confirms.
bool PeerTookEverything(int iSocket, uint32_t dwWaitMs)
{
    const auto tEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(dwWaitMs);
    bool bProbed = false;
    for (;;) {
        uint8_t byState = 0;
        int iUnacked = 0;
        if (!LinkState(iSocket, byState, iUnacked)) {
            return false;
        }
        if (byState != TCP_CLOSE_WAIT) {
            return bProbed && byState == TCP_CLOSE; // the probe's reset: wholly closed
        }
        if (iUnacked == 0) {
            if (bProbed) {
                return false; // the probe was taken: only half closed
            }
            const char cProbe = 0;
            if (send(iSocket, &cProbe, 1, MSG_NOSIGNAL | MSG_DONTWAIT) != 1) {
                return false;
            }
            bProbed = true;
            continue;
        }
        if (std::chrono::steady_clock::now() >= tEnd) {
            return false;
        }
        // Wakes early on a reset (an error event); otherwise looks again shortly.
        pollfd pfd{iSocket, 0, 0};
        poll(&pfd, 1, 10);
    }
}

// The device account a publish request names (a zero-padded field), for
// the log: printable characters only, so the terminal cannot forge lines.
void KeepAccount(SInfoPublishSlot &s, const uint8_t (&byAccount)[32])
{
    size_t n = 0;
    for (; n < sizeof(byAccount) && byAccount[n] != 0; ++n) {
        s.szAccount[n] = byAccount[n] > 0x20 && byAccount[n] < 0x7F ? char(byAccount[n]) : '?';
    }
    s.szAccount[n] = '\0';
}

void PutWordLE(char *p, uint32_t v)
{
    p[0] = char(v);
    p[1] = char(v >> 8);
    p[2] = char(v >> 16);
    p[3] = char(v >> 24);
}

} // namespace

void CSlotSignals::PostStep()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_nSteps;
    m_cond.notify_all();
}

void CSlotSignals::SetExit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bExit = true;
    m_cond.notify_all();
}

bool CSlotSignals::IsExit()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bExit;
}

bool CSlotSignals::TakeStep()
{
    int nSteps = m_nSteps.load();
    while (nSteps > 0 && !m_bExit) {
        if (m_nSteps.compare_exchange_weak(nSteps, nSteps - 1)) {
            return true;
        }
    }
    return false;
}

bool CSlotSignals::WaitExit(uint32_t dwMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::milliseconds(dwMs), [this] { return m_bExit.load(); });
}

void CSlotSignals::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nSteps = 0;
    m_bExit = false;
}

CInfoPublishSession::CInfoPublishSession() : m_vecSlots(kInfoPublishSlots)
{
}

CInfoPublishSession::~CInfoPublishSession()
{
    Stop();
    for (auto &slot : m_vecSlots) {
        slot.signals.SetExit();
        if (slot.thSender.joinable()) {
            slot.thSender.join();
        }
    }
}

int CInfoPublishSession::LinkCallback(void *pUser, SERVER_LINK_DATA *pData)
{
    return static_cast<CInfoPublishSession *>(pUser)->ProcessRecvData(pData);
}

int CInfoPublishSession::Start(const NET_UIPS_LISTEN_PARAM &param)
{
    m_struParam = param;
    m_struParam.szListenAddr[sizeof(m_struParam.szListenAddr) - 1] = '\0';
    m_struParam.szAllowPeers = nullptr;
    m_vecAllow.clear();
    if (param.szAllowPeers != nullptr) {
        std::string strList(param.szAllowPeers);
        size_t nPos = 0;
        while (nPos <= strList.size()) {
            const size_t nEnd = std::min(strList.find(',', nPos), strList.size());
            if (nEnd > nPos) {
                m_vecAllow.push_back(strList.substr(nPos, nEnd - nPos));
            }
            nPos = nEnd + 1;
        }
    }
    SERVER_LINK_PARAM link{};
    link.szListenAddr = m_struParam.szListenAddr;
    link.wPort = m_struParam.wPort;
    link.fnCallback = &CInfoPublishSession::LinkCallback;
    link.pUserData = this;
    // The core's buffer factors multiply the system sizes; the listener keeps the system's.
    link.dwSendBufFactor = 0;
    link.dwRecvBufFactor = 0;
    m_bStop = 0;
    m_iLink = CoreBase_CreateServerLink(&link);
    if (m_iLink < 0) {
        CORE_LOG_ERR("ProcessSchedulePublish::CoreBase_CreateServerLink fail, errorcode:%d, sysError:%d",
                     CoreBase_GetLastError(), CoreBase_GetSysLastError());
        return 0;
    }
    // A listener on port 0 is known by the port it got.
    m_struParam.wPort = static_cast<uint16_t>(CoreBase_GetServerLinkPort(m_iLink));
    return 1;
}

int CInfoPublishSession::Stop()
{
    const int iLink = m_iLink.exchange(-1);
    if (iLink < 0) {
        return 0;
    }
    {
        std::lock_guard<std::mutex> lock(m_slotLock);
        m_bStop = 1;
        m_slotFreed.notify_all(); // connections waiting for a slot give up
    }
    for (auto &slot : m_vecSlots) {
        slot.signals.SetExit();
    }
    CoreBase_DestroyServerLink(iLink);
    for (int i = 0; i < kInfoPublishSlots; ++i) {
        if (m_vecSlots[i].iIndex != -1) {
            ReleaseSlot(i);
            FreeSlot(i);
        }
    }
    return 1;
}

int CInfoPublishSession::GetPort() const
{
    const int iLink = m_iLink;
    return iLink < 0 ? 0 : CoreBase_GetServerLinkPort(iLink);
}

bool CInfoPublishSession::SameListen(const NET_UIPS_LISTEN_PARAM &param) const
{
    return param.wPort != 0 && param.wPort == m_struParam.wPort &&
        strncmp(param.szListenAddr, m_struParam.szListenAddr, sizeof(param.szListenAddr) - 1) == 0;
}

bool CInfoPublishSession::PeerAllowed(const char *szPeer) const
{
    return m_vecAllow.empty() || std::find(m_vecAllow.begin(), m_vecAllow.end(), szPeer) != m_vecAllow.end();
}

int CInfoPublishSession::FindFreeSlot()
{
    const auto tNow = std::chrono::steady_clock::now();
    for (int i = 0; i < kInfoPublishSlots; ++i) {
        SInfoPublishSlot &s = m_vecSlots[i];
        const bool bExpired =
            s.iIndex != -1 && s.bReleased && tNow - s.tReleased >= std::chrono::milliseconds(m_dwGraceMs.load());
        if (s.iIndex == -1 || bExpired) {
            if (s.thSender.joinable()) {
                s.thSender.join();
            }
            return i;
        }
    }
    return -1;
}

uint32_t CInfoPublishSession::PeerSlots(const char *szPeer) const
{
    uint32_t dwCount = 0;
    for (const SInfoPublishSlot &s : m_vecSlots) {
        if (s.iIndex != -1 && !s.bReleased && strcmp(s.szPeer, szPeer) == 0) {
            ++dwCount;
        }
    }
    return dwCount;
}

bool CInfoPublishSession::ShotAllowed(const SInfoPublishSlot &slot) const
{
    uint32_t dwAll = 0;
    uint32_t dwPeer = 0;
    for (const SInfoPublishSlot &s : m_vecSlots) {
        if (s.iIndex != -1 && !s.bReleased && s.bShot) {
            ++dwAll;
            dwPeer += strcmp(s.szPeer, slot.szPeer) == 0 ? 1 : 0;
        }
    }
    if (dwAll < kShotSlots && dwPeer < kShotsPerPeer) {
        return true;
    }
    CORE_LOG_ERR("[%d]screenshot of %s refused: %u screenshots under way (at most %u), %u of its address (at most %u)",
                 slot.iIndex.load(), slot.szPeer, dwAll, kShotSlots, dwPeer, kShotsPerPeer);
    return false;
}

bool CInfoPublishSession::CutOldestIdle()
{
    SInfoPublishSlot *pOldest = nullptr;
    for (SInfoPublishSlot &s : m_vecSlots) {
        if (s.iIndex != -1 && !s.bReleased && !s.bCutIdle && !s.bWork &&
            (pOldest == nullptr || s.tAccepted < pOldest->tAccepted)) {
            pOldest = &s;
        }
    }
    if (pOldest == nullptr) {
        return false;
    }
    CORE_LOG_INF("[%d]connection of %s without work (command %u) closed to make room", pOldest->iIndex.load(),
                 pOldest->szPeer, pOldest->dwCommand.load());
    pOldest->bCutIdle = true;
    shutdown(pOldest->iSocket, SHUT_RDWR);
    return true;
}

void CInfoPublishSession::CheckFirstCommand(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    // A publish's or a screenshot's command is whole with its request.
    if (s.dwCommand != 0 && s.ePhase != EStreamPhase::PublishRequest && s.ePhase != EStreamPhase::ShotRequest) {
        return;
    }
    std::lock_guard<std::mutex> lock(m_slotLock);
    const auto tWaited = std::chrono::steady_clock::now() - s.tAccepted;
    if (s.bReleased || s.bCutIdle || tWaited < std::chrono::milliseconds(m_dwFirstCommandMs.load())) {
        return;
    }
    CORE_LOG_ERR("[%d]connection of %s sent no whole command (command %u) within %u ms, closed", iIndex, s.szPeer,
                 s.dwCommand.load(), m_dwFirstCommandMs.load());
    s.bCutIdle = true;
    shutdown(s.iSocket, SHUT_RDWR);
}

int CInfoPublishSession::CreateRecvUnit(const SERVER_LINK_DATA &data)
{
    std::unique_lock<std::mutex> lock(m_slotLock);
    if (PeerSlots(data.szPeerAddr) >= kSlotsPerPeer) {
        CORE_LOG_ERR("CInfoPublishSession::CreateRecvUnit peer %s holds %u connections, refused", data.szPeerAddr,
                     kSlotsPerPeer);
        return -1;
    }
    int i = FindFreeSlot();
    if (i < 0 && CutOldestIdle()) {
        // Its receive thread sees the shutdown at once and frees the slot.
        m_slotFreed.wait_for(lock, kCutWait, [&] { return m_bStop || (i = FindFreeSlot()) >= 0; });
    }
    if (i < 0 || m_bStop) {
        return -1;
    }
    SInfoPublishSlot &s = m_vecSlots[i];
    s.dwCommand = 0;
    s.dwState = 0;
    s.dwProgress = 0;
    s.bReleased = 0;
    s.bListReady = 0;
    s.bEndSent = 0;
    s.qwTotal = 0;
    s.qwSent = 0;
    s.tAccepted = std::chrono::steady_clock::now();
    s.bCutIdle = false;
    s.bFreeOnRelease = false;
    s.bShot = false;
    // An upgrade listener's connections have their work from the accept.
    s.bWork = m_struParam.byMode == 1;
    s.iSocket = data.iSocket;
    s.iRecvIndex = data.iIndex;
    snprintf(s.szPeer, sizeof(s.szPeer), "%s", data.szPeerAddr);
    s.szAccount[0] = '\0';
    s.bFailed = false;
    s.signals.Reset();
    s.answers.Reset();
    s.watch.Reset();
    s.ePhase = EStreamPhase::Command;
    s.strPending.clear();
    s.shot.Close();
    s.dwPicLen = 0;
    s.dwShotInfo = 0;
    s.dwShotNotice = 0;
    s.bRequestAccepted = false;
    s.bSendPending = false;
    s.bSendSchedule = false;
    s.struDesc = NET_UIPS_PUBLISH_DESC{};
    s.vecEntries.clear();
    s.struUpgrade = NET_UIPS_UPGRADE_DESC{};
    s.vecMaterialIds.clear();
    s.iIndex = i;
    return i;
}

void CInfoPublishSession::ReleaseSlot(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (s.iIndex == -1 || s.bReleased.load()) {
        return;
    }
    s.signals.SetExit();
    if (s.thSender.joinable() && s.thSender.get_id() != std::this_thread::get_id()) {
        s.thSender.join();
    }
    s.shot.Close();
    s.strPending.clear();
    s.dwPicLen = 0;
    // Released under the slot lock, so a query that finds the connection
    // still open and leaves the freeing to it is never missed here.
    std::lock_guard<std::mutex> lock(m_slotLock);
    s.tReleased = std::chrono::steady_clock::now();
    s.bReleased = 1;
    const uint32_t dwCmd = s.dwCommand;
    // Only publish and upgrade connections with work have a state for the
    // host to read: nobody follows a publish the host refused or never saw.
    if ((dwCmd != kCmdPublish && dwCmd != kCmdUpgrade) || !s.bWork || s.bFreeOnRelease) {
        FreeReleased(iIndex);
    }
}

void CInfoPublishSession::FreeSlot(int iIndex)
{
    std::lock_guard<std::mutex> lock(m_slotLock);
    FreeReleased(iIndex);
}

void CInfoPublishSession::FreeReleased(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (s.iIndex != -1 && s.bReleased) {
        s.iRecvIndex = -1;
        s.iIndex = -1;
        m_slotFreed.notify_all();
    }
}

void CInfoPublishSession::FreeAfterFinal(int iIndex)
{
    std::lock_guard<std::mutex> lock(m_slotLock);
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (s.iIndex == -1) {
        return;
    }
    if (s.bReleased) {
        FreeReleased(iIndex);
    } else {
        s.bFreeOnRelease = true;
    }
}

int CInfoPublishSession::ProcessRecvData(SERVER_LINK_DATA *pData)
{
    if (pData == nullptr) {
        return 0;
    }
    if (pData->dwEvent == SERVER_LINK_EVENT_CONNECT) {
        if (!PeerAllowed(pData->szPeerAddr)) {
            CORE_LOG_ERR("CInfoPublishSession::ProcessRecvData peer %s not allowed", pData->szPeerAddr);
            return 0;
        }
        const int iIndex = CreateRecvUnit(*pData);
        if (iIndex < 0) {
            CORE_LOG_ERR("CInfoPublishSession::ProcessRecvData excessive load");
            return 0;
        }
        pData->iPreviewHandle = iIndex;
        // Small length and header messages alternate with the terminal's answers: no Nagle delay.
        int iOne = 1;
        setsockopt(pData->iSocket, IPPROTO_TCP, TCP_NODELAY, &iOne, sizeof(iOne));
        if (m_struParam.byMode == 1) {
            m_vecSlots[iIndex].dwCommand = kCmdUpgrade;
            m_vecSlots[iIndex].ePhase = EStreamPhase::Upgrade;
            if (StartUpgrade(iIndex) == 0) {
                ReleaseSlot(iIndex);
                return 0;
            }
        }
        return 1;
    }
    int iIndex = pData->iPreviewHandle;
    if (pData->dwEvent == SERVER_LINK_EVENT_CLOSED) {
        // The closed event carries no slot: find it by the server link's connection number.
        iIndex = -1;
        for (int i = 0; i < kInfoPublishSlots; ++i) {
            if (m_vecSlots[i].iIndex != -1 && !m_vecSlots[i].bReleased && m_vecSlots[i].iRecvIndex == pData->iIndex) {
                iIndex = i;
            }
        }
        if (iIndex >= 0 && !m_bStop) {
            // Ended without a receive error (an idle link closed by the server
            // link): the socket is gone, so nothing can be confirmed any more.
            MarkLinkEnded(iIndex);
            ReleaseSlot(iIndex);
        }
        return 1;
    }
    if (iIndex < 0 || iIndex >= kInfoPublishSlots || m_vecSlots[iIndex].iIndex != iIndex) {
        CORE_LOG_ERR("CInfoPublishSession::ProcessRecvData index %d invalid", iIndex);
        return 1;
    }
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (pData->dwStatus != 0 && pData->dwStatus != 10) {
        ConfirmDelivery(iIndex);
        MarkLinkEnded(iIndex);
        if (!m_bStop) {
            ReleaseSlot(iIndex);
        }
        return 1;
    }
    if (pData->dwLength > 0 && pData->pData != nullptr && !s.bReleased) {
        if (InShot(s.ePhase)) {
            s.shotRate.Count(pData->dwLength);
        }
        s.strPending.append(pData->pData, pData->dwLength);
        while (!s.bSendPending && StepStream(iIndex)) { }
        if (s.bSendPending) {
            // The package goes out from this thread, which reads the answers
            // itself; what the terminal sent after them is handled then.
            s.bSendPending = false;
            SendPublish(iIndex);
            while (StepStream(iIndex)) { }
        }
    }
    CheckFirstCommand(iIndex);
    CheckShotRate(iIndex);
    if (!s.bReleased) {
        // Answers taken here, and an upgrade's acknowledgements (also while
        // its sender waits for room), move the progress.
        SetProgress(iIndex);
    }
    return 1;
}

void CInfoPublishSession::MarkLinkEnded(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    // A state the terminal or the sender already gave (a status, a send
    // failure) says why the exchange ended: the closing link does not replace it.
    const uint32_t dwOld = s.dwState;
    const bool bOpen = dwOld == NET_UIPS_STATE_NONE || dwOld == NET_UIPS_STATE_PUBLISHING ||
        dwOld == NET_UIPS_STATE_UPGRADING || dwOld == NET_UIPS_STATE_UPGRADE_OK;
    if (s.dwProgress != 100 && bOpen) {
        if (s.dwCommand == kCmdPublish) {
            s.dwState = s.bEndSent ? NET_UIPS_STATE_PUBLISH_UNCONFIRMED : NET_UIPS_STATE_PUBLISH_LINK_FAIL;
        } else if (s.dwCommand == kCmdUpgrade) {
            s.dwState = NET_UIPS_STATE_UPGRADE_FAIL;
        }
    }
}

void CInfoPublishSession::ConfirmDelivery(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (s.dwCommand != kCmdPublish || !s.bEndSent || s.dwState != NET_UIPS_STATE_PUBLISHING || s.dwProgress == 100) {
        return;
    }
    if (PeerTookEverything(s.iSocket, m_dwStepWaitMs)) {
        CORE_LOG_INF("[%d]publish to %s delivered: the terminal took the end header and closed its link", iIndex,
                     s.szPeer);
        s.dwProgress = 100;
        return;
    }
    CORE_LOG_ERR("[%d]publish to %s not confirmed: the link ended after the last byte, before the terminal took "
                 "the end header",
                 iIndex, s.szPeer);
    s.dwState = NET_UIPS_STATE_PUBLISH_UNCONFIRMED;
}

// One unit of the connection's byte stream, by what the connection's state
// expects next; false when more bytes are needed.
bool CInfoPublishSession::StepStream(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    const size_t nAvail = s.strPending.size();
    switch (s.ePhase) {
    case EStreamPhase::Command: {
        if (nAvail < 16) {
            return false;
        }
        const uint32_t dwCmd = ReadWord(s.strPending.data() + 12);
        if (dwCmd != kCmdPublish && dwCmd != kCmdScreenshot && dwCmd != kCmdAccepted) {
            CORE_LOG_ERR("[%d]ProcessRecvData, error command = %x!", iIndex, dwCmd);
            s.ePhase = EStreamPhase::Discard;
            return true;
        }
        {
            // The command is taken under the slot lock, so a connection is
            // either cut for its silence or served, never both: a command that
            // arrived just before the cut would start a publish on the shut-down
            // socket, a failed link for a terminal that only sees a refusal and
            // tries again.
            std::lock_guard<std::mutex> lock(m_slotLock);
            if (s.bCutIdle) {
                s.ePhase = EStreamPhase::Discard;
                return true;
            }
            s.dwCommand = dwCmd;
        }
        if (dwCmd == kCmdPublish) {
            CORE_LOG_INF("[%d]ProcessRecvData,INFO_PUBLISH_PACKAGE_REQUEST in", iIndex);
            s.ePhase = EStreamPhase::PublishRequest;
        } else if (dwCmd != kCmdScreenshot) {
            s.ePhase = EStreamPhase::Discard;
        } else {
            // The screenshot's rate counts from its command on.
            s.tShotStart = std::chrono::steady_clock::now();
            s.shotRate.Start(s.tShotStart);
            s.shotRate.Count(nAvail - 16);
            s.ePhase = EStreamPhase::ShotRequest;
        }
        return true;
    }
    case EStreamPhase::PublishRequest:
        if (nAvail < 96) {
            return false;
        }
        HandlePublishRequest(iIndex);
        s.strPending.erase(0, 96);
        if (s.ePhase == EStreamPhase::PublishRequest) {
            s.ePhase = EStreamPhase::PublishTalk;
        }
        return true;
    case EStreamPhase::PublishTalk: return HandlePublishTalk(iIndex);
    case EStreamPhase::ShotRequest:
        if (nAvail < 56) {
            return false;
        }
        HandleScreenshotRequest(iIndex);
        s.strPending.erase(0, 56);
        return true;
    case EStreamPhase::ShotData:
        if (nAvail == 0) {
            return false;
        }
        HandleScreenshotData(iIndex);
        return true;
    case EStreamPhase::ShotNotice: {
        if (nAvail < 4) {
            return false;
        }
        s.dwShotNotice = ReadWord(s.strPending.data());
        s.strPending.erase(0, 4);
        char ack[4];
        PutWordLE(ack, 1);
        SendShotAnswer(iIndex, ack, 4);
        return true;
    }
    case EStreamPhase::Upgrade:
        if (nAvail < 16) {
            return false;
        }
        HandleUpgradeStatus(iIndex, ReadWord(s.strPending.data() + 8));
        s.strPending.erase(0, 16);
        return true;
    case EStreamPhase::Discard: s.strPending.clear(); return false;
    }
    return false;
}

void CInfoPublishSession::HandleScreenshotRequest(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    const uint32_t dwLen = ReadWord(s.strPending.data() + 36);
    s.dwShotInfo = ReadWord(s.strPending.data() + 32);
    if (dwLen == 0 || dwLen > kMaxScreenshot) {
        CORE_LOG_ERR("ProcessScreenShot (m_pRecvCache[%d].dwScreenTotalLen is %u, len invalid!", iIndex, dwLen);
        CoreBase_SetLastError(kErrResource);
        CloseShot(iIndex);
        return;
    }
    {
        // Taken under the slot lock, as a command is: a request that reaches
        // its handling after its connection was cut asks the host nothing.
        // The budget comes before the host, so a refusal here leaves the
        // host's request for the terminal's next try.
        std::lock_guard<std::mutex> lock(m_slotLock);
        s.bShot = !s.bCutIdle && ShotAllowed(s);
        s.bWork = s.bShot;
    }
    if (!s.bShot) {
        CloseShot(iIndex);
        return;
    }
    if (!ShotPending(iIndex, dwLen)) {
        CORE_LOG_ERR("[%d]ProcessScreenShot: no screenshot with index %u is waiting for %s; refused before its picture",
                     iIndex, s.dwShotInfo, s.szPeer);
        CloseShot(iIndex);
        return;
    }
    if (!s.shot.Open(dwLen)) {
        CoreBase_SetLastError(kErrResource);
        CloseShot(iIndex);
        return;
    }
    s.dwPicLen = dwLen;
    char status[16] = {};
    PutWordLE(status, 16);
    PutWord(status + 8, 1);
    if (SendShotAnswer(iIndex, status, sizeof(status))) {
        s.ePhase = EStreamPhase::ShotData;
    }
}

bool CInfoPublishSession::ShotPending(int iIndex, uint32_t dwLen)
{
    // Without a host nobody asked for a screenshot.
    if (m_struParam.fnCallback == nullptr) {
        return false;
    }
    NET_UIPS_SCREENSHOT ask{};
    ask.dwInfo = m_vecSlots[iIndex].dwShotInfo;
    ask.dwPicLen = dwLen;
    return m_struParam.fnCallback(iIndex, NET_UIPS_CB_SCREENSHOT_PENDING, &ask, sizeof(ask), nullptr, 0,
                                  m_struParam.pUserData) != 0;
}

void CInfoPublishSession::CloseShot(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    s.shot.Close();
    s.dwPicLen = 0;
    s.ePhase = EStreamPhase::Discard;
    {
        std::lock_guard<std::mutex> lock(m_slotLock);
        s.bShot = false;
    }
    shutdown(s.iSocket, SHUT_RDWR);
}

void CInfoPublishSession::CheckShotRate(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (!InShot(s.ePhase) || s.bReleased) {
        return;
    }
    const auto tNow = std::chrono::steady_clock::now();
    if (tNow - s.tShotStart > std::chrono::milliseconds(m_dwShotTimeLimitMs.load())) {
        CORE_LOG_ERR("[%d]screenshot of %s (index %u) took longer than %u ms; the link is closed", iIndex, s.szPeer,
                     s.dwShotInfo, m_dwShotTimeLimitMs.load());
        CloseShot(iIndex);
        return;
    }
    if (s.shotRate.TooSlow(tNow)) {
        CORE_LOG_ERR("[%d]screenshot of %s (index %u) came slower than %u bytes/s; the link is closed", iIndex,
                     s.szPeer, s.dwShotInfo, s.shotRate.MinRate());
        CloseShot(iIndex);
    }
}

bool CInfoPublishSession::SendShotAnswer(int iIndex, const char *pData, uint32_t dwLen)
{
    if (SendAll(iIndex, pData, dwLen, false) != 0) {
        return true;
    }
    CORE_LOG_ERR("[%d]ProcessScreenShot: the terminal takes no answer (link broken or not read within the send "
                 "time-out); the link is closed",
                 iIndex);
    CloseShot(iIndex);
    return false;
}

void CInfoPublishSession::HandleScreenshotData(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    const size_t nTake = std::min<size_t>(s.strPending.size(), s.shot.Missing());
    const bool bWritten = s.shot.Append(s.strPending.data(), nTake);
    s.strPending.erase(0, nTake);
    if (!bWritten) {
        CoreBase_SetLastError(kErrFile);
        CloseShot(iIndex);
        return;
    }
    if (s.shot.Missing() > 0) {
        return;
    }
    const char *pPicture = s.shot.Map();
    if (pPicture == nullptr) {
        CoreBase_SetLastError(kErrResource);
        CloseShot(iIndex);
        return;
    }
    // The host decides first: a picture it refused is never acknowledged,
    // so the terminal does not take it for delivered.
    bool bTaken = true;
    if (m_struParam.fnCallback != nullptr) {
        NET_UIPS_SCREENSHOT shot{};
        shot.dwInfo = s.dwShotInfo;
        shot.dwPicLen = s.dwPicLen;
        shot.pPic = pPicture;
        bTaken = m_struParam.fnCallback(iIndex, NET_UIPS_CB_SCREENSHOT, &shot, sizeof(shot), nullptr, 0,
                                        m_struParam.pUserData) != 0;
    }
    s.shot.Close();
    s.dwPicLen = 0;
    if (!bTaken) {
        CORE_LOG_ERR("[%d]ProcessScreenShot: the host refused the picture (index %u); the link is closed", iIndex,
                     s.dwShotInfo);
        CloseShot(iIndex);
        return;
    }
    {
        // The picture is in: the budget counts screenshots under way, and a
        // terminal that sends its next one as soon as it has the answer must
        // find this one's share free.
        std::lock_guard<std::mutex> lock(m_slotLock);
        s.bShot = false;
        s.bWork = false;
    }
    char ack[4];
    PutWordLE(ack, 1);
    char status[16] = {};
    PutWordLE(status, 16);
    PutWord(status + 8, 1);
    if (SendShotAnswer(iIndex, ack, 4) && SendShotAnswer(iIndex, status, sizeof(status))) {
        s.ePhase = EStreamPhase::ShotNotice;
    }
}

void CInfoPublishSession::HandlePublishRequest(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    const char *p = s.strPending.data();
    NET_UIPS_PUBLISH_REQUEST req{};
    req.dwKind = ReadWord(p + 32);
    req.dwWord36 = ReadWord(p + 36);
    req.dwWord40 = ReadWord(p + 40);
    memcpy(req.byRequest, p + 44, sizeof(req.byRequest));
    req.dwWord76 = ReadWord(p + 76);
    KeepAccount(s, req.byRequest);
    {
        // Taken under the slot lock, as a command is: a request that reaches
        // its handling after its connection was cut asks the host nothing,
        // and a connection is not cut while the host decides.
        std::lock_guard<std::mutex> lock(m_slotLock);
        if (s.bCutIdle) {
            s.ePhase = EStreamPhase::Discard;
            return;
        }
        s.bWork = true;
    }
    s.bRequestAccepted = true;
    if (m_struParam.fnCallback == nullptr ||
        m_struParam.fnCallback(iIndex, NET_UIPS_CB_PUBLISH, &req, sizeof(req), &s.struDesc, sizeof(s.struDesc),
                               m_struParam.pUserData) == 0) {
        CORE_LOG_ERR("CInfoPublishSession::ProcessSchedulePublish m_struInfoPublish.fnCB fail");
        std::lock_guard<std::mutex> lock(m_slotLock);
        s.bWork = false;
        s.ePhase = EStreamPhase::Discard;
        return;
    }
    if (s.struDesc.pEntries == nullptr) {
        s.struDesc.wCount = 0;
    }
    s.vecEntries.assign(s.struDesc.pEntries, s.struDesc.pEntries + s.struDesc.wCount);
    s.struDesc.pEntries = s.vecEntries.data();
    s.bSendPending = true;
    s.bSendSchedule = req.dwKind == 1;
}

bool CInfoPublishSession::HandlePublishTalk(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    const char *p = s.strPending.data();
    const size_t nAvail = s.strPending.size();
    if (s.answers.ResumeNext()) {
        // A material header is answered by a 32-byte resume notice (word 2 is 0) or
        // by a status message, whose first word is its own length.
        if (nAvail < 32 && !StatusHead(p, nAvail)) {
            return false;
        }
        if (nAvail >= 32 && ReadWord(p + 8) == 0) {
            const uint32_t dwStatus = ReadWord(p + 4);
            s.answers.TakeResume(ReadWord(p));
            s.strPending.erase(0, 32);
            TakeStatus(iIndex, dwStatus);
            return true;
        }
    }
    if (nAvail < 8) {
        return false;
    }
    const uint32_t dwLen = ReadWord(p);
    const uint32_t dwStatus = ReadWord(p + 4);
    if (dwStatus == 5) {
        if (dwLen < 8 || dwLen > kMaxListBytes || (dwLen - 8) % 4 != 0) {
            FailLink(iIndex, "the material list's length " + std::to_string(dwLen) + " is invalid");
            return true;
        }
        if (nAvail < dwLen) {
            return false;
        }
        // Only the first list counts; a second one answers nothing.
        if (!s.bListReady) {
            const uint32_t dwCount = (dwLen - 8) / 4;
            s.vecMaterialIds.resize(dwCount);
            for (uint32_t i = 0; i < dwCount; ++i) {
                s.vecMaterialIds[i] = ReadWord(p + 8 + 4 * i);
            }
            s.bListReady = 1;
            s.answers.Take();
            s.signals.PostStep();
        }
        s.strPending.erase(0, dwLen);
        return true;
    }
    const uint32_t dwUsed = dwLen >= 8 && dwLen <= kMaxStatusBytes ? dwLen : 8;
    if (nAvail < dwUsed) {
        return false;
    }
    // A whole status message answers a material header as well as a resume notice does.
    s.strPending.erase(0, dwUsed);
    s.answers.Take();
    TakeStatus(iIndex, dwStatus);
    return true;
}

void CInfoPublishSession::TakeStatus(int iIndex, uint32_t dwStatus)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (dwStatus == 1) {
        s.signals.PostStep();
        return;
    }
    CORE_LOG_ERR("[%d]ProcessSchedulePublish the terminal stops the publish with status %u", iIndex, dwStatus);
    s.dwState = dwStatus;
    s.signals.SetExit();
}

void CInfoPublishSession::HandleUpgradeStatus(int iIndex, uint32_t dwStatus)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (dwStatus == NET_UIPS_STATE_UPGRADE_OK) {
        s.dwState = dwStatus;
        s.dwProgress = 100;
        s.signals.SetExit();
    } else if (dwStatus == NET_UIPS_STATE_UPGRADING || dwStatus == 1008) {
        s.dwState = dwStatus;
    } else if (dwStatus >= 1002 && dwStatus <= 1007) {
        s.dwState = dwStatus;
        s.signals.SetExit();
        CORE_LOG_ERR("[%d]ProcessUpgrade terminal reports failure %u", iIndex, dwStatus);
    } else {
        s.signals.SetExit();
        CORE_LOG_ERR("[%d]ProcessUpgrade unknown status %u", iIndex, dwStatus);
    }
}

int CInfoPublishSession::StartUpgrade(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (m_struParam.fnCallback != nullptr &&
        m_struParam.fnCallback(iIndex, NET_UIPS_CB_UPGRADE, nullptr, 0, &s.struUpgrade, sizeof(s.struUpgrade),
                               m_struParam.pUserData) == 0) {
        CORE_LOG_ERR("CInfoPublishSession::ProcessUpgrade m_struInfoPublish.fnCB fail");
        return 0;
    }
    s.struUpgrade.szPath[sizeof(s.struUpgrade.szPath) - 1] = '\0';
    const int iFile = s.struUpgrade.szPath[0] != '\0' ? open(s.struUpgrade.szPath, O_RDONLY | O_CLOEXEC) : -1;
    if (iFile < 0) {
        CORE_LOG_ERR("[%d]ProcessUpgrade cannot open the upgrade file", iIndex);
        CoreBase_SetLastError(kErrFile);
        return 0;
    }
    struct stat st
    { };
    char word[4];
    if (fstat(iFile, &st) != 0 || st.st_size <= 0 || st.st_size > 0xFFFFFFFFLL ||
        (PutWord(word, static_cast<uint32_t>(st.st_size)), SendAll(iIndex, word, 4, false) == 0)) {
        CORE_LOG_ERR("ProcessUpgrade UpgradeLenSend fail");
        close(iFile);
        return 0;
    }
    s.qwTotal = static_cast<uint64_t>(st.st_size);
    try {
        s.thSender =
            std::thread(&CInfoPublishSession::UpgradeSend, this, iIndex, iFile, static_cast<uint32_t>(st.st_size));
    } catch (const std::system_error &e) {
        CORE_LOG_ERR("ProcessUpgrade UpgradeSend fail,sysError %d", e.code().value());
        close(iFile);
        return 0;
    }
    return 1;
}

int CInfoPublishSession::GetUploadState(int iIndex, uint32_t *pState)
{
    if (pState == nullptr || iIndex < 0 || iIndex >= kInfoPublishSlots) {
        CORE_LOG_ERR("GetUploadState index %d or output invalid", iIndex);
        CoreBase_SetLastError(kErrParam);
        return 0;
    }
    const uint32_t dwState = m_vecSlots[iIndex].dwState;
    *pState = dwState;
    const bool bFinal = dwState != 0 && dwState != 1 && dwState != 1000 && dwState != 1001;
    if (bFinal) {
        FreeAfterFinal(iIndex);
    }
    return 1;
}

int CInfoPublishSession::GetPeerAddress(int iIndex, char *szAddr, uint32_t dwSize)
{
    if (szAddr == nullptr || dwSize == 0 || iIndex < 0 || iIndex >= kInfoPublishSlots) {
        CORE_LOG_ERR("GetPeerAddress index %d or output invalid", iIndex);
        CoreBase_SetLastError(kErrParam);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_slotLock);
    const SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (s.iIndex == -1 || strlen(s.szPeer) >= dwSize) {
        CORE_LOG_ERR("GetPeerAddress slot %d is free or the output is too small", iIndex);
        CoreBase_SetLastError(kErrParam);
        return 0;
    }
    snprintf(szAddr, dwSize, "%s", s.szPeer);
    return 1;
}

int CInfoPublishSession::CloseConnection(int iIndex)
{
    if (iIndex < 0 || iIndex >= kInfoPublishSlots) {
        CORE_LOG_ERR("CloseConnection index %d invalid", iIndex);
        CoreBase_SetLastError(kErrParam);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_slotLock);
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (s.iIndex == -1 || s.bReleased) {
        CORE_LOG_ERR("CloseConnection slot %d has no live connection", iIndex);
        CoreBase_SetLastError(kErrParam);
        return 0;
    }
    CORE_LOG_INF("[%d]CloseConnection on the host's request", iIndex);
    s.signals.SetExit();
    shutdown(s.iSocket, SHUT_RDWR);
    return 1;
}

int CInfoPublishSession::GetProgress(int iIndex, uint32_t *pProgress)
{
    if (pProgress == nullptr || iIndex < 0 || iIndex >= kInfoPublishSlots) {
        CORE_LOG_ERR("GetProgress index %d or output invalid", iIndex);
        CoreBase_SetLastError(kErrParam);
        return 0;
    }
    const uint32_t dwProgress = m_vecSlots[iIndex].dwProgress;
    *pProgress = dwProgress;
    if (dwProgress == 100) {
        FreeAfterFinal(iIndex);
    }
    return 1;
}

} // namespace Uplinqstore
