/*
 * Runs the SQL on the LocalUser table and turns rows into LocalUser objects. Public methods lock
 * m_mutex, and those that run SQL first check that the database is open; private helpers rely on
 * that lock and must not take it again, as the mutex is not recursive. Update methods write the
 * row first and copy the values into the passed object after the statement succeeded, so a failure
 * leaves the object unchanged. Passwords are stored as a salted hash with its iteration count.
 */
#include "CLocalUserStore.h"

#include "Datacourt/DatacourtError.h"

#include "DcLog.h"
#include "ExistingDb.h"
#include "LoginToken.h"
#include "PasswordHash.h"

namespace Datacourt {

namespace {

// selectOne reads these columns by position, so their order must match its row indexes. The
// trailing space lets a WHERE or ORDER BY clause be appended.
const char kSelectColumns[] =
    "SELECT ID, Name, Remark, Role, RememberPassword, AutoLogin, LoginTime, LoginToken FROM LocalUser ";

QString utf8(const std::string& str)
{
    return QString::fromUtf8(str.data(), static_cast<int>(str.size()));
}

} // namespace

bool CLocalUserStore::open(const QString& strPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return openExistingDb(m_db, strPath, "local users");
}

void CLocalUserStore::close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_db.close();
}

bool CLocalUserStore::ready(const char* szWhat)
{
    if (m_db.isOpen())
        return true;
    return failWith(ErrNotInitialised,
                    QStringLiteral("local users: %1 while the manager is stopped").arg(QLatin1String(szWhat)));
}

bool CLocalUserStore::count(int& nCount)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    nCount = 0;
    if (!ready("count"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    // COUNT(*) yields one row even for an empty table, so no row at all means failure.
    if (!m_db.query("SELECT COUNT(*) FROM LocalUser", {}, rows) || rows.empty())
        return failWith(ErrDatabaseStatement, QStringLiteral("local users: count failed: %1").arg(m_db.lastError()));
    nCount = rows[0][0].toInt();
    return true;
}

bool CLocalUserStore::hashPassword(const std::string& strPassword, QByteArray& salt, QByteArray& hash)
{
    // A fresh salt per call gives two users with the same password different hashes. Callers must
    // store salt and iteration count with the hash, or it cannot be checked again.
    salt = PasswordHash::randomBytes(PasswordHash::kSaltSize);
    hash = PasswordHash::derive(QByteArray::fromStdString(strPassword), salt, PasswordHash::kIterations);
    if (salt.isEmpty() || hash.isEmpty())
        return failWith(ErrCrypto, QStringLiteral("local users: password hashing failed"));
    return true;
}

bool CLocalUserStore::insert(const std::string& strName, const std::string& strPassword, int nRole,
                             const std::string& strRemark)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("create user"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    // Looking the name up first allows the specific ErrUserExists answer; the lock held through
    // the insert keeps other threads using this store from adding the name in between.
    if (!m_db.query("SELECT ID FROM LocalUser WHERE Name = ?", {utf8(strName)}, rows))
        return failWith(ErrDatabaseStatement, QStringLiteral("local users: lookup failed: %1").arg(m_db.lastError()));
    if (!rows.empty())
        return failWith(ErrUserExists, QStringLiteral("local users: user \"%1\" already exists").arg(utf8(strName)));
    QByteArray salt;
    QByteArray hash;
    if (!hashPassword(strPassword, salt, hash))
        return false;
    // Columns not listed here, such as LoginTime and LoginToken, get their schema defaults.
    if (!m_db.exec(
            "INSERT INTO LocalUser (Name, PasswordHash, Salt, Iterations, Role, Remark) VALUES (?, ?, ?, ?, ?, ?)",
            {utf8(strName), hash, salt, PasswordHash::kIterations, nRole, utf8(strRemark)}))
        return failWith(ErrDatabaseStatement, QStringLiteral("local users: insert failed: %1").arg(m_db.lastError()));
    return true;
}

LocalUserPtr CLocalUserStore::selectOne(const char* szSql, const std::vector<QVariant>& values)
{
    std::vector<CSqliteDb::Row> rows;
    if (!m_db.query(szSql, values, rows)) {
        failWith(ErrDatabaseStatement, QStringLiteral("local users: query failed: %1").arg(m_db.lastError()));
        return nullptr;
    }
    if (rows.empty()) {
        SetLastError(ErrUserNotFound);
        return nullptr;
    }
    const CSqliteDb::Row& row = rows[0];
    // shared_from_this requires that a shared_ptr already owns this store, as initManager arranges
    // with make_shared.
    LocalUserPtr pUser(new LocalUser(shared_from_this()));
    pUser->m_nId = row[0].toInt();
    pUser->m_strName = row[1].toString().toStdString();
    pUser->m_strRemark = row[2].toString().toStdString();
    pUser->m_nRole = row[3].toInt();
    pUser->m_bRememberPassword = row[4].toBool();
    pUser->m_bAutoLogin = row[5].toBool();
    pUser->m_nLoginTime = row[6].toLongLong();
    // The column holds a record, not the token itself; tokenOf turns it into the token the object
    // carries.
    pUser->m_strLoginToken = LoginToken::tokenOf(row[7].toString());
    return pUser;
}

LocalUserPtr CLocalUserStore::findByName(const std::string& strName)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("find user"))
        return nullptr;
    return selectOne((std::string(kSelectColumns) + "WHERE Name = ?").c_str(), {utf8(strName)});
}

LocalUserPtr CLocalUserStore::findLatest()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("find latest user"))
        return nullptr;
    // Equal login times are settled by the higher ID: of users 3 and 7 with the same time, 7 is
    // returned. A user who has never logged in can be returned when no one has.
    return selectOne((std::string(kSelectColumns) + "ORDER BY LoginTime DESC, ID DESC LIMIT 1").c_str(), {});
}

bool CLocalUserStore::verifyPassword(int nId, const std::string& strPassword)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("verify password"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    if (!m_db.query("SELECT PasswordHash, Salt, Iterations FROM LocalUser WHERE ID = ?", {nId}, rows))
        return failWith(ErrDatabaseStatement, QStringLiteral("local users: query failed: %1").arg(m_db.lastError()));
    if (rows.empty()) {
        SetLastError(ErrUserNotFound);
        return false;
    }
    // Uses the salt and iteration count from the row, not kIterations, so hashes made with another
    // count still verify.
    const QByteArray hash =
        PasswordHash::derive(QByteArray::fromStdString(strPassword), rows[0][1].toByteArray(), rows[0][2].toInt());
    if (hash.isEmpty())
        return failWith(ErrCrypto, QStringLiteral("local users: password hashing failed"));
    if (!PasswordHash::equal(hash, rows[0][0].toByteArray())) {
        SetLastError(ErrWrongPassword);
        return false;
    }
    return true;
}

bool CLocalUserStore::verifyToken(int nId, const std::string& strToken)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("verify token"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    if (!m_db.query("SELECT LoginToken, RememberPassword FROM LocalUser WHERE ID = ?", {nId}, rows))
        return failWith(ErrDatabaseStatement, QStringLiteral("local users: query failed: %1").arg(m_db.lastError()));
    // A missing user, a cleared remember flag and a wrong token give the same error. The flag is
    // tested before the token, so clearing it alone disables token login.
    if (rows.empty() || !rows[0][1].toBool() || !LoginToken::matches(rows[0][0].toString(), strToken)) {
        SetLastError(ErrInvalidToken);
        return false;
    }
    return true;
}

bool CLocalUserStore::updateLoginTime(LocalUser& user, qint64 nTime)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("record login"))
        return false;
    if (!m_db.exec("UPDATE LocalUser SET LoginTime = ? WHERE ID = ?", {nTime, user.m_nId}))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("local users: login record failed: %1").arg(m_db.lastError()));
    user.m_nLoginTime = nTime;
    return true;
}

bool CLocalUserStore::updateRemember(LocalUser& user, bool bRemember, bool bAutoLogin)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("store remember flags"))
        return false;
    // strToken goes to the caller's object and strRecord to the database; without bRemember both
    // stay empty, which overwrites an earlier record. Each call with bRemember set issues again
    // and replaces the old record.
    std::string strToken;
    QString strRecord = QStringLiteral(""); // no record: empty, never NULL
    if (bRemember && !LoginToken::issue(strToken, strRecord))
        return failWith(ErrCrypto,
                        QStringLiteral("local users: no login token (no installation key or no random bytes)"));
    // Auto login depends on remembering: bRemember false with bAutoLogin true stores false for
    // both.
    const bool bAuto = bRemember && bAutoLogin;
    if (!m_db.exec("UPDATE LocalUser SET RememberPassword = ?, AutoLogin = ?, LoginToken = ? WHERE ID = ?",
                   {bRemember, bAuto, strRecord, user.m_nId}))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("local users: remember flags failed: %1").arg(m_db.lastError()));
    user.m_bRememberPassword = bRemember;
    user.m_bAutoLogin = bAuto;
    user.m_strLoginToken = strToken;
    return true;
}

// Replaces name, password, remark and role together; the password is hashed anew even if it is the
// same as before.
bool CLocalUserStore::updateInfos(LocalUser& user, const std::string& strName, const std::string& strPassword,
                                  const std::string& strRemark, int nRole)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!ready("change user"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    // Excluding the own ID lets a user keep the name: user 4 saving its unchanged name finds no
    // clash.
    if (!m_db.query("SELECT ID FROM LocalUser WHERE Name = ? AND ID <> ?", {utf8(strName), user.m_nId}, rows))
        return failWith(ErrDatabaseStatement, QStringLiteral("local users: lookup failed: %1").arg(m_db.lastError()));
    if (!rows.empty())
        return failWith(ErrUserExists, QStringLiteral("local users: user \"%1\" already exists").arg(utf8(strName)));
    QByteArray salt;
    QByteArray hash;
    if (!hashPassword(strPassword, salt, hash))
        return false;
    // The remember flags are cleared in the same statement that stores the new hash, so
    // verifyToken refuses a token issued before the change.
    if (!m_db.exec("UPDATE LocalUser SET Name = ?, PasswordHash = ?, Salt = ?, Iterations = ?, Remark = ?, Role = ?,"
                   " RememberPassword = 0, AutoLogin = 0, LoginToken = '' WHERE ID = ?",
                   {utf8(strName), hash, salt, PasswordHash::kIterations, utf8(strRemark), nRole, user.m_nId}))
        return failWith(ErrDatabaseStatement, QStringLiteral("local users: update failed: %1").arg(m_db.lastError()));
    // An UPDATE that matches no row is still a successful statement; the change count reveals that
    // the user is gone.
    if (m_db.changes() != 1)
        return failWith(ErrUserNotFound, QStringLiteral("local users: user %1 no longer exists").arg(user.m_nId));
    user.m_strName = strName;
    user.m_strRemark = strRemark;
    user.m_nRole = nRole;
    user.m_bRememberPassword = false;
    user.m_bAutoLogin = false;
    user.m_strLoginToken.clear();
    return true;
}

} // namespace Datacourt
