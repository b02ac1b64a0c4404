// Senders of CInfoPublishSession: publish packages (schedule and program),
// sent on the connection's receive thread, and upgrade packages, sent on a
// thread of their own.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "Base/Utils/CoreLog.h"
#include "Module/InfoPublish/CInfoPublishSession.h"
#include "Module/InfoPublish/PublishWords.h"
#include "Module/InfoPublish/SentNotTaken.h"
#include "zpr/ZprRuntime.h"

namespace Uplinqstore {

namespace {

constexpr uint32_t kErrFileLen = 39;
constexpr uint32_t kKindMaterial = 4;
constexpr uint32_t kKindEnd = 5;
constexpr uint32_t kKindMaterialsFollow = 6;
// Answers are 8 or 32 bytes; a material list comes in several reads.
constexpr size_t kAnswerRead = 4096;

bool IsDocument(uint32_t dwKind)
{
    return dwKind == 1 || dwKind == 2 || dwKind == 3 || dwKind == 7;
}

// Reads exactly dwLen bytes at qwOffset; a file shorter than that is a read error.
bool ReadAt(int iFile, char *pBuf, uint32_t dwLen, uint64_t qwOffset)
{
    uint32_t dwDone = 0;
    while (dwDone < dwLen) {
        const ssize_t r = pread(iFile, pBuf + dwDone, dwLen - dwDone, static_cast<off_t>(qwOffset + dwDone));
        if (r <= 0) {
            return false;
        }
        dwDone += static_cast<uint32_t>(r);
    }
    return true;
}

class CFileCloser
{
public:
    explicit CFileCloser(int iFile) : m_iFile(iFile) { }
    ~CFileCloser()
    {
        if (m_iFile >= 0) {
            close(m_iFile);
        }
    }
    CFileCloser(const CFileCloser &) = delete;
    CFileCloser &operator=(const CFileCloser &) = delete;

private:
    int m_iFile;
};

} // namespace

uint32_t CInfoPublishSession::PieceSize() const
{
    int iEnv = 0;
    CoreBase_GetNetworkEnvironment(&iEnv);
    return iEnv != 0 ? 1452 : 0x9000;
}

int CInfoPublishSession::Send(int iSocket, const void *pData, uint32_t dwLen)
{
    INTER_LINK_MSG msg{};
    msg.pData = static_cast<const char *>(pData);
    msg.dwDataLen = dwLen;
    msg.iSocket = iSocket;
    return CoreBase_ServerLinkSendData(m_iLink, &msg);
}

int CInfoPublishSession::SendAll(int iIndex, const char *pData, uint32_t dwLen, bool bCount)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    uint32_t dwDone = 0;
    while (dwDone < dwLen) {
        const int r = Send(s.iSocket, pData + dwDone, dwLen - dwDone);
        if (r <= 0) {
            return 0;
        }
        dwDone += static_cast<uint32_t>(r);
        if (bCount) {
            s.qwSent += static_cast<uint64_t>(r);
            SetProgress(iIndex);
        }
        if (dwDone < dwLen && s.signals.IsExit()) {
            return 0;
        }
    }
    return 1;
}

int CInfoPublishSession::SendOrEnd(int iIndex, const char *pData, uint32_t dwLen, bool bCount)
{
    if (SendAll(iIndex, pData, dwLen, bCount) != 0) {
        return 1;
    }
    // A stop (the terminal's status, the host's close) cuts a send short: the send did not fail.
    if (!m_vecSlots[iIndex].signals.IsExit()) {
        FailLink(iIndex, "a send to the terminal failed (nothing taken within the send time-out, or the link broke)");
    }
    return 0;
}

void CInfoPublishSession::FailLink(int iIndex, const std::string &strCause)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (s.bFailed.exchange(true)) {
        return;
    }
    // An upgrade's terminal names no account.
    CORE_LOG_ERR("[%d]%s to terminal \"%s\" at %s failed: %s; the link is closed", iIndex,
                 s.dwCommand == kCmdUpgrade ? "upgrade" : "publish", s.szAccount[0] != '\0' ? s.szAccount : "-",
                 s.szPeer, strCause.c_str());
    s.signals.SetExit();
    if (s.dwCommand == kCmdPublish) {
        // On the receive thread: what the terminal sends until the end shows
        // is not taken (a status would replace the failure's state).
        s.ePhase = EStreamPhase::Discard;
    }
    // A terminal that stopped reading would never see an end queued behind
    // the bytes it does not take: the close resets the link instead.
    uqzpr::ZPR_SetLinger(s.iSocket, 0);
    shutdown(s.iSocket, SHUT_RDWR);
}

int CInfoPublishSession::SendWords(int iIndex, std::initializer_list<uint32_t> words)
{
    char buf[32];
    uint32_t dwLen = 0;
    for (uint32_t w : words) {
        PutWord(buf + dwLen, w);
        dwLen += 4;
    }
    return SendOrEnd(iIndex, buf, dwLen, false);
}

int CInfoPublishSession::SendFileHeader(int iIndex, const NET_UIPS_FILE_ENTRY *pEntry, uint32_t dwKind)
{
    if (pEntry == nullptr) {
        return SendWords(iIndex, {dwKind, 0, 0, 0, 0, 0, 0, 0});
    }
    return SendWords(iIndex,
                     {pEntry->dwKind, pEntry->dwId, pEntry->dwWord8, pEntry->dwWord12, pEntry->dwLength, 0, 0, 0});
}

int CInfoPublishSession::SendMaterialTotal(int iIndex, uint64_t qwTotal)
{
    return SendWords(iIndex, {24, 0, 1, 0, static_cast<uint32_t>(qwTotal >> 32), static_cast<uint32_t>(qwTotal)});
}

void CInfoPublishSession::SetProgress(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    const uint64_t qwTotal = s.qwTotal;
    if (qwTotal == 0) {
        return;
    }
    // What the terminal took, not what was handed to the socket. A publish's
    // terminal answers after each piece once it read it, so the answers taken
    // tell. An upgrade's answers nothing per piece: its system's
    // acknowledgements tell, the count read before the socket, so bytes sent
    // in between are never counted as taken.
    uint64_t qwTaken = 0;
    if (s.dwCommand == kCmdPublish) {
        qwTaken = s.answers.Confirmed();
    } else {
        const uint64_t qwSent = s.qwSent;
        int iUnacked = 0;
        if (!SentNotTaken(s.iSocket, iUnacked)) {
            return;
        }
        qwTaken = qwSent - std::min<uint64_t>(qwSent, static_cast<uint64_t>(std::max(iUnacked, 0)));
    }
    uint32_t dwProgress = static_cast<uint32_t>(static_cast<double>(qwTaken) * 100.0 / static_cast<double>(qwTotal));
    // 100 is the terminal's word, not the sender's: an upgrade's when the
    // terminal reports success, a publish's when the terminal confirmed the
    // package (ConfirmDelivery). It is final (the terminal's word may come
    // before the sender's last update). What was taken never shrinks, so a
    // reading older than the last one is dropped.
    dwProgress = std::min<uint32_t>(dwProgress, 99);
    uint32_t dwOld = s.dwProgress;
    while (dwOld != 100 && dwOld < dwProgress && !s.dwProgress.compare_exchange_weak(dwOld, dwProgress)) { }
}

int CInfoPublishSession::SendDocuments(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    for (uint16_t i = 0; i < s.struDesc.wCount; ++i) {
        const NET_UIPS_FILE_ENTRY &entry = s.struDesc.pEntries[i];
        if (!IsDocument(entry.dwKind)) {
            continue;
        }
        if (s.signals.IsExit()) {
            return 0;
        }
        if (entry.pData == nullptr && entry.dwLength != 0) {
            FailLink(iIndex, "document " + std::to_string(entry.dwId) + " of the package has no bytes");
            return 0;
        }
        // A stop (exit signal) ends the documents: a wait cut short by it is no answer.
        if (SendFileHeader(iIndex, &entry, 0) == 0 || !WaitAnswer(iIndex)) {
            return 0;
        }
        if (SendWords(iIndex, {entry.dwLength}) == 0 || !WaitAnswer(iIndex)) {
            return 0;
        }
        if (entry.dwLength != 0 && SendOrEnd(iIndex, entry.pData, entry.dwLength, false) == 0) {
            return 0;
        }
        WaitAnswer(iIndex);
    }
    return s.signals.IsExit() ? 0 : 1;
}

bool CInfoPublishSession::TakeAnswer(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    const auto tStart = std::chrono::steady_clock::now();
    const auto tEnd = tStart + std::chrono::milliseconds(m_dwStepWaitMs.load());
    // A terminal on a fast link answers within microseconds: the sender then
    // tries the socket for the watch's window before it sleeps, so such an
    // answer costs it no wake-up (on a busy machine a wake-up waits for a
    // free core), as long as such watches pay.
    const bool bWatch = s.watch.Watch();
    for (;;) {
        if (s.signals.TakeStep()) {
            s.watch.Arrived(std::chrono::steady_clock::now() - tStart, bWatch);
            SetProgress(iIndex);
            return true;
        }
        if (s.signals.IsExit()) {
            return false;
        }
        // Messages already at hand first, one at a time: each may change
        // how the next is read (a resume notice is expected after a material header).
        if (StepStream(iIndex)) {
            continue;
        }
        char buf[kAnswerRead];
        const ssize_t r = recv(s.iSocket, buf, sizeof(buf), MSG_DONTWAIT);
        if (r > 0) {
            s.strPending.append(buf, static_cast<size_t>(r));
            continue;
        }
        if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            const auto tNow = std::chrono::steady_clock::now();
            if (bWatch && tNow - tStart < CAnswerWatch::kWindow) {
                continue;
            }
            const auto tLeft = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - tNow);
            if (tLeft.count() <= 0) {
                return false;
            }
            const int iReady = uqzpr::ZPR_WaitSocket(s.iSocket, uqzpr::ZPR_WAIT_READ, static_cast<int>(tLeft.count()));
            if (iReady >= 0) {
                continue;
            }
        }
        // Closed, reset or failed: the connection's receive loop sees the same
        // end next and releases the slot; a stop already under way keeps its own state.
        if (!s.signals.IsExit()) {
            CORE_LOG_ERR("[%d]TakeAnswer link ended while waiting for an answer (%s, errno %d)", iIndex,
                         r == 0 ? "closed by the terminal" : "receive failed", r == 0 ? 0 : errno);
            MarkLinkEnded(iIndex);
            s.signals.SetExit();
        }
        return false;
    }
}

bool CInfoPublishSession::WaitAnswer(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    s.answers.Ask(s.qwSent);
    TakeAnswer(iIndex);
    return !s.signals.IsExit();
}

bool CInfoPublishSession::WaitMaterialList(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    // A slow terminal is still answering earlier messages: the wait runs from its last answer.
    auto tLast = std::chrono::steady_clock::now();
    while (!s.bListReady) {
        if (TakeAnswer(iIndex)) {
            tLast = std::chrono::steady_clock::now();
            continue;
        }
        if (s.signals.IsExit()) {
            return false;
        }
        if (std::chrono::steady_clock::now() - tLast >= std::chrono::milliseconds(m_dwListWaitMs.load())) {
            CORE_LOG_ERR("[%d]SendSchedule: %s sent no material list within %u ms of its last answer; the link is "
                         "closed",
                         iIndex, s.szPeer, m_dwListWaitMs.load());
            s.dwState = NET_UIPS_STATE_PUBLISH_NO_LIST;
            s.signals.SetExit();
            shutdown(s.iSocket, SHUT_RDWR);
            return false;
        }
    }
    return true;
}

const NET_UIPS_FILE_ENTRY *CInfoPublishSession::FindMaterial(int iIndex, uint32_t dwId) const
{
    const SInfoPublishSlot &s = m_vecSlots[iIndex];
    for (uint16_t i = 0; i < s.struDesc.wCount; ++i) {
        if (s.struDesc.pEntries[i].dwKind == kKindMaterial && s.struDesc.pEntries[i].dwId == dwId) {
            return &s.struDesc.pEntries[i];
        }
    }
    return nullptr;
}

// Header, resume notice and pieces of one material file. 1 sent, 0 send or
// file failure or a file of another length than its entry announces (state
// 8 set, nothing of it sent), -1 the file could not be opened.
int CInfoPublishSession::SendMaterial(int iIndex, const NET_UIPS_FILE_ENTRY &entry)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    char szPath[sizeof(entry.szPath) + 1] = {};
    std::copy(entry.szPath, entry.szPath + sizeof(entry.szPath), szPath);
    const int iFile = open(szPath, O_RDONLY | O_CLOEXEC);
    if (iFile < 0) {
        CoreBase_SetLastError(kErrFile);
        FailLink(iIndex, "material " + std::to_string(entry.dwId) + " cannot be opened");
        return -1;
    }
    CFileCloser closer(iFile);
    struct stat st
    { };
    if (fstat(iFile, &st) != 0) {
        CoreBase_SetLastError(kErrFileLen);
        s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
        FailLink(iIndex, "the length of material " + std::to_string(entry.dwId) + " cannot be read");
        return 0;
    }
    // The terminal takes the file by the length its header announces: a file
    // that changed since the host described it is not sent.
    const uint64_t qwLength = static_cast<uint64_t>(st.st_size);
    if (qwLength != entry.dwLength) {
        CoreBase_SetLastError(kErrFileLen);
        s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
        FailLink(iIndex,
                 "material " + std::to_string(entry.dwId) + " is " + std::to_string(qwLength) + " bytes, " +
                     std::to_string(entry.dwLength) + " were announced");
        return 0;
    }
    s.dwState = NET_UIPS_STATE_PUBLISHING;
    s.answers.AskResume();
    if (SendFileHeader(iIndex, &entry, 0) == 0) {
        s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
        return 0;
    }
    WaitAnswer(iIndex);
    // SendPublishMaterial: resume at the offset the terminal holds (0 when its notice is late).
    const uint32_t dwOffset = s.answers.ResumeOffset();
    if (dwOffset > qwLength) {
        s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
        FailLink(iIndex,
                 "the resume offset " + std::to_string(dwOffset) + " lies beyond the " + std::to_string(qwLength) +
                     " bytes of material " + std::to_string(entry.dwId));
        return 0;
    }
    s.qwSent += dwOffset;
    SetProgress(iIndex);
    uint64_t qwPos = dwOffset;
    const uint32_t dwPiece = PieceSize() - 4;
    std::vector<char> buf(dwPiece);
    // Each piece is read while the terminal still answers the previous one,
    // so the answer is followed by the send alone.
    const auto readPiece = [&](uint32_t &dwLen) {
        dwLen = static_cast<uint32_t>(std::min<uint64_t>(qwLength - qwPos, dwPiece));
        if (ReadAt(iFile, buf.data(), dwLen, qwPos)) {
            return true;
        }
        CoreBase_SetLastError(kErrFile);
        s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
        FailLink(iIndex, "material " + std::to_string(entry.dwId) + " cannot be read at " + std::to_string(qwPos));
        return false;
    };
    uint32_t dwLen = 0;
    if (qwPos < qwLength && !readPiece(dwLen)) {
        return 0;
    }
    while (qwPos < qwLength) {
        if (s.signals.IsExit()) {
            s.dwState = s.dwState == NET_UIPS_STATE_PUBLISHING ? NET_UIPS_STATE_PUBLISH_SEND_FAIL : s.dwState.load();
            return 0;
        }
        if (SendWords(iIndex, {dwLen}) == 0) {
            s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
            return 0;
        }
        WaitAnswer(iIndex);
        if (SendOrEnd(iIndex, buf.data(), dwLen, true) == 0) {
            s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
            return 0;
        }
        qwPos += dwLen;
        if (qwPos < qwLength) {
            if (!readPiece(dwLen)) {
                return 0;
            }
            WaitAnswer(iIndex);
        }
    }
    return 1;
}

void CInfoPublishSession::SendPublish(int iIndex)
{
    if (m_vecSlots[iIndex].bSendSchedule) {
        SendSchedule(iIndex);
    } else {
        SendProgram(iIndex);
    }
}

void CInfoPublishSession::SendSchedule(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (SendMaterialTotal(iIndex, 0) == 0 || SendDocuments(iIndex) == 0 ||
        SendFileHeader(iIndex, nullptr, kKindMaterialsFollow) == 0) {
        return;
    }
    s.answers.Ask(s.qwSent);
    // A terminal that stopped the publish (its status is the state), or sent
    // no list, gets no end header: the publish is not finished.
    if (!WaitMaterialList(iIndex)) {
        CORE_LOG_ERR("[%d]SendSchedule stopped before the materials, state %u", iIndex, s.dwState.load());
        return;
    }
    std::vector<const NET_UIPS_FILE_ENTRY *> vecMaterials;
    if (s.bListReady) {
        for (uint32_t dwId : s.vecMaterialIds) {
            const NET_UIPS_FILE_ENTRY *pEntry = FindMaterial(iIndex, dwId);
            if (pEntry != nullptr) {
                vecMaterials.push_back(pEntry);
            } else {
                CORE_LOG_ERR("[%d]SendSchedule material %u not in the package, skipped", iIndex, dwId);
            }
        }
    }
    if (vecMaterials.empty()) {
        s.dwState = NET_UIPS_STATE_PUBLISHING;
        if (SendMaterialTotal(iIndex, 0) != 0) {
            SendEnd(iIndex);
        }
        return;
    }
    uint64_t qwTotal = 0;
    for (const auto *pEntry : vecMaterials) {
        qwTotal += pEntry->dwLength;
    }
    s.qwTotal = qwTotal;
    if (SendMaterialTotal(iIndex, qwTotal) == 0) {
        return;
    }
    for (const auto *pEntry : vecMaterials) {
        if (s.signals.IsExit()) {
            CORE_LOG_ERR("[%d]SendSchedule::m_signalExit in", iIndex);
            return;
        }
        if (SendMaterial(iIndex, *pEntry) != 1) {
            return;
        }
    }
    SendEnd(iIndex);
}

void CInfoPublishSession::SendProgram(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    uint64_t qwTotal = 0;
    for (uint16_t i = 0; i < s.struDesc.wCount; ++i) {
        if (s.struDesc.pEntries[i].dwKind == kKindMaterial) {
            qwTotal += s.struDesc.pEntries[i].dwLength;
        }
    }
    s.qwTotal = qwTotal;
    if (SendMaterialTotal(iIndex, qwTotal) == 0 || SendDocuments(iIndex) == 0) {
        return;
    }
    if (qwTotal == 0) {
        s.dwState = NET_UIPS_STATE_PUBLISHING;
    } else {
        for (uint16_t i = 0; i < s.struDesc.wCount; ++i) {
            if (s.struDesc.pEntries[i].dwKind != kKindMaterial) {
                continue;
            }
            if (s.signals.IsExit() || SendMaterial(iIndex, s.struDesc.pEntries[i]) != 1) {
                return;
            }
        }
    }
    SendEnd(iIndex);
}

void CInfoPublishSession::SendEnd(int iIndex)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    if (SendFileHeader(iIndex, nullptr, kKindEnd) == 0) {
        s.dwState = NET_UIPS_STATE_PUBLISH_SEND_FAIL;
        return;
    }
    s.bEndSent = 1;
}

void CInfoPublishSession::UpgradeSend(int iIndex, int iFile, uint32_t dwLength)
{
    SInfoPublishSlot &s = m_vecSlots[iIndex];
    CFileCloser closer(iFile);
    const uint32_t dwPiece = PieceSize() - 4;
    std::vector<char> buf(dwPiece);
    uint32_t dwPos = 0;
    while (dwPos < dwLength) {
        if (s.signals.IsExit()) {
            return;
        }
        const uint32_t dwLen = std::min(dwLength - dwPos, dwPiece);
        if (!ReadAt(iFile, buf.data(), dwLen, dwPos)) {
            CoreBase_SetLastError(kErrFile);
            s.dwState = NET_UIPS_STATE_UPGRADE_FAIL;
            FailLink(iIndex,
                     "the upgrade file cannot be read at " + std::to_string(dwPos) + " of " + std::to_string(dwLength));
            return;
        }
        if (SendOrEnd(iIndex, buf.data(), dwLen, true) == 0) {
            s.dwState = NET_UIPS_STATE_UPGRADE_FAIL;
            return;
        }
        dwPos += dwLen;
    }
    s.signals.WaitExit(5000);
}

} // namespace Uplinqstore
