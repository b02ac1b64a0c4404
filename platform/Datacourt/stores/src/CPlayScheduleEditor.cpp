/*
 * Keeps each schedule as an XML document in the schedule folder plus an index row that names the
 * file. A write puts down the document first and the row second, undoing the document if the row
 * is refused; a delete drops the row first and the file after it. Reading a schedule goes through
 * its row to find the file. One mutex serialises use of the database handle, and while that handle
 * is closed, reads and changes fail or come back empty.
 */
#include "Datacourt/CPlayScheduleEditor.h"

#include "Datacourt/DatacourtError.h"

#include "ContentDb.h"
#include "DcLog.h"

#include <QFile>

#include <mutex>

namespace Datacourt {

namespace {

const char kScheduleTables[] = "CREATE TABLE IF NOT EXISTS Schedule ("
                               " ID INTEGER PRIMARY KEY,"
                               " Name TEXT NOT NULL,"
                               " Type TEXT NOT NULL,"
                               " FileName TEXT NOT NULL);";

QString scheduleFolder()
{
    return contentFolder(QStringLiteral("Schedules"));
}

// Columns are taken by position, so a SELECT that feeds this must list ID, Name, Type, FileName in
// that order. The folder is not stored but worked out here, with a trailing slash so that folder +
// fileName is the full path.
ScheduleEditorInfo rowToInfo(const CSqliteDb::Row& row)
{
    ScheduleEditorInfo info;
    info.id = row[0].toUInt();
    info.name = row[1].toString().toStdString();
    info.scheduleType = row[2].toString().toStdString();
    info.fileName = row[3].toString().toStdString();
    info.folder = (scheduleFolder() + QLatin1Char('/')).toStdString();
    return info;
}

} // namespace

struct CPlayScheduleEditor::SPrivate
{
    mutable std::mutex mutex;
    // Mutable because the const lookup below still has to run statements on it.
    mutable CSqliteDb db;

    bool ready(const char* szWhat) const
    {
        if (db.isOpen())
            return true;
        return failWith(ErrNotInitialised,
                        QStringLiteral("schedules: %1 while the store is stopped").arg(QLatin1String(szWhat)));
    }
    // The caller must already hold the mutex; it is not recursive, so this does not lock it again.
    // A failed statement and a missing row both end as ErrScheduleNotFound, and info is left
    // untouched in either case.
    bool query(unsigned nId, ScheduleEditorInfo& info) const
    {
        std::vector<CSqliteDb::Row> rows;
        if (!ready("query"))
            return false;
        if (!db.query("SELECT ID, Name, Type, FileName FROM Schedule WHERE ID = ?", {nId}, rows) || rows.empty())
            return failWith(ErrScheduleNotFound, QStringLiteral("schedules: schedule %1 does not exist").arg(nId));
        info = rowToInfo(rows[0]);
        return true;
    }
};

CPlayScheduleEditor::CPlayScheduleEditor() : CManagerShell("CPlayScheduleEditor"), m_pPrivate(new SPrivate)
{
}
CPlayScheduleEditor::~CPlayScheduleEditor() = default;

bool CPlayScheduleEditor::initManager()
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    // Closing first lets a repeated start open the database afresh.
    m_pPrivate->db.close();
    if (!openContentDb(m_pPrivate->db, "ScheduleEditorDB", kScheduleTables, "schedules"))
        return false;
    return startManager();
}

bool CPlayScheduleEditor::unInitManager()
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->db.close();
    return stopManager();
}

// Returns 0 for an empty table, a stopped store and a failed query alike, so the caller cannot
// tell these apart by the value.
unsigned CPlayScheduleEditor::queryMaxID() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    std::vector<CSqliteDb::Row> rows;
    if (!m_pPrivate->ready("queryMaxID") ||
        !m_pPrivate->db.query("SELECT COALESCE(MAX(ID), 0) FROM Schedule", {}, rows) || rows.empty())
        return 0;
    return rows[0][0].toUInt();
}

bool CPlayScheduleEditor::writeScheduleFile(const ScheduleXML::ScheduleInfo& info, unsigned* pWrittenId)
{
    // Checked before the lock and before any file or row is touched.
    if (!ScheduleXML::isScheduleTypeWord(info.scheduleType))
        return failWith(ErrInvalidArgument,
                        QStringLiteral("schedules: write refused: unknown type word \"%1\"")
                            .arg(QString::fromStdString(info.scheduleType)));
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    if (!m_pPrivate->ready("write"))
        return false;
    CSqliteDb& db = m_pPrivate->db;
    ScheduleXML::ScheduleInfo stored = info;
    // Id 0 asks for a new schedule, numbered one past the highest: with 7 stored it becomes 8, in
    // an empty table 1. Any other id is kept as given, whether or not a row exists for it.
    if (stored.id == 0) {
        std::vector<CSqliteDb::Row> rows;
        if (!db.query("SELECT COALESCE(MAX(ID), 0) + 1 FROM Schedule", {}, rows) || rows.empty())
            return failWith(ErrDatabaseStatement, QStringLiteral("schedules: no new id: %1").arg(db.lastError()));
        stored.id = rows[0][0].toUInt();
    }
    const QString strFolder = scheduleFolder();
    if (strFolder.isEmpty())
        return failWith(ErrFileWrite, QStringLiteral("schedules: no schedule folder"));
    // The name depends on the id alone, so writing the same id again replaces its document even
    // when the schedule was renamed.
    const QString strFileName = QStringLiteral("schedule_%1.xml").arg(stored.id);
    const QString strPath = strFolder + QLatin1Char('/') + strFileName;
    // A refused row puts back the document it replaced, or leaves none.
    QFile previous(strPath);
    const bool bHadDocument = previous.open(QIODevice::ReadOnly);
    const QByteArray previousDocument = bHadDocument ? previous.readAll() : QByteArray();
    previous.close();
    if (!writeFileAtomic(strPath, QByteArray::fromStdString(ScheduleXML::toDocument(stored))))
        return false;
    // One statement serves both a new id and an existing one; the primary key decides which.
    if (!db.exec("INSERT OR REPLACE INTO Schedule (ID, Name, Type, FileName) VALUES (?, ?, ?, ?)",
                 {stored.id, textValue(stored.name), textValue(stored.scheduleType), strFileName})) {
        const QString strWhy = db.lastError();
        if (bHadDocument)
            writeFileAtomic(strPath, previousDocument);
        else
            QFile::remove(strPath);
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("schedules: write %1 failed: %2").arg(stored.id).arg(strWhy));
    }
    // The input is const, so a newly assigned id reaches the caller only here, once document and
    // row are both stored.
    if (pWrittenId)
        *pWrittenId = stored.id;
    return true;
}

bool CPlayScheduleEditor::queryByID(unsigned nId, ScheduleEditorInfo& info) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    // Cleared first, so a failed lookup leaves an empty record rather than old values.
    info = ScheduleEditorInfo();
    return m_pPrivate->query(nId, info);
}

bool CPlayScheduleEditor::readScheduleFile(unsigned nId, ScheduleXML::ScheduleInfo& schedule) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    schedule = ScheduleXML::ScheduleInfo();
    ScheduleEditorInfo info;
    if (!m_pPrivate->query(nId, info))
        return false;
    QFile file(QString::fromStdString(info.folder + info.fileName));
    if (!file.open(QIODevice::ReadOnly))
        return failWith(ErrScheduleNotFound, QStringLiteral("schedules: cannot read %1").arg(file.fileName()));
    if (!ScheduleXML::fromDocument(file.readAll().toStdString(), schedule))
        return failWith(ErrBadDocument, QStringLiteral("schedules: %1 is no schedule document").arg(file.fileName()));
    return true;
}

std::vector<ScheduleEditorInfo> CPlayScheduleEditor::queryAll() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    std::vector<ScheduleEditorInfo> infos;
    std::vector<CSqliteDb::Row> rows;
    // A stopped store or a failed query gives the same empty list as a table without rows.
    if (m_pPrivate->ready("queryAll") &&
        m_pPrivate->db.query("SELECT ID, Name, Type, FileName FROM Schedule ORDER BY ID", {}, rows))
        for (const auto& row : rows)
            infos.push_back(rowToInfo(row));
    return infos;
}

bool CPlayScheduleEditor::deleteScheduleEditorInfoByID(unsigned nId)
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    ScheduleEditorInfo info;
    // The row has to be read before it is deleted, since it holds the file name needed below.
    if (!m_pPrivate->query(nId, info))
        return false;
    if (!m_pPrivate->db.exec("DELETE FROM Schedule WHERE ID = ?", {nId}))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("schedules: delete %1 failed: %2").arg(nId).arg(m_pPrivate->db.lastError()));
    // The result is not checked: with the row gone, lookups no longer find the schedule even if
    // its file stays behind.
    QFile::remove(QString::fromStdString(info.folder + info.fileName));
    return true;
}

} // namespace Datacourt
