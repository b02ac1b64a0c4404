/*
 * Runs receives and sends of client links on a shared completion queue. Start enters the link in a
 * process-wide table and binds its socket; ResumeRecvThread then requests the first receive. A
 * completion arrives in AsyncIOCallBack, which finds the link through the index and generation
 * packed into the request's user value and passes the result to OnRecv or OnSend. OnRecv requests
 * another receive after the user callback returns non-zero, and OnSend starts the next queued
 * piece. Stop gives up the link lock before waiting for a running completion, because a completion
 * holds its entry lock while it takes the link lock.
 */
#include "Base/Link/CLinkAsyncIO.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <vector>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Link/SocketClose.h"
#include "Base/Utils/CoreLog.h"
#include "Depend/SSL/CSSLTransInterface.h"
#include "zpr/ZprRuntime.h"

using namespace uqzpr;

namespace Wirekit {

namespace {

// One table for all asynchronous links. A request's user value carries the
// entry index, its generation and the request kind, so that a completion that
// arrives after its link has left the table is recognised and dropped.
class CAsyncManager
{
public:
    static constexpr unsigned int kCapacity = 20480;

    // The search begins after the slot handed out last, so a freed slot stays unused until the
    // cursor comes round to it. Returns the slot index, or -1 when a full turn finds no free slot.
    int CreateHandle(CLinkAsyncIO *pLink, uint32_t *pGeneration)
    {
        std::lock_guard<std::mutex> lock(m_tableLock);
        for (unsigned int uTry = 0; uTry < kCapacity; ++uTry) {
            const unsigned int uIndex = m_uNext;
            // Wraps at the end of the table: after slot 20479 comes (20479 + 1) % 20480 = 0.
            m_uNext = (m_uNext + 1) % kCapacity;
            Entry &entry = m_entries[uIndex];
            std::lock_guard<std::recursive_mutex> entryLock(entry.m_lock);
            if (entry.m_pLink == nullptr) {
                // The generation rises with each reuse of the slot, so user values made for the
                // former owner stop matching.
                entry.m_pLink = pLink;
                *pGeneration = ++entry.m_dwGeneration;
                ++m_uCount;
                CORE_LOG_INF("CAsyncManager::CreateHandle, m_dwCurrentCap[%d], m_dwCurrentCount[%d], iHandle[%d]",
                             static_cast<int>(kCapacity), static_cast<int>(m_uCount), static_cast<int>(uIndex));
                return static_cast<int>(uIndex);
            }
        }
        return -1;
    }

    // Afterwards a late completion of this link meets a null pointer or a newer generation. A
    // handle that is out of range or already released ends in CoreAssert and leaves the count
    // unchanged.
    void DestroyHandle(int iHandle)
    {
        if (iHandle < 0 || static_cast<unsigned int>(iHandle) >= kCapacity) {
            CoreAssert();
            return;
        }
        Entry &entry = m_entries[iHandle];
        {
            // Waits for a completion of this entry still being processed.
            std::lock_guard<std::recursive_mutex> entryLock(entry.m_lock);
            if (entry.m_pLink == nullptr) {
                CoreAssert();
                return;
            }
            entry.m_pLink = nullptr;
        }
        // The table lock is taken alone: CreateHandle takes it before an entry lock.
        std::lock_guard<std::mutex> lock(m_tableLock);
        // The count only feeds the log lines; CreateHandle decides by looking at the slots.
        --m_uCount;
        CORE_LOG_INF("CAsyncManager::DestoryHandle, m_dwCurrentCap[%d], m_dwCurrentCount[%d], iHandle[%d]",
                     static_cast<int>(kCapacity), static_cast<int>(m_uCount), iHandle);
    }

    struct Entry
    {
        // Held by AsyncIOCallBack while it processes a completion. Because it is recursive, a user
        // callback that stops its own link on the same thread does not block on itself.
        std::recursive_mutex m_lock;
        CLinkAsyncIO *m_pLink = nullptr;
        // Survives the release of the slot; starting again from zero would let an old completion
        // match a new owner.
        uint32_t m_dwGeneration = 0;
    };

    Entry m_entries[kCapacity];

private:
    std::mutex m_tableLock;
    unsigned int m_uNext = 0;
    unsigned int m_uCount = 0;
};

CAsyncManager &Manager()
{
    static CAsyncManager *s_pManager = new CAsyncManager; // lives until the process ends
    return *s_pManager;
}

constexpr uintptr_t kKindSend = 1;

// Layout: generation in the upper 32 bits, index above bit 0, kind in bit 0. Index 5, generation 3
// and a send give 0x30000000B; AsyncIOCallBack gets 5 back from 0xB >> 1. The shift by 32 needs a
// 64-bit uintptr_t.
uintptr_t MakeUser(int iHandle, uint32_t dwGeneration, uintptr_t uKind)
{
    return (static_cast<uintptr_t>(dwGeneration) << 32) | (static_cast<uintptr_t>(iHandle) << 1) | uKind;
}

} // namespace

class CLinkAsyncIOPrivate
{
public:
    // -1 means no socket. Stop sets it under m_lock, which makes PostRecv and PostNextSend do
    // nothing from then on.
    int m_iSocket = -1;
    // Target of the posted receive. Its whole size is requested, so it must be neither resized nor
    // freed while a completion can still use it.
    std::vector<char> m_buffer;
    // 256 KiB unless Start is given another size; a later Start with 0 uses the size set last.
    uint32_t m_dwBufferSize = 0x40000;
    ZPR_IOQUEUE m_hQueue = nullptr;
    LinkRecvCallback m_fnCallback = nullptr;
    void *m_pUser = nullptr;
    // Receives requested and not yet completed; sends are not counted.
    std::atomic<int> m_iOutstanding{0};
    std::atomic<int> m_bBound{0};
    std::recursive_mutex m_lock;
    int m_bFirstCompletion = 1;
    int m_iHandle = -1;
    uint32_t m_dwGeneration = 0;
    // Borrowed: it is used for decrypting and is not deleted with the link.
    CSSLTransInterface *m_pTls = nullptr;
    uint8_t m_byCloseType = 0;
    // Sends in order: each entry owns its bytes until its send has completed.
    std::deque<std::vector<char>> m_sendQueue;
    // Bytes of the front piece that have already gone out.
    size_t m_uSendOffset = 0;
    // At most one send is with the queue at a time, which keeps the pieces in order even after a
    // partial send.
    bool m_bSendInFlight = false;

    int PostRecv();
    int PostNextSend();
    void OnRecv(int iError, unsigned int uBytes, CLinkAsyncIO *pLink);
    void OnSend(int iError, unsigned int uBytes);
};

CLinkAsyncIO::CLinkAsyncIO() : m_pPrivate(new (std::nothrow) CLinkAsyncIOPrivate)
{
}

CLinkAsyncIO::~CLinkAsyncIO()
{
    Stop();
    delete m_pPrivate;
}

// On success the link takes over the socket and Stop closes it. On failure the socket stays open
// and remains the caller's, while the table slot and the binding are undone. A link that is
// already bound is refused.
int CLinkAsyncIO::Start(int iSocket, LinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize)
{
    CLinkAsyncIOPrivate *p = m_pPrivate;
    if (p == nullptr || p->m_bBound != 0 || fnCallback == nullptr || pUser == nullptr || iSocket < 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (dwBufferSize != 0) {
        p->m_dwBufferSize = dwBufferSize;
    }
    p->m_iHandle = Manager().CreateHandle(this, &p->m_dwGeneration);
    if (p->m_iHandle < 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    p->m_pUser = pUser;
    p->m_fnCallback = fnCallback;
    p->m_iSocket = iSocket;
    p->m_hQueue = GetCoreBaseGlobalCtrl()->GetAsyncQueue();
    bool bOk = false;
    if (p->m_hQueue == nullptr) {
        CORE_LOG_ERR("[%d] Create AsynIO failed Error is %d", static_cast<int>(GetCoreBaseGlobalCtrl()->GetLastError()),
                     static_cast<int>(reinterpret_cast<uintptr_t>(this)));
    } else if (ZPR_AsyncIO_BindIOHandle(iSocket, p->m_hQueue) != 0) {
        SetCoreLastError(CORE_ERR_RESOURCE);
    } else {
        try {
            // Filled to full length rather than reserved, because PostRecv takes the request
            // length from size().
            p->m_buffer.assign(p->m_dwBufferSize, 0);
            bOk = true;
        } catch (const std::bad_alloc &) {
            ZPR_AsyncIO_UnBindIOHandle(iSocket, p->m_hQueue);
            SetCoreLastError(CORE_ERR_RESOURCE);
        }
    }
    if (!bOk) {
        p->m_iSocket = -1;
        p->m_hQueue = nullptr;
        Manager().DestroyHandle(p->m_iHandle);
        p->m_iHandle = -1;
        return 0;
    }
    p->m_bFirstCompletion = 1;
    // Set last, since ResumeRecvThread and SendData accept calls as soon as the link counts as
    // bound.
    p->m_bBound = 1;
    return 1;
}

// Returns 0 when nothing is bound, so the destructor can call it after an explicit Stop without
// closing anything twice.
int CLinkAsyncIO::Stop()
{
    CLinkAsyncIOPrivate *p = m_pPrivate;
    if (p == nullptr || p->m_bBound == 0) {
        return 0;
    }
    {
        std::lock_guard<std::recursive_mutex> lock(p->m_lock);
        const int iSocket = p->m_iSocket;
        p->m_iSocket = -1;
        if (iSocket >= 0) {
            // The socket leaves the queue before it is closed; requests still queued are dropped.
            ZPR_AsyncIO_UnBindIOHandle(iSocket, p->m_hQueue);
            // Close type 1 shuts both directions down and closes at once; other values take the
            // graceful close.
            if (p->m_byCloseType == 1) {
                ZPR_Shutdown(iSocket, SHUT_RDWR);
                ZPR_CloseSocket(iSocket);
            } else {
                CloseSocketGracefully(iSocket, 200);
            }
        }
    }
    // A completion being processed holds the entry lock: destroying the handle waits for it.
    Manager().DestroyHandle(p->m_iHandle);
    p->m_iHandle = -1;
    // Dropped requests bring no completion to count them down, so the counter is reset here.
    p->m_iOutstanding = 0;
    // The buffer and the queued pieces are released only now, after DestroyHandle has waited for a
    // completion on another thread that may still be reading them.
    std::lock_guard<std::recursive_mutex> lock(p->m_lock);
    p->m_bBound = 0;
    p->m_buffer.clear();
    p->m_buffer.shrink_to_fit();
    p->m_sendQueue.clear();
    p->m_uSendOffset = 0;
    p->m_bSendInFlight = false;
    p->m_hQueue = nullptr;
    return 1;
}

// Without a socket this reports success: a completion that overlaps with Stop then ends quietly
// instead of telling the user about a failed request.
int CLinkAsyncIOPrivate::PostRecv()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_iSocket == -1) {
        return 1;
    }
    if (ZPR_AsyncIO_RecvEx(m_iSocket, m_buffer.data(), static_cast<unsigned int>(m_buffer.size()),
                           MakeUser(m_iHandle, m_dwGeneration, 0), &CLinkAsyncIO::AsyncIOCallBack) != 0) {
        CORE_LOG_ERR("[%x] CLinkAsyncIO::ZPR_AsyncIO_RecvEx, Sys error[%d]", static_cast<unsigned int>(m_iSocket),
                     ZPR_GetSystemLastError());
        SetCoreLastError(9);
        return 0;
    }
    ++m_iOutstanding;
    return 1;
}

int CLinkAsyncIO::ResumeRecvThread()
{
    CLinkAsyncIOPrivate *p = m_pPrivate;
    if (p == nullptr || p->m_bBound == 0 || p->m_buffer.empty()) {
        return 0;
    }
    return p->PostRecv();
}

int CLinkAsyncIOPrivate::PostNextSend()
{
    // Called under m_lock.
    if (m_bSendInFlight || m_sendQueue.empty() || m_iSocket == -1) {
        return 1;
    }
    // Appending to a deque leaves references to its elements valid, so SendData can add pieces
    // while the front one is being sent.
    const std::vector<char> &front = m_sendQueue.front();
    if (ZPR_AsyncIO_SendEx(m_iSocket, front.data() + m_uSendOffset,
                           static_cast<unsigned int>(front.size() - m_uSendOffset),
                           MakeUser(m_iHandle, m_dwGeneration, kKindSend), &CLinkAsyncIO::AsyncIOCallBack) != 0) {
        CORE_LOG_ERR("ZPR_AsyncIO_SendEx failed! error:%d", ZPR_GetSystemLastError());
        return 0;
    }
    m_bSendInFlight = true;
    return 1;
}

// A result of 1 means queued, not sent. The bytes go out as given, since the TLS object is used
// for receives only. Any thread may call this, including the user callback, which runs without
// m_lock held by OnRecv.
int CLinkAsyncIO::SendData(const char *pData, uint32_t dwLen)
{
    CLinkAsyncIOPrivate *p = m_pPrivate;
    if (p == nullptr || pData == nullptr || dwLen == 0) {
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(p->m_lock);
    if (p->m_bBound == 0 || p->m_iSocket == -1) {
        return 0;
    }
    try {
        // Pieces of at most 10240 bytes, each a copy owned by the queue.
        for (uint32_t dwDone = 0; dwDone < dwLen;) {
            // 25000 bytes become pieces of 10240, 10240 and 4520.
            const uint32_t dwPiece = dwLen - dwDone < 10240 ? dwLen - dwDone : 10240;
            p->m_sendQueue.emplace_back(pData + dwDone, pData + dwDone + dwPiece);
            dwDone += dwPiece;
        }
    } catch (const std::bad_alloc &) {
        SetCoreLastError(CORE_ERR_RESOURCE);
        return 0;
    }
    // With a send already in flight this does nothing and returns 1; OnSend picks the new pieces
    // up later.
    if (p->PostNextSend() == 0) {
        CORE_LOG_ERR("CLinkAsyncIO::SendData, Failed, NeedSendLen[%d], RealSendLen[%d]", static_cast<int>(dwLen), 0);
        return 0;
    }
    return 1;
}

int CLinkAsyncIO::AsyncIOPostSend(const char *pData, uint32_t dwLen)
{
    return SendData(pData, dwLen);
}

void CLinkAsyncIOPrivate::OnSend(int iError, unsigned int uBytes)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_bSendInFlight = false;
    if (m_sendQueue.empty()) {
        return;
    }
    if (iError != 0) {
        m_sendQueue.clear(); // the connection is broken; the receive side reports it
        m_uSendOffset = 0;
        return;
    }
    // A partial send keeps its piece at the front: if 4096 of 10240 bytes went out, the next
    // request covers the remaining 6144 from offset 4096.
    m_uSendOffset += uBytes;
    if (m_uSendOffset >= m_sendQueue.front().size()) {
        m_sendQueue.pop_front();
        m_uSendOffset = 0;
    }
    PostNextSend();
}

// Runs under the entry lock. When the callback returns zero after data, no further receive is
// requested and the link stays idle until ResumeRecvThread is called or it is stopped.
void CLinkAsyncIOPrivate::OnRecv(int iError, unsigned int uBytes, CLinkAsyncIO *pLink)
{
    if (m_pTls != nullptr && iError == 0 && uBytes > 0) {
        // Decrypt what came and hand every piece of plaintext over.
        std::vector<char> plain(0x8000);
        int iMore = 0;
        // The first call feeds the encrypted bytes in; the calls in the loop pass no input and
        // fetch plaintext still held by the TLS object. One receive can therefore cause several
        // callbacks, each with up to 32768 bytes.
        int iLen = m_pTls->SSLTrans_read_with_BIO(m_buffer.data(), static_cast<int>(uBytes), plain.data(),
                                                  static_cast<int>(plain.size()), &iMore);
        while (iLen > 0) {
            if (pLink->CallUserRecvCB(plain.data(), static_cast<uint32_t>(iLen), 0) == 0) {
                return;
            }
            iLen = m_pTls->SSLTrans_read_with_BIO(nullptr, 0, plain.data(), static_cast<int>(plain.size()), &iMore);
        }
        if (iLen == 0 && iMore == 0) {
            // Incomplete record: wait for the rest.
        }
        // Comes after the loop because the new receive overwrites m_buffer. If it cannot be
        // requested, the user gets status 9 without data, as no completion will follow.
        if (PostRecv() == 0) {
            CORE_LOG_DBG("CLinkAsyncIO::AsyncIOCallBack, Post Error");
            if (pLink->CallUserRecvCB(nullptr, 0, 9) == 0) {
                CORE_LOG_DBG("CLinkAsyncIO::CallUserRecvCB, 1 After Post Error");
            }
        }
        return;
    }
    // A cancelled first receive is requested again without telling the user. Clearing the flag
    // limits this to one retry; a second cancellation goes on to the error branch.
    if (iError == ECANCELED && m_bFirstCompletion != 0) {
        m_bFirstCompletion = 0;
        PostRecv();
        return;
    }
    m_bFirstCompletion = 0;
    if (iError != 0) {
        // After Stop has taken the socket away the error is expected and the user is not called.
        if (m_iSocket != -1) {
            pLink->CallUserRecvCB(m_buffer.data(), uBytes, 73);
        }
        return;
    }
    // Zero bytes without an error end the receive chain and are reported as status 9.
    if (uBytes == 0) {
        pLink->CallUserRecvCB(m_buffer.data(), 0, 9);
        return;
    }
    if (pLink->CallUserRecvCB(m_buffer.data(), uBytes, 0) == 0) {
        return;
    }
    // The callback must be finished with the data by now, since the next receive writes into the
    // same buffer.
    if (PostRecv() == 0) {
        pLink->CallUserRecvCB(nullptr, 0, 9);
    }
}

void CLinkAsyncIO::AsyncIOCallBack(int iError, unsigned int uBytes, uintptr_t uUser)
{
    const unsigned int uIndex = static_cast<unsigned int>((uUser & 0xFFFFFFFFU) >> 1);
    const uint32_t dwGeneration = static_cast<uint32_t>(uUser >> 32);
    if (uIndex >= CAsyncManager::kCapacity) {
        return;
    }
    CAsyncManager::Entry &entry = Manager().m_entries[uIndex];
    // Keeps the link alive during the call, because Stop on another thread waits for this lock in
    // DestroyHandle. It also means that completions of one link are processed one after another,
    // so a slow user callback delays its sends too.
    std::lock_guard<std::recursive_mutex> entryLock(entry.m_lock);
    CLinkAsyncIO *pLink = entry.m_pLink;
    if (pLink == nullptr || entry.m_dwGeneration != dwGeneration || pLink->m_pPrivate == nullptr) {
        return;
    }
    CLinkAsyncIOPrivate *p = pLink->m_pPrivate;
    if ((uUser & kKindSend) != 0) {
        p->OnSend(iError, uBytes);
        return;
    }
    // Counted down before OnRecv, which may request the next receive and count up again.
    --p->m_iOutstanding;
    p->OnRecv(iError, uBytes, pLink);
}

int CLinkAsyncIO::IsBindAsync()
{
    return m_pPrivate != nullptr ? m_pPrivate->m_bBound.load() : 0;
}

// Differs from IsBindAsync during Stop: the socket is gone first, while the link counts as bound
// until its buffers are released.
int CLinkAsyncIO::IsSocketAsync()
{
    return m_pPrivate != nullptr && m_pPrivate->m_iSocket != -1 ? 1 : 0;
}

void CLinkAsyncIO::SetSSLTransInterface(CSSLTransInterface *pTrans)
{
    if (m_pPrivate != nullptr) {
        m_pPrivate->m_pTls = pTrans;
    }
}

CSSLTransInterface *CLinkAsyncIO::GetSSLTransInterface()
{
    return m_pPrivate != nullptr ? m_pPrivate->m_pTls : nullptr;
}

void CLinkAsyncIO::SetTcpCloseType(uint8_t byType)
{
    if (m_pPrivate != nullptr) {
        m_pPrivate->m_byCloseType = byType;
    }
}

int CLinkAsyncIO::CallUserRecvCB(const char *pData, uint32_t dwLen, uint32_t dwStatus)
{
    if (m_pPrivate == nullptr || m_pPrivate->m_fnCallback == nullptr) {
        // Callers read zero as a request to stop, so a missing callback answers 1.
        return 1;
    }
    return m_pPrivate->m_fnCallback(m_pPrivate->m_pUser, pData, dwLen, dwStatus);
}

// Polls the receive counter for at most 200 rounds and returns 1 even if receives are still
// outstanding.
int CLinkAsyncIO::DebugStopStatus()
{
    for (int i = 0; i < 200 && m_pPrivate != nullptr && m_pPrivate->m_iOutstanding > 0; ++i) {
        ZPR_Sleep(5);
    }
    return 1;
}

} // namespace Wirekit
