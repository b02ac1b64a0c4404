/*
 * Keeps one authentication code in memory, backed by one database row. InitManager loads the code
 * or makes a random one, updateGeneralAuthCode replaces it, and getGeneralAuthCode answers from
 * memory without a query. m_mutex guards both the connection and the copy, and a non-null m_pDb is
 * what marks the manager as started.
 */
#include "Datacourt/GeneralAuthenticationCodeMgr.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "CSqliteDb.h"
#include "DatabaseSchema.h"
#include "ExistingDb.h"
#include "DcLog.h"
#include "PasswordHash.h"

namespace Datacourt {

namespace {

// REPLACE relies on ID being unique in the table: the fixed 1 then overwrites the row that
// InitManager reads.
const char kStoreCode[] = "INSERT OR REPLACE INTO GeneralAuthCode (ID, Code) VALUES (1, ?)";

// Twelve characters of letters and digits, drawn from random bytes.
std::string randomCode()
{
    // 57 characters: I, O, l, 0 and 1 are left out, as they are easily mistaken for one another.
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    const QByteArray bytes = PasswordHash::randomBytes(12);
    std::string strCode;
    // The cast reads a byte as 0 to 255, and the 1 taken off sizeof is the closing NUL. Byte 200
    // gives 200 % 57 = 29, the letter f.
    for (char c : bytes)
        strCode += kAlphabet[static_cast<unsigned char>(c) % (sizeof(kAlphabet) - 1)];
    return strCode;
}

} // namespace

GeneralAuthenticationCodeMgr::GeneralAuthenticationCodeMgr() = default;
GeneralAuthenticationCodeMgr::~GeneralAuthenticationCodeMgr() = default;

bool GeneralAuthenticationCodeMgr::InitManager()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A repeated call succeeds without reading the row again.
    if (m_pDb)
        return true;
    const QString strPath = CDatacourt::databasePath(kMainDatabase);
    // The connection stays local until a code is known and stored; an early return destroys it and
    // leaves the manager stopped, so InitManager can be tried again.
    auto pDb = std::make_unique<CSqliteDb>();
    if (!openExistingDb(*pDb, strPath, "general authentication code"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    if (!pDb->query("SELECT Code FROM GeneralAuthCode WHERE ID = 1", {}, rows))
        return failWith(
            ErrDatabaseOpen,
            QStringLiteral("general authentication code: cannot read %1: %2").arg(strPath, pDb->lastError()));
    std::string strCode = rows.empty() ? std::string() : rows[0][0].toString().toStdString();
    // A missing row and an empty stored text are treated alike: both get a new code.
    if (strCode.empty()) {
        strCode = randomCode();
        if (strCode.empty())
            return failWith(ErrCrypto, QStringLiteral("general authentication code: no random code"));
        if (!pDb->exec(kStoreCode, {QString::fromStdString(strCode)}))
            return failWith(ErrDatabaseStatement,
                            QStringLiteral("general authentication code: write failed: %1").arg(pDb->lastError()));
    }
    m_strCode = std::move(strCode);
    m_pDb = std::move(pDb);
    return true;
}

bool GeneralAuthenticationCodeMgr::UnInitManager()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // From here on getGeneralAuthCode returns an empty string and updateGeneralAuthCode refuses,
    // until InitManager runs again.
    m_pDb.reset();
    m_strCode.clear();
    return true;
}

std::string GeneralAuthenticationCodeMgr::getGeneralAuthCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_strCode;
}

bool GeneralAuthenticationCodeMgr::updateGeneralAuthCode(std::string strCode)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (strCode.empty())
        return failWith(ErrInvalidArgument, QStringLiteral("general authentication code: empty code refused"));
    if (!m_pDb)
        return failWith(ErrNotInitialised,
                        QStringLiteral("general authentication code: change while the manager is stopped"));
    // The database comes first: when the write fails, memory still holds the previous code.
    if (!m_pDb->exec(kStoreCode, {QString::fromStdString(strCode)}))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("general authentication code: write failed: %1").arg(m_pDb->lastError()));
    m_strCode = std::move(strCode);
    return true;
}

} // namespace Datacourt
