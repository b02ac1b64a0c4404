#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/LocalUser.h"

#include <memory>
#include <mutex>
#include <string>

namespace Datacourt {

// The local accounts of the client, kept in the "Velmo" database
// (CDatacourt::databasePath). One per process (Keel::CSingleton); GUI
// thread. Passwords are stored as salted PBKDF2-HMAC-SHA256 hashes.
class DATACOURT_EXPORT CLocalUserManager
{
public:
    CLocalUserManager();
    ~CLocalUserManager();

    // Opens the database; false when it is missing or unreadable.
    bool initManager();
    bool unInitManager();
    bool isInitialized() const;

    // Number of local accounts; 0 on the first run (and on failure).
    int getUserCount();
    bool CreateUser(const std::string& strName, const std::string& strPassword, int nRole,
                    const std::string& strRemark);
    // On success the user becomes the logged-in user.
    bool UserLogin(const std::string& strName, const std::string& strPassword);
    // Login with the token of a remembered login (LocalUser::GetLoginToken).
    bool UserLoginByToken(const std::string& strName, const std::string& strToken);
    void Logout();

    // The logged-in user, or null.
    LocalUserPtr GetLoginUser();
    // The user who logged in last (the newest account when nobody has yet),
    // or null when there is none.
    LocalUserPtr FindLatestUser();

    // Set by the login dialog when it registers the first user of the
    // client; stays set for the rest of the run.
    bool firstRegistration = false;

private:
    bool loginWith(const std::string& strName, const std::string& strSecret, bool bToken);

    mutable std::mutex m_mutex;
    std::shared_ptr<CLocalUserStore> m_pStore;
    LocalUserPtr m_pLoginUser;
};

} // namespace Datacourt
