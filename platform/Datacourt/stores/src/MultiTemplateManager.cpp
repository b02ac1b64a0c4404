/*
 * Keeps page and window templates in one SQLite table, each row holding the whole record as an XML
 * document beside a few columns for lookup. initManager opens the database and adds the built-in
 * window templates that are absent; until then, and after unInitManager, reads and additions are
 * refused. Database access goes through SPrivate under its mutex, and methods that end in Locked
 * expect the caller to hold it already. The conversion of a template to a page works on its
 * arguments alone and touches no database.
 */
#include "Datacourt/MultiTemplateManager.h"

#include "Datacourt/DatacourtError.h"

#include "ContentDb.h"
#include "DcLog.h"
#include "RecordFields.h"
#include "RecordXml.h"

#include <algorithm>
#include <mutex>

namespace Datacourt {

namespace {

// Reads here select by ID and Class and take the record from Document alone. Name and Direction
// repeat what the document holds, so code that changes one has to change the other too.
const char kTemplateTables[] = "CREATE TABLE IF NOT EXISTS Template ("
                               " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " Class INTEGER NOT NULL,"
                               " Name TEXT NOT NULL,"
                               " Direction INTEGER NOT NULL,"
                               " Document TEXT NOT NULL);";

constexpr int kTemplateWidth = 1920; // templates are kept in uniform coordinates

bool knownClass(int nClass)
{
    return nClass == TemplateResourceType::PageTemplate || nClass == TemplateResourceType::WindowTemplate;
}

// Window kinds that no toolbar tool and no material makes: the store always
// holds one template of each, so the material list offers them.
struct BuiltInWindow
{
    ProgramWindowType::Type type;
    const char* szName;
};
const BuiltInWindow kBuiltInWindows[] = {
    {ProgramWindowType::Clock, "Clock"},
    {ProgramWindowType::Countdown, "Countdown"},
};

} // namespace

// The database and the lock that guards it. The mutex is not recursive, so a method that holds it
// must call addLocked and not add, which would lock it a second time.
struct MultiTemplateManager::SPrivate
{
    // Both members are mutable because the manager's const reads also lock the mutex and run
    // queries.
    mutable std::mutex mutex;
    mutable CSqliteDb db;

    // szWhat only completes the error text, as in "templates: list while the store is stopped".
    // The caller holds the mutex, otherwise the database could be closed right after the check.
    bool ready(const char* szWhat) const
    {
        if (db.isOpen())
            return true;
        return failWith(ErrNotInitialised,
                        QStringLiteral("templates: %1 while the store is stopped").arg(QLatin1String(szWhat)));
    }
    bool add(Template& record, const QImage* pThumbnail)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return addLocked(record, pThumbnail);
    }
    // The caller holds the mutex.
    std::vector<Template> allLocked(int nClass) const
    {
        // A stopped store and a failed query both give an empty list, which the caller cannot tell
        // from a store without templates of this class.
        std::vector<Template> templates;
        std::vector<CSqliteDb::Row> rows;
        if (ready("list") && db.query("SELECT Document FROM Template WHERE Class = ? ORDER BY ID", {nClass}, rows))
            for (const auto& row : rows) {
                // The document is read straight into the new last element and taken out again when
                // it does not parse, so one damaged row does not hide the others.
                templates.emplace_back();
                if (!readRecordDocument(row[0].toString().toStdString(), "Template", templates.back()))
                    templates.pop_back();
            }
        return templates;
    }
    // The caller holds the mutex.
    void addBuiltInWindowTemplates()
    {
        // One list read before the loop is enough: each kind occurs once in the table of built-in
        // windows, so an addition made here cannot matter to a later round.
        const std::vector<Template> stored = allLocked(TemplateResourceType::WindowTemplate);
        for (const BuiltInWindow& window : kBuiltInWindows) {
            // The window type decides, not the name: a stored Clock template under another name
            // still counts, and no second one is added.
            if (std::any_of(stored.begin(), stored.end(),
                            [&window](const Template& record) { return record.windowType == window.type; }))
                continue;
            Template record;
            record.classType = TemplateResourceType::WindowTemplate;
            record.windowType = window.type;
            record.name = window.szName;
            // Window templates are stored with a fixed number of sub-window rectangles;
            // addWindowTemplate applies the same rule to those of callers.
            record.subWindowRects.resize(kTemplateSubWindowCount);
            if (!addLocked(record, nullptr))
                return;
        }
    }
    // The caller holds the mutex.
    bool addLocked(Template& record, const QImage* pThumbnail)
    {
        if (!ready("add"))
            return false;
        // The document contains the record's id, which the database assigns only on insertion. The
        // row therefore starts with an empty document, which satisfies NOT NULL, and receives the
        // real one below.
        if (!db.exec("INSERT INTO Template (Class, Name, Direction, Document) VALUES (?, ?, ?, '')",
                     {record.classType, textValue(record.name), record.direction}))
            return failWith(ErrDatabaseStatement, QStringLiteral("templates: insert failed: %1").arg(db.lastError()));
        record.id = static_cast<int>(db.lastInsertId());
        // This has to come after the insertion, because the id names the file (id 7 gives
        // Template_7.png), and before the document is written, because the document carries the
        // path. A picture that cannot be saved is only logged, and the template is stored without
        // it.
        if (pThumbnail && !pThumbnail->isNull()) {
            const QString strFolder = contentFolder(QStringLiteral("Templates"));
            const QString strPath = strFolder + QStringLiteral("/Template_%1.png").arg(record.id);
            if (!strFolder.isEmpty() && pThumbnail->save(strPath, "PNG"))
                record.thumbnailPath = strPath.toStdString();
            else
                logError(QStringLiteral("templates: thumbnail of %1 not written").arg(record.id));
        }
        if (!db.exec("UPDATE Template SET Document = ? WHERE ID = ?",
                     {QString::fromStdString(recordDocument("Template", record)), record.id})) {
            // Takes back the row whose document is still empty; left in place it would be a
            // template that cannot be read.
            db.exec("DELETE FROM Template WHERE ID = ?", {record.id});
            return failWith(ErrDatabaseStatement, QStringLiteral("templates: store failed: %1").arg(db.lastError()));
        }
        return true;
    }
};

MultiTemplateManager::MultiTemplateManager() : CManagerShell("MultiTemplateManager"), m_pPrivate(new SPrivate)
{
}
MultiTemplateManager::~MultiTemplateManager() = default;

bool MultiTemplateManager::initManager()
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    // Closing first lets a second call start over with a freshly opened database.
    m_pPrivate->db.close();
    if (!openContentDb(m_pPrivate->db, "Velmo", kTemplateTables, "templates"))
        return false;
    // A store without them (the failure is logged) still serves the others.
    m_pPrivate->addBuiltInWindowTemplates();
    return startManager();
}

bool MultiTemplateManager::unInitManager()
{
    // Waits for a running read or addition to end, so the database is not closed under it.
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->db.close();
    return stopManager();
}

bool MultiTemplateManager::getTemplateInfoByID(Template& record, int nId, int nClass) const
{
    // Clears what the caller passed in, so a template that is not found leaves a default record
    // and no values of an earlier one.
    record = Template();
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    if (!m_pPrivate->ready("read"))
        return false;
    std::vector<CSqliteDb::Row> rows;
    // The class is part of the condition: the id of a window template asked for as a page template
    // counts as not found. A failed query is reported the same way.
    if (!m_pPrivate->db.query("SELECT Document FROM Template WHERE ID = ? AND Class = ?", {nId, nClass}, rows) ||
        rows.empty())
        return failWith(ErrTemplateNotFound,
                        QStringLiteral("templates: template %1 of class %2 does not exist").arg(nId).arg(nClass));
    if (!readRecordDocument(rows[0][0].toString().toStdString(), "Template", record))
        return failWith(ErrBadDocument, QStringLiteral("templates: document of template %1 is damaged").arg(nId));
    return true;
}

std::vector<Template> MultiTemplateManager::getAllTemplates(int nClass) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->allLocked(nClass);
}

bool MultiTemplateManager::loadTemplateResourceToLocal(Template& record, int nClass) const
{
    // Nothing is fetched, as the record already holds its content; the call only confirms that the
    // class is a known one and is that of the record.
    if (!knownClass(nClass) || record.classType != nClass)
        return failWith(ErrInvalidArgument, QStringLiteral("templates: load: class %1 does not match").arg(nClass));
    return true;
}

bool MultiTemplateManager::pageTemplate2Page(const Template& record, ProgramModuleNameSpace::Page& page, int nPageId,
                                             int nProgramWidth)
{
    if (record.classType != TemplateResourceType::PageTemplate || nProgramWidth <= 0)
        return failWith(ErrInvalidArgument, QStringLiteral("templates: no page template or no program width"));
    // The copy still carries the id the page had when it was made a template, so the caller's id
    // replaces it.
    page = record.page;
    page.id = nPageId;
    // Window coordinates stay in template units and only the ratio is set: a program 3840 wide
    // gives 2.0 and one 960 wide gives 0.5. The cast comes before the division, since whole
    // numbers would turn 960 / 1920 into 0.
    page.scaleRatio = static_cast<double>(nProgramWidth) / kTemplateWidth;
    return true;
}

bool MultiTemplateManager::addPageTemplate(const ProgramModuleNameSpace::Page& page, const QImage* pThumbnail,
                                           const std::string& strName, int nDirection, int* pNewId)
{
    if (strName.empty() || (nDirection != 0 && nDirection != 1))
        return failWith(ErrInvalidArgument,
                        QStringLiteral("templates: page template without name or with direction %1").arg(nDirection));
    Template record;
    record.classType = TemplateResourceType::PageTemplate;
    record.name = strName;
    record.direction = nDirection;
    record.page = page;
    if (!m_pPrivate->add(record, pThumbnail))
        return false;
    // Written only after the template is stored; on failure the caller's variable keeps its value.
    if (pNewId)
        *pNewId = record.id;
    return true;
}

bool MultiTemplateManager::addWindowTemplate(Template& record)
{
    if (record.classType != TemplateResourceType::WindowTemplate || record.name.empty())
        return failWith(ErrInvalidArgument, QStringLiteral("templates: no window template or no name"));
    // The caller's own record is changed: its rectangles are cut or padded to the fixed count
    // here, and add writes the new id into it.
    record.subWindowRects.resize(kTemplateSubWindowCount);
    return m_pPrivate->add(record, nullptr);
}

} // namespace Datacourt
