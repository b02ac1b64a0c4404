/*
 * Keeps the process-wide tables behind the registration listener: sessions by login id, device ids
 * with their holders, told refusals and the storage login, which share one mutex. The listener's
 * handler gives each link a session, enters it in the table, runs it and takes it out again. A
 * device id moves from held, by claimDevice, to kept for the old address, by releaseDevice, and is
 * free once the grace time is over. claimAgainst and dropFreeIds expect the caller to hold the
 * mutex already.
 */
#include "CCmsState.h"

#include <openssl/crypto.h>

using namespace uplinqwire;

namespace uplinqcms {

CCmsState& CCmsState::instance()
{
    // Deliberately not deleted, so no static destructor runs under a thread still using it.
    static CCmsState* s_pState = new CCmsState(); // outlives every SDK thread at exit
    return *s_pState;
}

CCmsState::CCmsState() : CSdkListenerState("ucms", "NET_UCMS_StartListen")
{
}

long CCmsState::startListen(const std::string& strIp, uint16_t nPort, NET_UCMS_DEVICE_EVENT_CALLBACK fnCallback,
                            void* pUserData, int nIdGraceMs)
{
    // The outer lambda turns the new listen handle into a handler; both capture by value, so the
    // handler needs none of this call's locals.
    return startListener(strIp, nPort, [this, fnCallback, pUserData, nIdGraceMs](long nHandle) -> CLinkServer::Handler {
        SListenerContext context;
        context.nHandle = nHandle;
        context.fnCallback = fnCallback;
        context.pUserData = pUserData;
        context.nIdGraceMs = nIdGraceMs;
        return [this, context](const std::shared_ptr<CFrameLink>& link) {
            auto session = std::make_shared<CCmsSession>(link, context, newLoginId());
            // The session must be findable before run(), because host callbacks made there may
            // call back with its login id. The table holds only a weak pointer; this local one
            // keeps the session alive.
            addSession(session);
            session->run();
            removeSession(session->loginId());
        };
    });
}

void CCmsState::addSession(const std::shared_ptr<CCmsSession>& session)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSessions[session->loginId()] = session;
}

void CCmsState::removeSession(long nLoginId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapSessions.erase(nLoginId);
}

void CCmsState::setStorageLogin(const std::string& strUser, const std::string& strPassword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old password is wiped first, since assignment may free or partly reuse its buffer.
    OPENSSL_cleanse(&m_strStoragePassword[0], m_strStoragePassword.size());
    m_strStorageUser = strUser;
    m_strStoragePassword = strUser.empty() ? std::string() : strPassword;
}

bool CCmsState::storageLogin(std::string& strUser, std::string& strPassword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    strUser = m_strStorageUser;
    strPassword = m_strStoragePassword;
    return !strUser.empty();
}

void CCmsState::forgetStorageLogin()
{
    setStorageLogin(std::string(), std::string());
}

std::shared_ptr<CCmsSession> CCmsState::session(long nLoginId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapSessions.find(nLoginId);
    // Null for an unknown id and for a session already destroyed; otherwise the caller's pointer
    // keeps it alive after removal.
    return it == m_mapSessions.end() ? nullptr : it->second.lock();
}

std::string CCmsState::refusalKey(const std::string& strPeer, const std::string& strDeviceId)
{
    return strPeer + '\n' + strDeviceId; // an address holds no line break
}

CCmsState::SClaim CCmsState::claimAgainst(const SHolder& holder, long nLoginId, const std::string& strPeer)
{
    // An empty claim means taken, which also covers a holder whose session object is gone. An id
    // kept for address A for 60000 ms refuses B at 59 s, accepts A at once and accepts B at 60 s.
    SClaim claim;
    if (holder.nLoginId != 0 && holder.nLoginId != nLoginId) {
        const auto it = m_mapSessions.find(holder.nLoginId);
        std::shared_ptr<CCmsSession> session = it == m_mapSessions.end() ? nullptr : it->second.lock();
        if (session && !session->ended())
            claim.holder = session;
        else if (session && session->peerAddress() != strPeer)
            claim.strKeptFor = session->peerAddress(); // ending: its release keeps the id for it
    } else if (holder.nLoginId == 0 && holder.strKeptFor != strPeer &&
               std::chrono::steady_clock::now() < holder.tKeptUntil) {
        claim.strKeptFor = holder.strKeptFor;
    }
    return claim;
}

CCmsState::SClaim CCmsState::claimDevice(const std::string& strDeviceId, long nLoginId, const std::string& strPeer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Must come before the lookup: a fresh entry has no holder and no grace time, so dropping
    // afterwards would erase it under the reference.
    dropFreeIds();
    SHolder& holder = m_mapDeviceHolders[strDeviceId];
    SClaim claim = claimAgainst(holder, nLoginId, strPeer);
    if (claim.taken())
        holder = SHolder{nLoginId, std::string(), {}, false};
    return claim;
}

bool CCmsState::deviceHeldAgainst(const std::string& strDeviceId, const std::string& strPeer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapDeviceHolders.find(strDeviceId);
    // Login id 0 matches no session, so every live holder counts as another one.
    return it != m_mapDeviceHolders.end() && !claimAgainst(it->second, 0, strPeer).taken();
}

void CCmsState::releaseDevice(const std::string& strDeviceId, long nLoginId, const std::string& strPeer, int nGraceMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapDeviceHolders.find(strDeviceId);
    // A late release must not undo a newer claim: if login 8 took the id over from 7, the release
    // by 7 changes nothing.
    if (it != m_mapDeviceHolders.end() && it->second.nLoginId == nLoginId)
        it->second = SHolder{0, strPeer, std::chrono::steady_clock::now() + std::chrono::milliseconds(nGraceMs), false};
}

bool CCmsState::takeKeptIdNotice(const std::string& strDeviceId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapDeviceHolders.find(strDeviceId);
    if (it == m_mapDeviceHolders.end() || it->second.nLoginId != 0 || it->second.bKeptNoticeTaken)
        return false;
    // The flag falls back to false when the id is next claimed or released.
    it->second.bKeptNoticeTaken = true;
    return true;
}

void CCmsState::dropFreeIds()
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_mapDeviceHolders.begin(); it != m_mapDeviceHolders.end();)
        it = it->second.nLoginId == 0 && it->second.tKeptUntil <= now ? m_mapDeviceHolders.erase(it) : std::next(it);
}

void CCmsState::noteToldRefusal(const std::string& strKey)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Clearing bounds the memory, at the price that earlier told refusals no longer give their
    // notice back.
    if (m_setToldRefusals.size() >= kMaxToldRefusals)
        m_setToldRefusals.clear(); // 16 a window: only a very long run fills it
    m_setToldRefusals.insert(strKey);
}

bool CCmsState::takeToldRefusal(const std::string& strKey)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_setToldRefusals.erase(strKey) != 0;
}

void CCmsState::forgetRefusals()
{
    // Both are handed out by reference without the mutex, so they are cleared outside it.
    m_refusals.Clear();
    m_notices.Clear();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setToldRefusals.clear();
    // Ids held by a session stay; only kept ones go.
    for (auto it = m_mapDeviceHolders.begin(); it != m_mapDeviceHolders.end();)
        it = it->second.nLoginId == 0 ? m_mapDeviceHolders.erase(it) : std::next(it);
}

} // namespace uplinqcms
