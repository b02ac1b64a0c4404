#include "Datacourt/CProgramResourceManager.h"

#include "Datacourt/CErrorInfoMgr.h"
#include "Datacourt/CMaterialStoreEvents.h"
#include "Datacourt/CThreadWarningCapture.h"
#include "Datacourt/DatacourtError.h"
#include "Datacourt/MaterialType.h"

#include "ContentDb.h"
#include "DcLog.h"
#include "TypedTextName.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Datacourt {

namespace {

const char kMaterialTables[] = "CREATE TABLE IF NOT EXISTS Material ("
                               " ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                               " Name TEXT NOT NULL,"
                               " Type INTEGER NOT NULL,"
                               " FileName TEXT NOT NULL,"
                               " SourcePath TEXT NOT NULL,"
                               " Thumbnail TEXT NOT NULL,"
                               " Duration INTEGER NOT NULL,"
                               " Size INTEGER NOT NULL,"
                               " Checksum TEXT NOT NULL DEFAULT '');";
// The table of an older client has no checksum column: its rows read with
// an empty one (not recorded: their files are checked by size alone).
const char kMaterialChecksumColumn[] = "ALTER TABLE Material ADD COLUMN Checksum TEXT NOT NULL DEFAULT '';";

constexpr int kThumbnailSide = 160;
// Bytes copied at a time into a material file.
constexpr qint64 kCopyChunk = 64 * 1024;
// How often a material's record is read again when the store rewrote its
// file while the file was being checked.
constexpr int kDescribeTries = 3;

QString materialFolder()
{
    return contentFolder(QStringLiteral("Materials"));
}
QString thumbnailFolder()
{
    return contentFolder(QStringLiteral("Thumbnails"));
}

} // namespace

CProgramResourceInfo::CProgramResourceInfo(int nId, int nType, std::string strName, std::string strFilePath,
                                           std::string strThumbnailPath, int nDuration, qint64 nSize,
                                           std::string strChecksum)
    : m_nId(nId), m_nType(nType), m_strName(std::move(strName)), m_strFilePath(std::move(strFilePath)),
      m_strThumbnailPath(std::move(strThumbnailPath)), m_nDuration(nDuration), m_nSize(nSize),
      m_strChecksum(std::move(strChecksum))
{
}

struct CProgramResourceManager::SPrivate
{
    struct Entry
    {
        std::shared_ptr<CProgramResourceInfo> pInfo;
        QString strSource;
    };
    mutable std::mutex mutex;
    CSqliteDb db;
    std::vector<Entry> entries; // by id

    bool ready(const char* szWhat) const
    {
        if (db.isOpen())
            return true;
        return failWith(ErrNotInitialised,
                        QStringLiteral("materials: %1 while the store is stopped").arg(QLatin1String(szWhat)));
    }
    std::shared_ptr<CProgramResourceInfo> find(int nId) const
    {
        for (const Entry& entry : entries)
            if (entry.pInfo->id() == nId)
                return entry.pInfo;
        return nullptr;
    }
    bool nameUsed(const std::string& strName) const
    {
        return std::any_of(entries.begin(), entries.end(),
                           [&](const Entry& e) { return e.pInfo->getNameIncludeSuffix() == strName; });
    }
    // From a row of the columns ID, Name, Type, FileName, SourcePath,
    // Thumbnail, Duration, Size, Checksum.
    static std::shared_ptr<CProgramResourceInfo> makeInfo(const CSqliteDb::Row& row)
    {
        const QString strFile = row[3].toString();
        const QString strThumb = row[5].toString();
        return std::make_shared<CProgramResourceInfo>(
            row[0].toInt(), row[2].toInt(), row[1].toString().toStdString(),
            strFile.isEmpty() ? std::string() : (materialFolder() + QLatin1Char('/') + strFile).toStdString(),
            strThumb.isEmpty() ? std::string() : (thumbnailFolder() + QLatin1Char('/') + strThumb).toStdString(),
            row[6].toInt(), row[7].toLongLong(), row[8].toString().toStdString());
    }
    // Adds the checksum column to the table of an older client, keeping its rows.
    bool addChecksumColumn();
    // Drops the rows of imports that ended before their file was recorded
    // (the program was killed) and what they had written; under the lock.
    void removeHalfMadeImports();
    // Adds the row and its entry, its file written from source; the id
    // comes from the database under the lock.
    int insert(const QString& strName, int nType, const QString& strSuffix, const QString& strSource, QIODevice& source,
               const QImage& thumbnail, int nDuration);
    // The one way a material file is written: the bytes of source become the
    // file at strPath in one step (a new file put in place of any earlier
    // one, so a reader holding the earlier one reads it whole), measured as
    // they are written. False (last error set, logged) when it cannot be
    // written; the earlier file then stays.
    static bool writeFile(const QString& strPath, QIODevice& source, qint64& nSize, std::string& strChecksum);
    // Rewrites a stored text's file and records its size and checksum with
    // it, under the lock, so no reader sees the one without the other.
    bool rewriteText(int nId, const QByteArray& content);
};

bool CProgramResourceManager::SPrivate::writeFile(const QString& strPath, QIODevice& source, qint64& nSize,
                                                  std::string& strChecksum)
{
    nSize = 0;
    strChecksum.clear();
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return failWith(ErrFileWrite,
                        QStringLiteral("materials: cannot write %1: %2").arg(strPath, file.errorString()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QByteArray chunk;
    for (;;) {
        chunk = source.read(kCopyChunk);
        if (chunk.isEmpty())
            break;
        if (file.write(chunk) != chunk.size()) {
            file.cancelWriting();
            return failWith(ErrFileWrite,
                            QStringLiteral("materials: cannot write %1: %2").arg(strPath, file.errorString()));
        }
        hash.addData(chunk);
        nSize += chunk.size();
    }
    if (!source.atEnd()) {
        file.cancelWriting();
        return failWith(
            ErrFileWrite,
            QStringLiteral("materials: the source of %1 cannot be read: %2").arg(strPath, source.errorString()));
    }
    if (!file.commit())
        return failWith(ErrFileWrite,
                        QStringLiteral("materials: cannot write %1: %2").arg(strPath, file.errorString()));
    strChecksum = hash.result().toHex().toStdString();
    return true;
}

bool CProgramResourceManager::SPrivate::rewriteText(int nId, const QByteArray& content)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!ready("text change"))
        return false;
    const auto it =
        std::find_if(entries.begin(), entries.end(), [nId](const Entry& e) { return e.pInfo->id() == nId; });
    if (it == entries.end() || it->pInfo->getProgramResourceType() != MaterialType::Document)
        return failWith(ErrMaterialNotFound, QStringLiteral("materials: text material %1 does not exist").arg(nId));
    const CProgramResourceInfo& old = *it->pInfo;
    QBuffer source;
    source.setData(content);
    source.open(QIODevice::ReadOnly);
    qint64 nSize = 0;
    std::string strChecksum;
    if (!writeFile(old.getPorgramResourceFilePathQString(), source, nSize, strChecksum))
        return false;
    // The entry describes the file on disk whatever the database says.
    it->pInfo = std::make_shared<CProgramResourceInfo>(
        old.id(), old.getProgramResourceType(), old.getNameIncludeSuffix(), old.getPorgramResourceFilePath(),
        old.getPorgramResourceThumbnailPath().toStdString(), old.getProgramResourceDuration(), nSize, strChecksum);
    if (!db.exec("UPDATE Material SET Size = ?, Checksum = ? WHERE ID = ?",
                 {nSize, QString::fromStdString(strChecksum), nId}))
        return failWith(
            ErrDatabaseStatement,
            QStringLiteral("materials: the size and checksum of %1 were not stored: %2").arg(nId).arg(db.lastError()));
    return true;
}

int CProgramResourceManager::SPrivate::insert(const QString& strName, int nType, const QString& strSuffix,
                                              const QString& strSource, QIODevice& source, const QImage& thumbnail,
                                              int nDuration)
{
    int nId;
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!ready("import"))
            return -1;
        if (!db.exec("INSERT INTO Material (Name, Type, FileName, SourcePath, Thumbnail, Duration, Size)"
                     " VALUES (?, ?, '', ?, '', ?, 0)",
                     {textValue(strName), nType, textValue(strSource), nDuration})) {
            failWith(ErrDatabaseStatement, QStringLiteral("materials: insert failed: %1").arg(db.lastError()));
            return -1;
        }
        nId = static_cast<int>(db.lastInsertId());
    }
    // The stored names come from the id alone: two imports never share one.
    const QString strFileName = QStringLiteral("M%1.%2").arg(nId).arg(strSuffix);
    const QString strFilePath = materialFolder() + QLatin1Char('/') + strFileName;
    qint64 nSize = 0;
    std::string strChecksum;
    bool bOk = writeFile(strFilePath, source, nSize, strChecksum);
    QString strThumbName;
    if (bOk && !thumbnail.isNull()) {
        strThumbName = QStringLiteral("T%1.png").arg(nId);
        if (!thumbnail.scaled(kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                 .save(thumbnailFolder() + QLatin1Char('/') + strThumbName, "PNG")) {
            logError(QStringLiteral("materials: thumbnail of %1 not written").arg(nId));
            strThumbName.clear();
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (bOk &&
            !db.exec("UPDATE Material SET FileName = ?, Thumbnail = ?, Size = ?, Checksum = ? WHERE ID = ?",
                     {strFileName, textValue(strThumbName), nSize, QString::fromStdString(strChecksum), nId})) {
            bOk = failWith(ErrDatabaseStatement,
                           QStringLiteral("materials: update of %1 failed: %2").arg(nId).arg(db.lastError()));
        }
        if (!bOk) {
            db.exec("DELETE FROM Material WHERE ID = ?", {nId});
            QFile::remove(strFilePath);
            return -1;
        }
        CSqliteDb::Row row = {nId,         strName,   nType,
                              strFileName, strSource, strThumbName,
                              nDuration,   nSize,     QString::fromStdString(strChecksum)};
        entries.push_back({makeInfo(row), strSource});
    }
    // Told outside the lock: a receiver may read the store.
    emit CMaterialStoreEvents::Instance()->signalMaterialsChanged();
    return nId;
}

bool CProgramResourceManager::SPrivate::addChecksumColumn()
{
    std::vector<CSqliteDb::Row> rows;
    if (!db.query("SELECT COUNT(*) FROM pragma_table_info('Material') WHERE name = 'Checksum'", {}, rows) ||
        rows.size() != 1)
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("materials: cannot read the columns of the index: %1").arg(db.lastError()));
    if (rows[0][0].toInt() != 0)
        return true;
    if (!db.execScript(kMaterialChecksumColumn))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("materials: cannot add the checksum column: %1").arg(db.lastError()));
    logInfo(QStringLiteral("materials: the index keeps checksums from now on"));
    return true;
}

void CProgramResourceManager::SPrivate::removeHalfMadeImports()
{
    std::vector<CSqliteDb::Row> rows;
    if (!db.query("SELECT ID FROM Material WHERE FileName = ''", {}, rows)) {
        logError(QStringLiteral("materials: cannot look for unfinished imports: %1").arg(db.lastError()));
        return;
    }
    for (const auto& row : rows) {
        const int nId = row[0].toInt();
        // The names come from the id alone (insert); the suffix is not recorded yet.
        QDir materials(materialFolder());
        for (const QString& strFile :
             materials.entryList({QStringLiteral("M%1.*").arg(nId)}, QDir::Files | QDir::Hidden | QDir::System))
            materials.remove(strFile);
        QFile::remove(thumbnailFolder() + QStringLiteral("/T%1.png").arg(nId));
        if (db.exec("DELETE FROM Material WHERE ID = ?", {nId}))
            logInfo(QStringLiteral("materials: removed the unfinished import %1").arg(nId));
        else
            logError(
                QStringLiteral("materials: cannot remove the unfinished import %1: %2").arg(nId).arg(db.lastError()));
    }
}

CProgramResourceManager::CProgramResourceManager() : CManagerShell("CProgramResourceManager"), m_pPrivate(new SPrivate)
{
}
CProgramResourceManager::~CProgramResourceManager() = default;

bool CProgramResourceManager::initManager()
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->db.close();
    m_pPrivate->entries.clear();
    if (!openContentDb(m_pPrivate->db, "Velmo", kMaterialTables, "materials"))
        return false;
    if (!m_pPrivate->addChecksumColumn()) {
        m_pPrivate->db.close();
        return false;
    }
    m_pPrivate->removeHalfMadeImports();
    std::vector<CSqliteDb::Row> rows;
    if (!m_pPrivate->db.query("SELECT ID, Name, Type, FileName, SourcePath, Thumbnail, Duration, Size, Checksum"
                              " FROM Material WHERE FileName != '' ORDER BY ID",
                              {}, rows))
        return failWith(ErrDatabaseStatement,
                        QStringLiteral("materials: cannot read the index: %1").arg(m_pPrivate->db.lastError()));
    for (const auto& row : rows)
        m_pPrivate->entries.push_back({SPrivate::makeInfo(row), row[4].toString()});
    return startManager();
}

bool CProgramResourceManager::unInitManager()
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    m_pPrivate->db.close();
    m_pPrivate->entries.clear();
    return stopManager();
}

void CProgramResourceManager::getResourceInfoByID(std::weak_ptr<CProgramResourceInfo>& info, int nId) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    info = m_pPrivate->find(nId);
}

void CProgramResourceManager::getResourceInfoByPath(std::weak_ptr<CProgramResourceInfo>& info,
                                                    const QString& strPath) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    info.reset();
    for (const auto& entry : m_pPrivate->entries)
        if (entry.strSource == strPath || entry.pInfo->getPorgramResourceFilePathQString() == strPath) {
            info = entry.pInfo;
            return;
        }
}

std::vector<std::weak_ptr<CProgramResourceInfo>> CProgramResourceManager::getAllResourceInfo() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    std::vector<std::weak_ptr<CProgramResourceInfo>> infos;
    for (const auto& entry : m_pPrivate->entries)
        infos.push_back(entry.pInfo);
    return infos;
}

namespace {

ProgramModuleNameSpace::MaterialRecord recordOf(const CProgramResourceInfo& info)
{
    ProgramModuleNameSpace::MaterialRecord record;
    record.id = info.id();
    record.materialName = info.getNameIncludeSuffix();
    record.materialType = MaterialType::type2String(info.getProgramResourceType());
    record.fileName = QFileInfo(info.getPorgramResourceFilePathQString()).fileName().toStdString();
    record.fileSize = static_cast<unsigned>(info.getProgramResourceSize());
    record.duration = info.getProgramResourceDuration();
    return record;
}

} // namespace

bool CProgramResourceManager::getMaterialInfoByID(ProgramModuleNameSpace::MaterialRecord& record, int nId) const
{
    record = ProgramModuleNameSpace::MaterialRecord();
    std::weak_ptr<CProgramResourceInfo> weak;
    getResourceInfoByID(weak, nId);
    auto pInfo = weak.lock();
    if (!pInfo)
        return failWith(ErrMaterialNotFound, QStringLiteral("materials: material %1 does not exist").arg(nId));
    record = recordOf(*pInfo);
    return true;
}

bool CProgramResourceManager::getMaterialDocument(ProgramModuleNameSpace::MaterialRecord& record, int nId) const
{
    record = ProgramModuleNameSpace::MaterialRecord();
    for (int nTry = 0; nTry < kDescribeTries; ++nTry) {
        std::shared_ptr<CProgramResourceInfo> pInfo;
        qint64 nFileSize = -1;
        {
            // The record and the file's size are read together: a rewrite
            // by the store changes both under the lock.
            std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
            pInfo = m_pPrivate->find(nId);
            if (pInfo) {
                const QFileInfo file(pInfo->getPorgramResourceFilePathQString());
                nFileSize = file.isFile() ? file.size() : -1;
            }
        }
        if (!pInfo)
            return failWith(ErrMaterialNotFound, QStringLiteral("materials: material %1 does not exist").arg(nId));
        ProgramModuleNameSpace::MaterialRecord described = recordOf(*pInfo);
        if (!MaterialType::hasFile(pInfo->getProgramResourceType())) {
            record = described;
            return true;
        }
        const QString strPath = pInfo->getPorgramResourceFilePathQString();
        if (nFileSize < 0)
            return failWith(ErrMaterialNotFound,
                            QStringLiteral("materials: the file %1 of material %2 is missing").arg(strPath).arg(nId));
        described.encryptText = CMaterialEncrypt::genEncrpty(pInfo->getPorgramResourceFilePath());
        if (described.encryptText.empty())
            return failWith(
                ErrMaterialNotFound,
                QStringLiteral("materials: the file %1 of material %2 cannot be read").arg(strPath).arg(nId));
        {
            std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
            if (m_pPrivate->find(nId) != pInfo)
                continue; // rewritten meanwhile: read again
        }
        const std::string& strRecorded = pInfo->getProgramResourceChecksum();
        if (nFileSize != pInfo->getProgramResourceSize() ||
            (!strRecorded.empty() && strRecorded != described.encryptText))
            return failWith(
                ErrMaterialChanged,
                QStringLiteral("materials: the file %1 of material %2 is %3 bytes (SHA-256 %4), but the "
                               "store wrote %5 bytes (SHA-256 %6)")
                    .arg(strPath)
                    .arg(nId)
                    .arg(nFileSize)
                    .arg(QString::fromStdString(described.encryptText))
                    .arg(pInfo->getProgramResourceSize())
                    .arg(strRecorded.empty() ? QStringLiteral("not recorded") : QString::fromStdString(strRecorded)));
        record = described;
        return true;
    }
    return failWith(ErrMaterialChanged,
                    QStringLiteral("materials: the file of material %1 was rewritten while it was described").arg(nId));
}

bool CProgramResourceManager::isMaterialNameExist(const QString& strBaseName, const QString& strLowerSuffix) const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    return m_pPrivate->nameUsed((strBaseName + QLatin1Char('.') + strLowerSuffix).toStdString());
}

std::weak_ptr<CProgramResourceInfo> CProgramResourceManager::getFirstBackgroundPictureInfo() const
{
    std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
    for (const auto& entry : m_pPrivate->entries)
        if (entry.pInfo->getProgramResourceType() == MaterialType::Picture)
            return entry.pInfo;
    return {};
}

int CProgramResourceManager::addStaticMaterial(const QString& strPath, bool bNameExists)
{
    const QFileInfo fileInfo(strPath);
    if (strPath.isEmpty() || !fileInfo.isFile()) {
        // Named as a picture, it is refused as the pictures' choosers refuse it.
        const bool bPicture =
            MaterialType::suffix2Type(fileInfo.suffix().toLower().toStdString()) == MaterialType::Picture;
        failWith(bPicture && !strPath.isEmpty() ? ErrPictureUnreadable : ErrInvalidArgument,
                 QStringLiteral("materials: import: %1 is no file").arg(strPath));
        return -1;
    }
    const QString strSuffix = fileInfo.suffix().toLower();
    const int nType = MaterialType::suffix2Type(strSuffix.toStdString());
    if (!MaterialType::hasFile(nType)) {
        failWith(ErrMaterialType, QStringLiteral("materials: import: %1 is no material kind").arg(strPath));
        return -1;
    }
    const int nRefusal = nType == MaterialType::Picture || nType == MaterialType::Audio
        ? ProgramResourceFunction::limitRefusal(strPath)
        : ErrNone;
    if (nRefusal != ErrNone) {
        failWith(nRefusal,
                 QStringLiteral("materials: import of %1 refused: %2")
                     .arg(strPath, CErrorInfoMgr::Instance()->GetErrorInfoByCode(ModuleDatacourt, nRefusal)));
        return -1;
    }
    int nDuration = 0;
    QImage thumbnail;
    const std::string strLocal = strPath.toStdString();
    if (nType == MaterialType::Audio || nType == MaterialType::Video) {
        CFFmpegVideoDuration probe;
        if (!probe.openVideo(strLocal, false)) {
            failWith(ErrMediaUnreadable,
                     QStringLiteral("materials: import: %1 is no readable media file").arg(strPath));
            return -1;
        }
        nDuration = probe.videoDuration();
    }
    if (nType == MaterialType::Picture)
        thumbnail = QImage(strPath);
    else if (nType == MaterialType::Video)
        thumbnail = CFFmpegVideoDuration::firstFrame(strLocal);

    // The name shown is the original one; a duplicate gets " (n)".
    QString strName = fileInfo.completeBaseName() + QLatin1Char('.') + strSuffix;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        if (bNameExists || m_pPrivate->nameUsed(strName.toStdString()))
            for (int n = 1; m_pPrivate->nameUsed(strName.toStdString()); ++n)
                strName = QStringLiteral("%1 (%2).%3").arg(fileInfo.completeBaseName()).arg(n).arg(strSuffix);
    }
    QFile source(fileInfo.absoluteFilePath());
    if (!source.open(QIODevice::ReadOnly)) {
        failWith(ErrFileWrite,
                 QStringLiteral("materials: import: %1 cannot be read: %2").arg(strPath, source.errorString()));
        return -1;
    }
    return m_pPrivate->insert(strName, nType, strSuffix, fileInfo.absoluteFilePath(), source, thumbnail, nDuration);
}

int CProgramResourceManager::addTextMaterial(const QString& strText)
{
    QBuffer source;
    source.setData(strText.toUtf8());
    source.open(QIODevice::ReadOnly);
    return m_pPrivate->insert(QStringLiteral("text.txt"), MaterialType::Document, QStringLiteral("txt"), QString(),
                              source, QImage(), 0);
}

bool CProgramResourceManager::modifyTextMaterial(unsigned nId, const QString& strText)
{
    if (!m_pPrivate->rewriteText(static_cast<int>(nId), strText.toUtf8()))
        return false;
    // Told outside the lock: the lists show a text by its first words.
    emit CMaterialStoreEvents::Instance()->signalMaterialsChanged();
    return true;
}

QString CProgramResourceManager::shownName(int nId) const
{
    std::shared_ptr<CProgramResourceInfo> pInfo;
    bool bTyped = false;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        for (const SPrivate::Entry& entry : m_pPrivate->entries) {
            if (entry.pInfo->id() != nId)
                continue;
            pInfo = entry.pInfo;
            // A typed text has no source file.
            bTyped = pInfo->getProgramResourceType() == MaterialType::Document && entry.strSource.isEmpty();
            break;
        }
    }
    if (!pInfo)
        return QString();
    if (!bTyped)
        return pInfo->getPorgramResourceNameQString();
    // Only a plain file: whatever was put in its place (a pipe, a device)
    // may never end or answer.
    QFile file(pInfo->getPorgramResourceFilePathQString());
    if (!QFileInfo(file.fileName()).isFile() || !file.open(QIODevice::ReadOnly)) {
        logError(QStringLiteral("materials: the text of %1 cannot be read for its name: %2 is no readable file")
                     .arg(nId)
                     .arg(file.fileName()));
        return pInfo->getPorgramResourceNameQString();
    }
    return typedTextName(QString::fromUtf8(file.read(kTypedTextHeadBytes)));
}

bool CProgramResourceManager::getDocumentTextByID(QString& strText, int nId) const
{
    strText.clear();
    std::weak_ptr<CProgramResourceInfo> weak;
    getResourceInfoByID(weak, nId);
    auto pInfo = weak.lock();
    if (!pInfo || pInfo->getProgramResourceType() != MaterialType::Document)
        return failWith(ErrMaterialNotFound, QStringLiteral("materials: text material %1 does not exist").arg(nId));
    QFile file(pInfo->getPorgramResourceFilePathQString());
    if (!file.open(QIODevice::ReadOnly))
        return failWith(ErrMaterialNotFound, QStringLiteral("materials: cannot read %1").arg(file.fileName()));
    strText = QString::fromUtf8(file.readAll());
    return true;
}

bool CProgramResourceManager::deleteMaterialByID(int nId)
{
    std::shared_ptr<CProgramResourceInfo> pInfo;
    {
        std::lock_guard<std::mutex> lock(m_pPrivate->mutex);
        if (!m_pPrivate->ready("delete"))
            return false;
        pInfo = m_pPrivate->find(nId);
        if (!pInfo)
            return failWith(ErrMaterialNotFound,
                            QStringLiteral("materials: delete: material %1 does not exist").arg(nId));
        if (!m_pPrivate->db.exec("DELETE FROM Material WHERE ID = ?", {nId}))
            return failWith(ErrDatabaseStatement,
                            QStringLiteral("materials: delete %1 failed: %2").arg(nId).arg(m_pPrivate->db.lastError()));
        auto& entries = m_pPrivate->entries;
        entries.erase(
            std::remove_if(entries.begin(), entries.end(), [nId](const auto& e) { return e.pInfo->id() == nId; }),
            entries.end());
    }
    QFile::remove(pInfo->getPorgramResourceFilePathQString());
    QFile::remove(pInfo->getPorgramResourceThumbnailPath());
    emit CMaterialStoreEvents::Instance()->signalMaterialsChanged();
    return true;
}

namespace {

// Whether a JPEG stream runs on to its end-of-image marker. The JPEG reader
// fills a stream cut short with grey and reports no error, so a picture cut
// anywhere would pass as whole. Segments are skipped by their two-byte
// length; between them (in the coded data after a start of scan) a marker is
// a 0xFF byte followed by one that is not a stuffed 0x00, a fill 0xFF or a
// restart marker.
bool jpegReachesItsEnd(const uchar* pData, qint64 nSize)
{
    constexpr uchar kMarker = 0xFF, kSoi = 0xD8, kEoi = 0xD9, kTem = 0x01;
    const auto isMarker = [](uchar c) { return c != 0x00 && c != kMarker && !(c >= 0xD0 && c <= 0xD7); };
    if (nSize < 2 || pData[0] != kMarker || pData[1] != kSoi)
        return false;
    qint64 n = 2;
    for (;;) {
        while (n + 1 < nSize && !(pData[n] == kMarker && isMarker(pData[n + 1])))
            ++n;
        if (n + 1 >= nSize)
            return false;
        const uchar marker = pData[n + 1];
        n += 2;
        if (marker == kEoi)
            return true;
        if (marker == kTem)
            continue;
        if (n + 2 > nSize)
            return false;
        const qint64 nLength = (qint64(pData[n]) << 8) | pData[n + 1];
        if (nLength < 2)
            return false;
        n += nLength;
    }
}

// Whether an uncompressed BMP holds every row its header declares. The BMP
// reader leaves the rows of a file cut short black and reports no error.
// Run-length coded pictures are left to the reader.
bool bmpHoldsItsRows(const uchar* pData, qint64 nSize)
{
    const auto number = [pData](int nAt, int nBytes) {
        quint32 nValue = 0;
        for (int i = nBytes - 1; i >= 0; --i)
            nValue = (nValue << 8) | pData[nAt + i];
        return nValue;
    };
    if (nSize < 26 || pData[0] != 'B' || pData[1] != 'M')
        return false;
    const qint64 nOffset = number(10, 4);
    const quint32 nInfoSize = number(14, 4);
    qint64 nWidth = 0, nHeight = 0, nBits = 0, nCompression = 0;
    if (nInfoSize == 12) { // OS/2 header
        nWidth = number(18, 2);
        nHeight = number(20, 2);
        nBits = number(24, 2);
    } else {
        if (nSize < 34)
            return false;
        nWidth = qint32(number(18, 4));
        nHeight = qAbs(qint64(qint32(number(22, 4))));
        nBits = number(28, 2);
        nCompression = number(30, 4);
    }
    constexpr qint64 kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (nCompression != kRgb && nCompression != kBitFields && nCompression != kAlphaBitFields)
        return true;
    const qint64 nStride = (nWidth * nBits + 31) / 32 * 4;
    return nOffset + nStride * nHeight <= nSize;
}

// Whether a GIF's blocks run on to its trailer. The GIF reader fills a
// picture cut short and reports no error. Extensions and the coded data are
// chains of sub-blocks, each led by its length, the chain ended by a zero.
bool gifReachesItsEnd(const uchar* pData, qint64 nSize)
{
    constexpr uchar kExtension = 0x21, kImage = 0x2C, kTrailer = 0x3B;
    const auto colourTable = [](uchar packed) { return (packed & 0x80) ? 3 * (2 << (packed & 7)) : 0; };
    if (nSize < 13 || std::memcmp(pData, "GIF", 3) != 0)
        return false;
    qint64 n = 13 + colourTable(pData[10]);
    const auto skipSubBlocks = [&]() {
        while (n < nSize && pData[n] != 0)
            n += 1 + pData[n];
        if (n >= nSize)
            return false;
        ++n;
        return true;
    };
    while (n < nSize) {
        const uchar block = pData[n];
        if (block == kTrailer)
            return true;
        if (block == kExtension) {
            n += 2; // introducer and label
        } else if (block == kImage) {
            if (n + 10 > nSize)
                return false;
            n += 10 + colourTable(pData[n + 9]) + 1; // descriptor, local table, code size
        } else {
            return false;
        }
        if (!skipSubBlocks())
            return false;
    }
    return false;
}

// Why the picture reader reads may not become a material (limitRefusal),
// judged by its size and by decoding it whole; ErrNone when it may.
int readerRefusal(QImageReader& reader)
{
    // The header's size is judged before anything is decoded: a small file
    // may claim a picture too large to hold.
    QSize size = reader.size();
    // A top-down BMP states its height negative, and its reader hands that on.
    if (reader.format() == "bmp" && size.width() > 0 && size.height() < 0)
        size.setHeight(-size.height());
    if (!size.isValid())
        return ErrPictureUnreadable;
    if (size.width() > ProgramResourceFunction::kMaxPictureSide ||
        size.height() > ProgramResourceFunction::kMaxPictureSide)
        return ErrPictureTooWide;
    // A picture whose header is whole but whose pixels are not (a file cut
    // short) would become a play item that draws nothing.
    const QByteArray format = reader.format();
    if (reader.read().isNull())
        return ErrPictureUnreadable;
    // The readers of these formats fill a picture cut short.
    const auto whole = format == "jpeg" ? jpegReachesItsEnd
        : format == "bmp"               ? bmpHoldsItsRows
        : format == "gif"               ? gifReachesItsEnd
                                        : nullptr;
    if (whole) {
        QFile file(reader.fileName());
        const uchar* pData = file.open(QIODevice::ReadOnly) ? file.map(0, file.size()) : nullptr;
        if (!pData || !whole(pData, file.size()))
            return ErrPictureUnreadable;
    }
    return ErrNone;
}

} // namespace

int ProgramResourceFunction::limitRefusal(const QString& strPath)
{
    const QFileInfo info(strPath);
    if (MaterialType::suffix2Type(info.suffix().toStdString()) == MaterialType::Audio)
        return info.size() > kMaxAudioBytes ? ErrAudioTooLarge : ErrNone;
    // A folder or a device is no picture (a device may never end).
    if (!info.isFile())
        return ErrPictureUnreadable;
    if (info.size() > kMaxPictureBytes)
        return ErrPictureTooLarge;
    QImageReader reader(strPath);
    if (reader.format() != "jpeg")
        return readerRefusal(reader);
    // The JPEG decoder fills spoiled coded data with grey or garbage blocks
    // and only warns of it: any warning it gives, from the header on, means
    // the picture cannot be read.
    const CThreadWarningCapture decoderWarnings;
    const int nRefusal = readerRefusal(reader);
    if (decoderWarnings.warnings().isEmpty())
        return nRefusal;
    logInfo(QStringLiteral("materials: the decoder warns of %1: %2")
                .arg(strPath, decoderWarnings.warnings().join(QStringLiteral("; "))));
    return nRefusal != ErrNone ? nRefusal : ErrPictureUnreadable;
}

bool ProgramResourceFunction::isPicResOverLimit(const QString& strPath, QString& strMessage)
{
    strMessage.clear();
    const int nRefusal = limitRefusal(strPath);
    if (nRefusal != ErrNone)
        strMessage = CErrorInfoMgr::Instance()->GetErrorInfoByCode(ModuleDatacourt, nRefusal);
    return nRefusal == ErrNone;
}

} // namespace Datacourt
