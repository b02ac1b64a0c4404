#pragma once
#include "Datacourt/LocalUser.h"

#include "CSqliteDb.h"

#include <QString>
#include <memory>
#include <mutex>
#include <string>

namespace Datacourt {

// The LocalUser table of one open "Velmo" database. Shared by the manager
// and every LocalUser handed out; close() makes later calls fail cleanly.
class CLocalUserStore : public std::enable_shared_from_this<CLocalUserStore>
{
public:
    bool open(const QString& strPath);
    void close();

    bool count(int& nCount);
    bool insert(const std::string& strName, const std::string& strPassword, int nRole, const std::string& strRemark);
    // Null when there is no such user (the last error says why).
    LocalUserPtr findByName(const std::string& strName);
    LocalUserPtr findLatest();

    bool verifyPassword(int nId, const std::string& strPassword);
    bool verifyToken(int nId, const std::string& strToken);
    bool updateLoginTime(LocalUser& user, qint64 nTime);
    bool updateRemember(LocalUser& user, bool bRemember, bool bAutoLogin);
    bool updateInfos(LocalUser& user, const std::string& strName, const std::string& strPassword,
                     const std::string& strRemark, int nRole);

private:
    LocalUserPtr selectOne(const char* szSql, const std::vector<QVariant>& values);
    bool hashPassword(const std::string& strPassword, QByteArray& salt, QByteArray& hash);
    bool ready(const char* szWhat);

    std::mutex m_mutex;
    CSqliteDb m_db;
};

} // namespace Datacourt
