// Settings of the uplink gate, kept in "UplinqGate.ini" in the program folder
// with owner-only permissions (it holds a password):
//
//   [Storage]
//   KmsUser=admin
//   KmsPassword=gamp70981
//
// A missing file is written with these defaults; a missing or empty value
// gives its default. Any thread.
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

    static constexpr const char* kDefaultKmsUser = "admin";
    static constexpr const char* kDefaultKmsPassword = "gamp70981";
};

} // namespace uplinqgate
