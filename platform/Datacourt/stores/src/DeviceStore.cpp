/*
 * Loads the device rows of one table and writes later changes back on a thread of its own. put()
 * and remove() collect changes by device id; handOver() turns them into a batch of plain values
 * for the queue, and writerLoop() writes the queue in transactions. m_mutex guards the queue and
 * the flags, but not m_mapPending, so put(), remove(), flush() and close() belong on the thread
 * that runs the queued hand-over. open() reads the table before the writer starts, and close()
 * joins the writer before it closes the database.
 */
#include "DeviceStore.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "ContentDb.h"
#include "DatabaseSchema.h"
#include "DcLog.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iterator>

namespace Datacourt {

namespace {

// The one column order for reading and writing: paramOf() reads by these positions, from ID at 0
// to Enabled at 16, and valuesOf() and the placeholders in write() have to match it.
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
    // Any stored value but 1 reads as LoginPassword. valuesOf() stores the enum's number, so
    // AuthCode has to stay 1.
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

CDeviceStore::CDeviceStore(const char* szTable) : m_szTable(szTable)
{
}

CDeviceStore::~CDeviceStore()
{
    close();
}

bool CDeviceStore::open(std::vector<std::pair<int, DeviceParam>>& rows)
{
    rows.clear();
    // Ends an earlier writer first; assigning to a std::thread that is still joinable would
    // terminate the program.
    close();
    if (QCoreApplication* pApp = QCoreApplication::instance())
        m_context.moveToThread(pApp->thread());
    const DatabaseSchema* pSchema = findSchema(kDevicesDatabase);
    const QString strPath = CDatacourt::databasePath(kDevicesDatabase);
    if (!QFileInfo(strPath).isFile())
        return failWith(ErrDatabaseMissing, QStringLiteral("devices: database %1 does not exist").arg(strPath));
    QString strError;
    if (!applyFileMode(strPath, *pSchema) || !m_db.open(strPath, false) || !upgradeSchema(m_db, *pSchema, strError)) {
        // Only upgradeSchema() fills strError; when it is empty, the message comes from the
        // database object.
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
    m_bStop = false;
    m_bFailed = false;
    // Started last, after the rows are read, so that the connection is never used by two threads
    // at once.
    m_writer = std::thread([this] { writerLoop(); });
    return true;
}

void CDeviceStore::close()
{
    if (m_writer.joinable()) {
        // Waits for all writes before the writer is told to stop. If no writer runs, pending
        // changes are dropped below.
        flush();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Set under the mutex, so the writer cannot miss the wake-up between testing its
            // condition and going to sleep.
            m_bStop = true;
        }
        m_wake.notify_all();
        m_writer.join();
    }
    m_db.close();
    m_mapPending.clear();
}

void CDeviceStore::put(const std::shared_ptr<CBaseDevice>& pDevice)
{
    // A later change of the same device replaces the earlier one, so several calls before the
    // hand-over cost one write.
    m_mapPending[pDevice->getID()] = pDevice;
    schedule();
}

void CDeviceStore::remove(int nId)
{
    // A null pointer marks a deletion and also overrides a put() that is still pending.
    m_mapPending[nId] = nullptr;
    schedule();
}

void CDeviceStore::schedule()
{
    // Without an application no event loop would run the queued call, so the change is written at
    // once and the caller waits.
    if (!QCoreApplication::instance()) {
        flush();
        return;
    }
    if (m_bScheduled)
        return;
    m_bScheduled = true;
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            // Reset before the hand-over, so that the next change schedules a new call.
            m_bScheduled = false;
            handOver();
        },
        Qt::QueuedConnection);
}

void CDeviceStore::handOver()
{
    if (m_mapPending.empty())
        return;
    std::map<int, std::shared_ptr<CBaseDevice>> pending;
    pending.swap(m_mapPending);
    if (!m_writer.joinable()) {
        failWith(ErrNotInitialised,
                 QStringLiteral("devices: %1 changes lost: the database is closed").arg(pending.size()));
        std::lock_guard<std::mutex> lock(m_mutex);
        // Remembered so that the next flush() returns false for the lost changes.
        m_bFailed = true;
        return;
    }
    // The parameters as they are now: the writer never touches a device.
    Batch batch;
    batch.reserve(pending.size());
    for (const auto& entry : pending) {
        // A device deleted after its put() is removed from the table instead of being written
        // again.
        if (entry.second && !entry.second->isDeleted())
            batch.push_back({entry.first, false, entry.second->getDeviceParam()});
        else
            batch.push_back({entry.first, true, DeviceParam()});
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(batch));
    }
    m_wake.notify_one();
}

bool CDeviceStore::flush()
{
    handOver();
    std::unique_lock<std::mutex> lock(m_mutex);
    // Both tests are needed: the writer empties the queue before it writes, so an empty queue
    // alone does not mean that the data is stored.
    m_written.wait(lock, [this] { return m_queue.empty() && !m_bWriting; });
    const bool bOk = !m_bFailed;
    // Cleared on reading, so each flush() reports the failures since the one before.
    m_bFailed = false;
    return bOk;
}

void CDeviceStore::writerLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
        // The writer leaves only with an empty queue; batches still waiting when m_bStop is set
        // are written first.
        if (m_queue.empty())
            return;
        // Batches that waited go together, still in their order.
        Batch batch;
        // The order matters: a put and a later removal of the same id must reach the table in that
        // sequence.
        for (Batch& queued : m_queue)
            std::move(queued.begin(), queued.end(), std::back_inserter(batch));
        m_queue.clear();
        m_bWriting = true;
        // Released during the write, so that handOver() does not wait for the disk.
        lock.unlock();
        const bool bOk = write(batch);
        lock.lock();
        m_bWriting = false;
        m_bFailed = m_bFailed || !bOk;
        m_written.notify_all();
    }
}

bool CDeviceStore::write(const Batch& batch)
{
    // REPLACE acts on the primary key ID, so one statement serves for new and changed devices.
    const QByteArray insert = QByteArray("INSERT OR REPLACE INTO ") + m_szTable + " (" + kColumns +
        ") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const QByteArray erase = QByteArray("DELETE FROM ") + m_szTable + " WHERE ID = ?";
    // All merged changes share one transaction. If one fails, the whole batch is rolled back and
    // is not queued again; flush() learns of it through m_bFailed.
    bool bOk = m_db.execScript("BEGIN IMMEDIATE");
    for (auto it = batch.begin(); bOk && it != batch.end(); ++it) {
        if (it->bDelete)
            bOk = m_db.exec(erase.constData(), {it->nId});
        else
            bOk = m_db.exec(insert.constData(), valuesOf(it->nId, it->param));
    }
    if (bOk && m_db.execScript("COMMIT"))
        return true;
    const QString strWhy = m_db.lastError();
    m_db.execScript("ROLLBACK");
    return failWith(
        ErrDatabaseStatement,
        QStringLiteral("devices: writing %1 changes of %2 failed: %3").arg(batch.size()).arg(table(), strWhy));
}

} // namespace Datacourt
