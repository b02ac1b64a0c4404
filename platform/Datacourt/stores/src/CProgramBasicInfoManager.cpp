/*
 * Stores programs as database rows that hold both the index fields and the full document, and
 * keeps the index fields in memory as a list of info objects. Lookups by name or id use the list;
 * the document is read and parsed only when a whole program is asked for. A change goes to the
 * database first, then to the list, and is then announced to the observers through post, after the
 * lock is released. One mutex guards the database, the list and the release query.
 */
#include "Datacourt/CProgramBasicInfoManager.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/CProgramBasicInfoMgrEvent.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/ProgramDocument.h"

#include "ContentDb.h"
#include "DcLog.h"

#include <QCoreApplication>
#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QMetaObject>

#include <algorithm>
#include <mutex>

namespace Datacourt {

using ProgramModuleNameSpace::Program;

namespace {

// AUTOINCREMENT keeps SQLite from giving a deleted program's id to a new one, so an id held
// elsewhere does not come to mean another program.
const char kProgramTables[] = "CREATE TABLE IF NOT EXISTS Program ("
                              " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                              " Name TEXT NOT NULL,"
                              " Type TEXT NOT NULL,"
                              " Resolution TEXT NOT NULL,"
                              " Width INTEGER NOT NULL,"
                              " Height INTEGER NOT NULL,"
                              " ModTime TEXT NOT NULL,"
                              " Document TEXT NOT NULL);";

// Counts bytes, not characters: of characters that take 3 bytes in UTF-8, 21 fit (63 bytes) and 22
// do not (66).
constexpr size_t kMaxNameBytes = 64;

std::string text(const QVariant& value)
{
    return value.toString().toStdString();
}

} // namespace

CProgramBasicInfo::CProgramBasicInfo(unsigned nId, std::string strName, std::string strType, std::string strResolution,
                                     int nWidth, int nHeight, QString strModTime)
    : m_nId(nId), m_strName(std::move(strName)), m_strType(std::move(strType)),
      m_strResolution(std::move(strResolution)), m_nWidth(nWidth), m_nHeight(nHeight),
      m_strModTime(std::move(strModTime))
{
}

// The helper methods here do not lock; their callers hold the mutex, which is not recursive.
struct CProgramBasicInfoManager::SPrivate
{
    mutable std::mutex mutex;
    CSqliteDb db;
    std::vector<std::shared_ptr<CProgramBasicInfo>> infos; // store order (id)
    // Shared so that a call already running keeps its function alive when setReleaseQuery swaps in
    // another.
    std::shared_ptr<const ReleaseQuery> releaseQuery;
    // Target of the posted notices: they die with the store, never reach a destroyed one.
    QObject context;

    bool ready(const char* szWhat) const
    {
        if (db.isOpen())
            return true;
        return failWith(ErrNotInitialised,
                        QStringLiteral("programs: %1 while the store is stopped").arg(QLatin1String(szWhat)));
    }
    std::shared_ptr<CProgramBasicInfo> find(unsigned nId) const
    {
        for (const auto& pInfo : infos)
            if (pInfo->id() == nId)
                return pInfo;
        return nullptr;
    }
    // Keeps the list sorted by id without duplicates. With ids 1, 3, 5, putting 3 replaces the
    // entry, 4 goes in before 5, and 6 goes to the end.
    void put(const std::shared_ptr<CProgramBasicInfo>& pInfo)
    {
        auto it = std::find_if(infos.begin(), infos.end(), [&](const auto& p) { return p->id() >= pInfo->id(); });
        if (it != infos.end() && (*it)->id() == pInfo->id())
            *it = pInfo;
        else
            infos.insert(it, pInfo);
    }
};

CProgramBasicInfoManager::CProgramBasicInfoManager()
    : CManagerShell("CProgramBasicInfoManager"), m_pPrivate(new SPrivate)
{
}

CProgramBasicInfoManager::~CProgramBasicInfoManager() = default;

bool CProgramBasicInfoManager::initManager()
{
    qRegisterMetaType<CProgramBasicInfoMgrEvent>("Datacourt::CProgramBasicInfoMgrEvent");
    // Queued notices run in the thread of their context object, so this brings them to the
    // application's thread.
    if (QCoreApplication* pApp = QCoreApplication::instance())
        m_pPrivate->context.moveToThread(pApp->thread());
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        // Dropping the old state first makes a repeated start a full reload.
        m_pPrivate->db.close();
        m_pPrivate->infos.clear();
        if (!openContentDb(m_pPrivate->db, "Velmo", kProgramTables, "programs"))
            return false;
        std::vector<CSqliteDb::Row> rows;
        // The Document column is left out, so starting up does not load or parse the programs
        // themselves.
        if (!m_pPrivate->db.query("SELECT ID, Name, Type, Resolution, Width, Height, ModTime FROM Program ORDER BY ID",
                                  {}, rows))
            return failWith(ErrDatabaseStatement,
                            QStringLiteral("programs: cannot read the index: %1").arg(m_pPrivate->db.lastError()));
        for (const auto& row : rows)
            m_pPrivate->infos.push_back(std::make_shared<CProgramBasicInfo>(row[0].toUInt(), text(row[1]), text(row[2]),
                                                                            text(row[3]), row[4].toInt(),
                                                                            row[5].toInt(), row[6].toString()));
    }
    startManager();
    // Sent after the lock's block has ended; id 0 stands for no single program.
    post(CProgramBasicInfoManagerObserver::Reload, 0);
    return true;
}

bool CProgramBasicInfoManager::unInitManager()
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->db.close();
    // Releases the store's references, so weak pointers handed out earlier expire unless a caller
    // has locked one.
    m_pPrivate->infos.clear();
    return stopManager();
}

std::vector<std::weak_ptr<CProgramBasicInfo>> CProgramBasicInfoManager::getAllProgramBasicInfo() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    // Callers get weak pointers, and these expire once the entry is replaced or deleted. They must
    // be locked and checked before use, and fetched again after a change notice.
    return {m_pPrivate->infos.begin(), m_pPrivate->infos.end()};
}

std::weak_ptr<CProgramBasicInfo> CProgramBasicInfoManager::getProgramBasicInfoByID(unsigned nId) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->find(nId);
}

bool CProgramBasicInfoManager::getProgramInfoByID(Program& program, int nId) const
{
    // Cleared before any check, so an early failure does not leave the caller's old program in
    // place.
    program = Program();
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    if (!m_pPrivate->ready("read"))
        return false;
    // The document goes to the parser as the stored UTF-8 bytes.
    std::string strDocument;
    bool bFound = false;
    if (!m_pPrivate->db.queryBytes("SELECT Document FROM Program WHERE ID = ?", {nId}, strDocument, bFound))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("programs: read %1 failed: %2").arg(nId).arg(m_pPrivate->db.lastError()));
    if (!bFound)
        return failWith(ErrProgramNotFound, QStringLiteral("programs: program %1 does not exist").arg(nId));
    if (!parseTinyXmlDoc(strDocument, program))
        return failWith(ErrBadDocument, QStringLiteral("programs: document of program %1 is damaged").arg(nId));
    // The row's id wins over whatever id the document carries.
    program.id = static_cast<unsigned>(nId);
    return true;
}

bool CProgramBasicInfoManager::isProgramExist(const std::string& strName, bool bModify, int nId) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    // When modifying, a program may keep its own name. If program 5 holds the name, asking with
    // bModify and id 5 gives false, while asking without bModify gives true.
    for (const auto& pInfo : m_pPrivate->infos)
        if (pInfo->getProgramName() == strName && !(bModify && pInfo->id() == static_cast<unsigned>(nId)))
            return true;
    return false;
}

bool CProgramBasicInfoManager::saveProgram(Program& program, const QImage& thumbnail)
{
    if (program.programName.empty() || program.programName.size() > kMaxNameBytes)
        return failWith(ErrInvalidArgument,
                        QStringLiteral("programs: save refused: name empty or longer than 64 bytes"));
    int nKind = CProgramBasicInfoManagerObserver::Modify;
    std::shared_ptr<CProgramBasicInfo> pInfo;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        if (!m_pPrivate->ready("save"))
            return false;
        // Names are unique across the store. A program's own entry is skipped by id, so saving it
        // again under the same name is accepted.
        for (const auto& p : m_pPrivate->infos)
            if (p->getProgramName() == program.programName && p->id() != program.id)
                return failWith(ErrProgramNameExists,
                                QStringLiteral("programs: save refused: the name is used by program %1").arg(p->id()));
        // Id 0 means a new program. Any other id must already be in the list, so a deleted program
        // cannot be brought back by saving it.
        if (program.id != 0 && !m_pPrivate->find(program.id))
            return failWith(ErrProgramNotFound,
                            QStringLiteral("programs: save refused: program %1 does not exist").arg(program.id));

        CSqliteDb& db = m_pPrivate->db;
        const QString strModTime = QDateTime::currentDateTime().toString(Qt::ISODate);
        // Works on a copy, so the page setting and the new id do not reach the caller's program if
        // the save fails.
        Program stored = program;
        stored.PageList.setCreateSplitPage(false); // the store always keeps the pages
        const auto& res = stored.Resolution;
        // The order must match the first six placeholders of both the INSERT and the UPDATE below.
        std::vector<QVariant> values = {textValue(stored.programName),
                                        textValue(stored.programType),
                                        textValue(res.resolutionName),
                                        res.imageWidth,
                                        res.imageHeight,
                                        strModTime};
        // Takes the write lock at once, so a busy database is noticed before anything has been
        // changed.
        if (!db.exec("BEGIN IMMEDIATE"))
            return failWith(ErrDatabaseStatement, QStringLiteral("programs: save failed: %1").arg(db.lastError()));
        bool bOk;
        if (stored.id == 0) {
            nKind = CProgramBasicInfoManagerObserver::Add;
            // The document starts empty because it is generated from the program including its id,
            // which exists only after this insert.
            bOk = db.exec("INSERT INTO Program (Name, Type, Resolution, Width, Height, ModTime, Document) VALUES (?, "
                          "?, ?, ?, ?, ?, '')",
                          values);
            stored.id = static_cast<unsigned>(db.lastInsertId());
        } else {
            // Seventh value, for the WHERE clause.
            values.push_back(stored.id);
            bOk = db.exec("UPDATE Program SET Name = ?, Type = ?, Resolution = ?, Width = ?, Height = ?, ModTime = ? "
                          "WHERE ID = ?",
                          values);
        }
        // Runs for new and existing programs alike. The transaction keeps a row with an empty or
        // outdated document from being committed.
        bOk = bOk &&
            db.exec("UPDATE Program SET Document = ? WHERE ID = ?",
                    {QString::fromStdString(genTinyXmlDoc(stored, "v2.0")), stored.id});
        if (!bOk || !db.exec("COMMIT")) {
            // Fetched before ROLLBACK, which may replace the error text.
            const QString strError = db.lastError();
            db.exec("ROLLBACK");
            return failWith(ErrDatabaseStatement, QStringLiteral("programs: save failed: %1").arg(strError));
        }
        // A new object takes the place of the old one, so a caller that has locked the old one
        // sees its values unchanged.
        pInfo = std::make_shared<CProgramBasicInfo>(stored.id, stored.programName, stored.programType,
                                                    res.resolutionName, res.imageWidth, res.imageHeight, strModTime);
        m_pPrivate->put(pInfo);
        // Set only after the commit, so a failed save leaves a new program at id 0 and it can be
        // saved again as new.
        program.id = stored.id;
    }
    // A null image leaves an existing thumbnail file as it is. The program is already committed
    // here, so a failed thumbnail is only logged and the save still succeeds.
    if (!thumbnail.isNull() && contentFolder(QStringLiteral("Screenshots")).size() > 0) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!thumbnail.save(&buffer, "PNG") || !writeFileAtomic(thumbnailPath(program.id), png))
            logError(QStringLiteral("programs: thumbnail of program %1 not written").arg(program.id));
    }
    // Called without the lock, because without an application object the observers run right here
    // and may call back into the store.
    post(nKind, program.id);
    return true;
}

bool CProgramBasicInfoManager::deleteProgramByID(unsigned nId)
{
    // Asked before locking, since the query runs foreign code and askReleasing takes the same
    // mutex.
    if (askReleasing(nId))
        return failWith(ErrProgramReleasing,
                        QStringLiteral("programs: program %1 is being released, not deleted").arg(nId));
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        if (!m_pPrivate->ready("delete"))
            return false;
        if (!m_pPrivate->find(nId))
            return failWith(ErrProgramNotFound, QStringLiteral("programs: delete: program %1 does not exist").arg(nId));
        if (!m_pPrivate->db.exec("DELETE FROM Program WHERE ID = ?", {nId}))
            return failWith(ErrDatabaseStatement,
                            QStringLiteral("programs: delete %1 failed: %2").arg(nId).arg(m_pPrivate->db.lastError()));
        auto& infos = m_pPrivate->infos;
        infos.erase(std::remove_if(infos.begin(), infos.end(), [nId](const auto& p) { return p->id() == nId; }),
                    infos.end());
    }
    // Done after the row is gone, so a refused delete keeps its thumbnail.
    QFile::remove(thumbnailPath(nId));
    post(CProgramBasicInfoManagerObserver::Delete, nId);
    return true;
}

bool CProgramBasicInfoManager::setProgramModTime(unsigned nId, const QString& strIsoTime)
{
    const QDateTime time = QDateTime::fromString(strIsoTime, Qt::ISODate);
    if (!time.isValid())
        return failWith(ErrInvalidArgument, QStringLiteral("programs: \"%1\" is no ISO 8601 time").arg(strIsoTime));
    // Written back from the parsed value, so stored times share one format: a time of 10:20:30.500
    // is kept as 10:20:30.
    const QString strTime = time.toString(Qt::ISODate);
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        if (!m_pPrivate->ready("set time"))
            return false;
        auto pOld = m_pPrivate->find(nId);
        if (!pOld)
            return failWith(ErrProgramNotFound, QStringLiteral("programs: program %1 does not exist").arg(nId));
        if (!m_pPrivate->db.exec("UPDATE Program SET ModTime = ? WHERE ID = ?", {strTime, nId}))
            return failWith(
                ErrDatabaseStatement,
                QStringLiteral("programs: set time of %1 failed: %2").arg(nId).arg(m_pPrivate->db.lastError()));
        int nWidth = 0, nHeight = 0;
        pOld->getProgramResolution(nWidth, nHeight);
        // The entry is rebuilt from the old one with only the time changed, instead of being
        // edited while callers may be reading it. The stored document is not touched.
        m_pPrivate->put(std::make_shared<CProgramBasicInfo>(nId, pOld->getProgramName(),
                                                            pOld->getProgramTypeQString().toStdString(),
                                                            pOld->getProgramResolution(), nWidth, nHeight, strTime));
    }
    post(CProgramBasicInfoManagerObserver::Modify, nId);
    return true;
}

void CProgramBasicInfoManager::setReleaseQuery(ReleaseQuery query)
{
    // An empty function becomes a null pointer, which askReleasing takes as "no program is being
    // released".
    auto pQuery = query ? std::make_shared<const ReleaseQuery>(std::move(query)) : nullptr;
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->releaseQuery = std::move(pQuery);
}

bool CProgramBasicInfoManager::askReleasing(unsigned nId) const
{
    // The answer reads other stores: it runs outside this store's lock.
    std::shared_ptr<const ReleaseQuery> pQuery;
    {
        // The lock is held just long enough to copy the pointer; the copy then keeps the function
        // alive during the call.
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        pQuery = m_pPrivate->releaseQuery;
    }
    return pQuery && (*pQuery)(nId);
}

bool CProgramBasicInfoManager::isProgramReleasing(unsigned nId) const
{
    if (!askReleasing(nId))
        return false;
    // Set only for a positive answer; a negative one leaves the last error as it was.
    SetLastError(ErrProgramReleasing);
    return true;
}

QString CProgramBasicInfoManager::thumbnailPath(unsigned nId)
{
    return CDatacourt::programFolder() + QStringLiteral("ProgramResources/Screenshots/Program_%1.png").arg(nId);
}

void CProgramBasicInfoManager::post(int nKind, unsigned nId)
{
    CProgramBasicInfoManagerObserver::Param param;
    param.kind = nKind;
    param.programId = nId;
    // Captures param by value because the lambda may run after this method has returned.
    auto deliver = [this, param] {
        NotifyObservers([&param](CProgramBasicInfoManagerObserver* p) { p->OnProgramInfoChanged(param); });
    };
    // With an application the notice is queued, so observers run later from its event loop and not
    // inside the caller. Without one there is no loop to rely on, and they are called directly.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(&m_pPrivate->context, deliver, Qt::QueuedConnection);
    else
        deliver();
}

CProgramBasicInfoMgrEvent::CProgramBasicInfoMgrEvent() : QEvent(eventType())
{
}
CProgramBasicInfoMgrEvent::CProgramBasicInfoMgrEvent(const CProgramBasicInfoManagerObserver::Param& param)
    : QEvent(eventType()), m_param(param)
{
}
// Builds a fresh QEvent and takes over only the parameter, so the accepted state of the other
// event is not copied.
CProgramBasicInfoMgrEvent::CProgramBasicInfoMgrEvent(const CProgramBasicInfoMgrEvent& other)
    : QEvent(eventType()), m_param(other.m_param)
{
}
CProgramBasicInfoMgrEvent& CProgramBasicInfoMgrEvent::operator=(const CProgramBasicInfoMgrEvent& other)
{
    m_param = other.m_param;
    return *this;
}
CProgramBasicInfoMgrEvent::~CProgramBasicInfoMgrEvent() = default;

QEvent::Type CProgramBasicInfoMgrEvent::eventType()
{
    // Registered once on first use, so all instances share one type number and receivers can
    // compare against it.
    static const int s_nType = QEvent::registerEventType();
    return static_cast<QEvent::Type>(s_nType);
}

} // namespace Datacourt
