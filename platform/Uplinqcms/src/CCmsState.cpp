#include "CCmsState.h"

#include <openssl/crypto.h>

using namespace uplinqwire;

namespace uplinqcms {

CCmsState& CCmsState::instance()
{
    static CCmsState* s_pState = new CCmsState(); // outlives every SDK thread at exit
    return *s_pState;
}

CCmsState::CCmsState() : CSdkListenerState("ucms", "NET_UCMS_StartListen")
{
}

long CCmsState::startListen(const std::string& strIp, uint16_t nPort, NET_UCMS_DEVICE_EVENT_CALLBACK fnCallback,
                            void* pUserData)
{
    return startListener(strIp, nPort, [this, fnCallback, pUserData](long nHandle) -> CLinkServer::Handler {
        SListenerContext context;
        context.nHandle = nHandle;
        context.fnCallback = fnCallback;
        context.pUserData = pUserData;
        return [this, context](const std::shared_ptr<CFrameLink>& link) {
            auto session = std::make_shared<CCmsSession>(link, context, newLoginId());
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
    return it == m_mapSessions.end() ? nullptr : it->second.lock();
}

std::shared_ptr<CCmsSession> CCmsState::claimDevice(const std::string& strDeviceId, long nLoginId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    long& nHolder = m_mapDeviceHolders[strDeviceId];
    if (nHolder != 0 && nHolder != nLoginId) {
        const auto it = m_mapSessions.find(nHolder);
        std::shared_ptr<CCmsSession> holder = it == m_mapSessions.end() ? nullptr : it->second.lock();
        if (holder && !holder->ended())
            return holder;
    }
    nHolder = nLoginId;
    return nullptr;
}

void CCmsState::releaseDevice(const std::string& strDeviceId, long nLoginId)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapDeviceHolders.find(strDeviceId);
    if (it != m_mapDeviceHolders.end() && it->second == nLoginId)
        m_mapDeviceHolders.erase(it);
}

} // namespace uplinqcms
