#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QtGlobal>
#include <memory>
#include <string>

namespace Datacourt {

class CLocalUserStore;

namespace UserRole {
enum Type : int
{
    Administrator = 0,
    Operator = 1
};
}

// One local account as read from the "Velmo" database. Handed out
// reference-counted (LocalUserPtr); the update calls write through to the
// database and keep this record in step. Names, passwords and remarks are
// UTF-8. There is no call that returns the password: VerifyPassword checks
// a typed text, and a remembered login uses GetLoginToken.
// Used on the GUI thread; the store serialises concurrent calls.
class DATACOURT_EXPORT LocalUser
{
public:
    ~LocalUser();

    int GetID() const { return m_nId; }
    std::string GetName() const { return m_strName; }
    std::string GetRemark() const { return m_strRemark; }
    int GetRole() const { return m_nRole; }
    bool IsRememberPassword() const { return m_bRememberPassword; }
    bool IsAutoLogin() const { return m_bAutoLogin; }
    // Seconds since 1970 of the last recorded login; 0 before the first.
    qint64 GetLoginTime() const { return m_nLoginTime; }
    // The token of a remembered login (CLocalUserManager::UserLoginByToken);
    // empty unless the password is remembered with a token issued by this
    // installation. The database holds only the token's digest.
    std::string GetLoginToken() const { return m_strLoginToken; }

    bool VerifyPassword(const std::string& strPassword) const;
    // Records a login now.
    bool UpdateLoginInfo();
    // Stores the two flags. Remembering issues a new login token, not
    // remembering deletes it; automatic login needs the remembered login.
    bool UpdateRememberInfo(bool bRememberPassword, bool bAutoLogin);
    // Replaces name, password, remark and role. The remembered login
    // (token and both flags) is withdrawn, since it stood for the old password.
    bool SetUserInfos(const std::string& strName, const std::string& strPassword, const std::string& strRemark,
                      int nRole);

private:
    friend class CLocalUserStore;
    explicit LocalUser(std::shared_ptr<CLocalUserStore> pStore);

    std::shared_ptr<CLocalUserStore> m_pStore;
    int m_nId = 0;
    std::string m_strName;
    std::string m_strRemark;
    int m_nRole = UserRole::Administrator;
    bool m_bRememberPassword = false;
    bool m_bAutoLogin = false;
    qint64 m_nLoginTime = 0;
    std::string m_strLoginToken;
};

using LocalUserPtr = std::shared_ptr<LocalUser>;

} // namespace Datacourt
