// The storage logins of registered terminals: each registration (login id)
// gets a login of its own when its terminal first asks for one on its link,
// and the login is forgotten when the session ends. The user name follows
// from the device id, so a terminal keeps its name, and with it its uploads,
// across registrations; the password is drawn anew for every registration.
// The storage listener accepts these logins for the terminal's own files
// only. Owned by the gate; any thread (guards itself). Passwords are secrets:
// never logged.
#pragma once
#include "CGateSettings.h"

#include <map>
#include <mutex>
#include <string>

namespace uplinqgate {

class CTerminalStorageLogins
{
public:
    // The login of the session, drawn when it has none yet.
    SKmsAccount loginOf(long nLoginId, const std::string& strDeviceId);
    void forget(long nLoginId);
    void clear();
    // True when user and password are the login of a registered terminal.
    bool check(const std::string& strUser, const std::string& strPassword) const;
    // The storage user name of a device: "t-" and 30 hexadecimal digits of
    // the SHA-256 of its id (never the name of the client's own account).
    static std::string userOf(const std::string& strDeviceId);

private:
    mutable std::mutex m_mutex;
    std::map<long, SKmsAccount> m_mapLogins;
};

} // namespace uplinqgate
