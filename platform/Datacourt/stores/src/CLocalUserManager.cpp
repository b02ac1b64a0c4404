/*
 * Guards the local user store and the currently logged-in user behind one mutex. initManager must
 * succeed first; until then, and again after unInitManager, calls that need the store fail. Both
 * login variants run through loginWith, which looks the user up by name and then has the store
 * check the password or token. Locks are taken in the order manager, then store.
 */
#include "Datacourt/CLocalUserManager.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "CLocalUserStore.h"
#include "DatabaseSchema.h"
#include "DcLog.h"
#include "PasswordHash.h"

namespace Datacourt {

CLocalUserManager::CLocalUserManager() = default;

CLocalUserManager::~CLocalUserManager()
{
    unInitManager();
}

bool CLocalUserManager::initManager()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pStore)
        return true;
    // Published in m_pStore only after open succeeded, so a failed start leaves the manager
    // stopped and can be retried.
    auto pStore = std::make_shared<CLocalUserStore>();
    if (!pStore->open(CDatacourt::databasePath(kMainDatabase)))
        return false;
    m_pStore = std::move(pStore);
    return true;
}

bool CLocalUserManager::unInitManager()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // LocalUser objects still held by callers share the store, so dropping this pointer alone
    // would not close the database.
    if (m_pStore)
        m_pStore->close();
    m_pStore.reset();
    m_pLoginUser.reset();
    return true;
}

bool CLocalUserManager::isInitialized() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pStore != nullptr;
}

int CLocalUserManager::getUserCount()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // 0 also comes back on failure, so it does not prove that the table is empty.
    int nCount = 0;
    if (!m_pStore)
        failWith(ErrNotInitialised, QStringLiteral("local users: count while the manager is stopped"));
    else
        m_pStore->count(nCount);
    return nCount;
}

bool CLocalUserManager::CreateUser(const std::string& strName, const std::string& strPassword, int nRole,
                                   const std::string& strRemark)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strName.empty() || strPassword.empty())
        return failWith(ErrInvalidArgument, QStringLiteral("local users: user without name or password refused"));
    if (!m_pStore)
        return failWith(ErrNotInitialised, QStringLiteral("local users: create while the manager is stopped"));
    return m_pStore->insert(strName, strPassword, nRole, strRemark);
}

bool CLocalUserManager::loginWith(const std::string& strName, const std::string& strSecret, bool bToken)
{
    // The lock is held across the key derivation, so logins run one at a time and block the
    // manager's other calls meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strName.empty() || strSecret.empty())
        return failWith(ErrInvalidArgument, QStringLiteral("local users: login without name or password"));
    if (!m_pStore)
        return failWith(ErrNotInitialised, QStringLiteral("local users: login while the manager is stopped"));
    LocalUserPtr pUser = m_pStore->findByName(strName);
    if (!pUser) {
        // The same answer, and about the same time, as for a wrong password:
        // do not reveal which names exist.
        if (!bToken)
            PasswordHash::derive(QByteArray::fromStdString(strSecret),
                                 PasswordHash::randomBytes(PasswordHash::kSaltSize), PasswordHash::kIterations);
        SetLastError(ErrWrongPassword);
        logInfo(QStringLiteral("local users: login refused"));
        return false;
    }
    // Both checks go by ID and read the row afresh, so a change made since the lookup counts.
    const bool bOk =
        bToken ? m_pStore->verifyToken(pUser->GetID(), strSecret) : m_pStore->verifyPassword(pUser->GetID(), strSecret);
    if (!bOk) {
        logInfo(QStringLiteral("local users: login refused"));
        return false;
    }
    // Replaced only on success: a refused attempt leaves an earlier user logged in.
    m_pLoginUser = std::move(pUser);
    return true;
}

bool CLocalUserManager::UserLogin(const std::string& strName, const std::string& strPassword)
{
    return loginWith(strName, strPassword, false);
}

bool CLocalUserManager::UserLoginByToken(const std::string& strName, const std::string& strToken)
{
    return loginWith(strName, strToken, true);
}

void CLocalUserManager::Logout()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pLoginUser.reset();
}

// Hands out the shared object itself, so it stays valid for the caller after Logout; null when
// nobody is logged in.
LocalUserPtr CLocalUserManager::GetLoginUser()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pLoginUser)
        SetLastError(ErrNoLoginUser);
    return m_pLoginUser;
}

LocalUserPtr CLocalUserManager::FindLatestUser()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pStore) {
        failWith(ErrNotInitialised, QStringLiteral("local users: lookup while the manager is stopped"));
        return nullptr;
    }
    return m_pStore->findLatest();
}

} // namespace Datacourt
