// Settings of the uplink gate, kept in "UplinqGate.ini" in the program folder
// with owner-only permissions (it holds a password):
//
//   [Storage]
//   KmsUser=admin
//   KmsPassword=<drawn at first start>
//
// A missing file is created (mode 0600) with the user "admin" and a password
// drawn from the system's random source; a missing or empty password is drawn
// and stored the same way, a missing user is "admin". Values an operator set
// are kept as they are. The password is never logged. Any thread.
#pragma once
#include <QString>

#include <string>

namespace uplinqgate {

// The KMS account the storage listener accepts. The password is a secret.
struct SKmsAccount
{
    std::string strUser;
    std::string strPassword;
};

class CGateSettings
{
public:
    static QString filePath();
    // Reads the account (writing the defaults first when the file is missing)
    // and makes sure the file is readable by its owner only.
    static SKmsAccount kmsAccount();
    // The same for the settings file at strPath.
    static SKmsAccount kmsAccount(const QString& strPath);
    // Letters and digits from the system's random source (about 143 bits).
    static QString drawPassword();

    static constexpr const char* kDefaultKmsUser = "admin";
    static constexpr int kDrawnPasswordLength = 24;
};

} // namespace uplinqgate
