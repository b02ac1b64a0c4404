/*
 * Loads one registry's device table and writes changes back in batches. open prepares the file and
 * fills the caller's list; afterwards put and remove only note the id in m_mapPending, and
 * schedule queues one flush for the whole group. flush turns each note into a replace or a delete
 * inside one transaction.
 */
#include "DeviceStore.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "ContentDb.h"
#include "DatabaseSchema.h"
#include "DcLog.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace Datacourt {

namespace {

// The order is shared by three places: the indexes in paramOf, the list in valuesOf and the 17
// placeholders in flush. A new column must be added to all of them.
const char kColumns[] = "ID, Name, Category, AccessType, UpdateTime, DevAccount, DeviceId, ExtraText, SerialNo, Ip,"
                        " Port, DeviceKey, KeyKind, Remark, Operator, WorkState, Enabled";

std::string text(const QVariant& value)
{
    return value.toString().toStdString();
}

DeviceParam paramOf(const CSqliteDb::Row& row)
{
    DeviceParam param;
    param.strName = text(row[1]);
    param.nCategory = row[2].toInt();
    param.nAccessType = row[3].toInt();
    param.llUpdateTime = row[4].toLongLong();
    param.strDevAccount = text(row[5]);
    param.strDeviceId = text(row[6]);
    param.strExtraText = text(row[7]);
    param.strSerialNo = text(row[8]);
    param.strIp = text(row[9]);
    param.nPort = row[10].toInt();
    param.strKey = text(row[11]);
    // Any stored value other than 1, NULL included, reads as a login password.
    param.eKeyKind = row[12].toInt() == 1 ? DeviceKeyKind::AuthCode : DeviceKeyKind::LoginPassword;
    param.strRemark = text(row[13]);
    param.strOperator = text(row[14]);
    param.nWorkState = row[15].toInt();
    param.bEnabled = row[16].toInt() != 0;
    return param;
}

std::vector<QVariant> valuesOf(int nId, const DeviceParam& param)
{
    return {nId,
            textValue(param.strName),
            param.nCategory,
            param.nAccessType,
            static_cast<qlonglong>(param.llUpdateTime),
            textValue(param.strDevAccount),
            textValue(param.strDeviceId),
            textValue(param.strExtraText),
            textValue(param.strSerialNo),
            textValue(param.strIp),
            param.nPort,
            textValue(param.strKey),
            static_cast<int>(param.eKeyKind),
            textValue(param.strRemark),
            textValue(param.strOperator),
            param.nWorkState,
            param.bEnabled};
}

} // namespace

// Only the pointer is kept, so the table name must outlive the store; a string literal does.
CDeviceStore::CDeviceStore(const char* szTable) : m_szTable(szTable)
{
}

CDeviceStore::~CDeviceStore() = default;

bool CDeviceStore::open(std::vector<std::pair<int, DeviceParam>>& rows)
{
    rows.clear();
    close();
    // Queued flushes run in the thread m_context lives in, so it is moved to the application's
    // thread.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        m_context.moveToThread(pApp->thread());
    const DatabaseSchema* pSchema = findSchema(kDevicesDatabase);
    const QString strPath = CDatacourt::databasePath(kDevicesDatabase);
    if (!QFileInfo(strPath).isFile())
        return failWith(ErrDatabaseMissing, QStringLiteral("devices: database %1 does not exist").arg(strPath));
    QString strError;
    // The steps run in this order and stop at the first failure. strError is filled by the schema
    // upgrade only; otherwise the reason comes from the connection, read before it is closed.
    if (!applyFileMode(strPath, *pSchema) || !m_db.open(strPath, false) || !upgradeSchema(m_db, *pSchema, strError)) {
        const QString strWhy = strError.isEmpty() ? m_db.lastError() : strError;
        m_db.close();
        return failWith(ErrDatabaseOpen, QStringLiteral("devices: cannot open %1: %2").arg(strPath, strWhy));
    }
    const QByteArray sql = QByteArray("SELECT ") + kColumns + " FROM " + m_szTable + " ORDER BY ID";
    std::vector<CSqliteDb::Row> result;
    if (!m_db.query(sql.constData(), {}, result)) {
        const QString strWhy = m_db.lastError();
        m_db.close();
        return failWith(ErrDatabaseStatement, QStringLiteral("devices: cannot read %1: %2").arg(table(), strWhy));
    }
    for (const auto& row : result)
        rows.emplace_back(row[0].toInt(), paramOf(row));
    return true;
}

// Pending changes are dropped, not written, so call flush first to keep them. open also passes
// through here.
void CDeviceStore::close()
{
    m_db.close();
    m_mapPending.clear();
}

void CDeviceStore::put(const std::shared_ptr<CBaseDevice>& pDevice)
{
    m_mapPending[pDevice->getID()] = pDevice;
    schedule();
}

// Replaces an earlier put of the same id: put(7), put(7), remove(7) leaves one entry and runs one
// DELETE.
void CDeviceStore::remove(int nId)
{
    m_mapPending[nId] = nullptr;
    schedule();
}

void CDeviceStore::schedule()
{
    if (!QCoreApplication::instance()) {
        flush();
        return;
    }
    // One queued flush covers all changes made before it runs. Since m_context is a member, Qt
    // discards the queued call if the store is destroyed first.
    if (m_bScheduled)
        return;
    m_bScheduled = true;
    QMetaObject::invokeMethod(
        &m_context, [this] { flush(); }, Qt::QueuedConnection);
}

bool CDeviceStore::flush()
{
    m_bScheduled = false;
    if (m_mapPending.empty())
        return true;
    std::map<int, std::shared_ptr<CBaseDevice>> pending;
    // The batch is taken out of the map here and is not put back if writing fails.
    pending.swap(m_mapPending);
    if (!m_db.isOpen())
        return failWith(ErrNotInitialised,
                        QStringLiteral("devices: %1 changes lost: the database is closed").arg(pending.size()));
    const QByteArray insert = QByteArray("INSERT OR REPLACE INTO ") + m_szTable + " (" + kColumns +
        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QByteArray erase = QByteArray("DELETE FROM ") + m_szTable + " WHERE ID = ?";
    bool bOk = m_db.execScript("BEGIN IMMEDIATE");
    for (auto it = pending.begin(); bOk && it != pending.end(); ++it) {
        // Parameters are read now, not at put, so the latest values are stored. A device deleted
        // since its put has its row erased instead.
        if (it->second && !it->second->isDeleted())
            bOk = m_db.exec(insert.constData(), valuesOf(it->first, it->second->getDeviceParam()));
        else
            bOk = m_db.exec(erase.constData(), {it->first});
    }
    if (bOk && m_db.execScript("COMMIT"))
        return true;
    // Taken before the rollback, which is another statement and could replace the error text.
    const QString strWhy = m_db.lastError();
    m_db.execScript("ROLLBACK");
    return failWith(
        ErrDatabaseStatement,
        QStringLiteral("devices: writing %1 changes of %2 failed: %3").arg(pending.size()).arg(table(), strWhy));
}

} // namespace Datacourt
