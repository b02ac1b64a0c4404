/*
 * Writes a stored schedule, with its programs, pages, materials and material files, as one
 * "infoData" folder on a drive. run() goes through exportSchedule() twice: first measuring, when
 * only names and sizes are collected in m_mapNamed to compare with the free space, then writing
 * into a hidden staging folder beside the target. verifyExport() checks that folder against the
 * same map, and replaceTarget() renames it into place, so an earlier package normally stays until
 * the new one is complete. The first failure recorded by fail() ends up in the one error signal,
 * together with what was left on the drive.
 */
#include "CExportScheduleThread.h"

#include "ExportFiles.h"
#include "ExportRoom.h"
#include "ExportWalk.h"
#include "XmlHelpers.h"

#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/MaterialType.h>
#include <Datacourt/ProgramDocument.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/LoomkitText.h>

#include <Datacourt/PageMaterials.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dispatchly {

using namespace Datacourt::ProgramModuleNameSpace;

namespace {

const char* const kDocumentVersion = "v2.0";

// Empty when the exported file, as read back, is the one its document
// states, else how it differs (for the log).
QString differenceFromStated(qint64 nSize, const QByteArray& checksum, const MaterialRecord& stated)
{
    const std::string strChecksum = checksum.toStdString();
    // Size and checksum must both match; either one alone makes the export fail in
    // exportMatrialFileToLocal().
    if (nSize == static_cast<qint64>(stated.fileSize) && strChecksum == stated.encryptText)
        return QString();
    return QStringLiteral("it is %1 bytes (SHA-256 %2), its document states %3 bytes (SHA-256 %4)")
        .arg(nSize)
        .arg(QString::fromLatin1(checksum))
        .arg(stated.fileSize)
        .arg(QString::fromStdString(stated.encryptText));
}

// Whether the material's file goes into the folder with its document;
// strName: its file's name when the store knows it (what is missing was
// decided before, missingProgramMaterials).
bool travelsWithFile(const Datacourt::PageMaterial& material, QString& strName)
{
    std::weak_ptr<Datacourt::CProgramResourceInfo> weakInfo;
    Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getResourceInfoByID(weakInfo, material.nId);
    const auto pInfo = weakInfo.lock();
    if (!pInfo)
        return false;
    // Set even when the answer is false, as the caller puts the name into its failure text.
    strName = pInfo->getNameIncludeSuffixQString();
    return material.sendsFile() && Datacourt::MaterialType::hasFile(pInfo->getProgramResourceType());
}

// A name beside the export folder that nothing has: "<path>/<prefix><random>".
QString freeSibling(const QString& strPath, const char* szPrefix)
{
    QString strName;
    struct stat info;
    // lstat() does not follow links, so a dangling link counts as a taken name too. The random
    // part has eight hex digits with leading zeros: 255 gives ".infoData.new-000000ff".
    do {
        strName = strPath + QLatin1Char('/') + QLatin1String(szPrefix) +
            QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    } while (::lstat(QFile::encodeName(strName).constData(), &info) == 0);
    return strName;
}

// The renames in the folder reach the drive (a drive pulled after the
// export ended holds the new package under its name).
void syncFolder(const QString& strFolder)
{
    const int nFd = ::open(QFile::encodeName(strFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A failed flush is only logged and does not change the result of the export.
    if (nFd < 0 || ::fsync(nFd) != 0)
        KEEL_LOG_WARN("Export: \"%s\" cannot be flushed: %s", qUtf8Printable(strFolder),
                      qUtf8Printable(qt_error_string(errno)));
    if (nFd >= 0)
        ::close(nFd);
}

} // namespace

CExportScheduleThread::CExportScheduleThread(QObject* pParent) : QThread(pParent)
{
}

CExportScheduleThread::~CExportScheduleThread()
{
    // A QThread must not be destroyed while it runs.
    wait();
}

bool CExportScheduleThread::startExport(int nScheduleId, QString strPath, bool bRemoveEarlierFirst)
{
    // The members below are read by run() without a lock, so they are set only while no run is
    // under way.
    if (isRunning())
        return false;
    m_nScheduleId = nScheduleId;
    m_strPath = std::move(strPath);
    m_bRemoveEarlierFirst = bRemoveEarlierFirst;
    start(QThread::InheritPriority);
    return true;
}

void CExportScheduleThread::fail(const QString& strText)
{
    // The first cause stays. Callers further up may add a more general text later, which must not
    // replace the precise one.
    if (m_bFailed)
        return;
    m_bFailed = true;
    m_strFailure = strText;
}

// Clears what one pass collects, so that the writing pass starts from nothing as the measuring
// pass did. If m_setCopied or m_setDocuments kept their measured ids, the writing pass would skip
// those materials. m_mapStated is left alone on purpose: its checksums serve the whole run.
void CExportScheduleThread::resetPass()
{
    m_nMaterialTotal = 0;
    m_nMaterialsDone = 0;
    m_setCopied.clear();
    m_setDocuments.clear();
    m_mapNamed.clear();
}

void CExportScheduleThread::run()
{
    // The same thread object serves many runs, so all state of the last one is cleared here.
    m_bFailed = false;
    m_bAsked = false;
    m_bMeasuring = false;
    m_strFailure.clear();
    m_strEarlierMoved.clear();
    m_strEarlierGone.clear();
    m_strExportFolder.clear();
    m_mapStated.clear();
    resetPass();
    m_strTarget = tr("%1/%2").arg(m_strPath, QStringLiteral("infoData"));
    // Needs m_strTarget, and comes before the measuring so that the room of removed leftovers
    // already counts as free.
    removeStaleFolders();
    // Each step runs only if the one before it succeeded; the target is replaced only after the
    // staging folder has been verified.
    if (fitsDrive() && exportSchedule() && verifyExport() && replaceTarget()) {
        emit signalOver();
        return;
    }
    // When the operator has been asked, the question stands in for an error; no staging folder has
    // been made by then, so there is nothing to clean up.
    if (!m_bAsked)
        emit signalError(failureText());
}

void CExportScheduleThread::removeStaleFolders()
{
    // Removes the entries that match the pattern and returns the paths of those that stayed,
    // joined by commas; empty means that none is left over.
    const auto removeAll = [this](const QString& strPattern) {
        // The names begin with a dot, so they are listed only with QDir::Hidden.
        const QFileInfoList entries = QDir(m_strPath).entryInfoList(
            {strPattern}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QStringList stayed;
        for (const QFileInfo& entry : entries)
            if (!removeExportFolder(entry.absoluteFilePath())) // a link goes itself, never followed
                stayed << entry.absoluteFilePath();
        return stayed.join(QStringLiteral(", "));
    };
    const QString strUnfinished = removeAll(QStringLiteral(".infoData.new-*"));
    if (!strUnfinished.isEmpty())
        emit signalNote(tr("An unfinished earlier export could not be removed from the drive: %1.").arg(strUnfinished));
    // An earlier package moved aside is superseded only while a whole one
    // is in place; without one it is the operator's last package and stays.
    struct stat info;
    // With lstat() a link called "infoData" does not count as a package in place, so the folders
    // moved aside are kept then as well.
    if (::lstat(QFile::encodeName(m_strTarget).constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        const QString strEarlier = removeAll(QStringLiteral(".infoData.old-*"));
        if (!strEarlier.isEmpty())
            emit signalNote(tr("The earlier export could not be removed from the drive: %1.").arg(strEarlier));
        return;
    }
    const QStringList kept = QDir(m_strPath).entryList(
        {QStringLiteral(".infoData.old-*")}, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& strName : kept)
        emit signalNote(tr("An earlier export was left aside on the drive and is kept, as no other is in place: %1.")
                            .arg(m_strPath + QLatin1Char('/') + strName));
}

// Adds up the room for the folder's entries and for each file named so far, so it is meaningful
// only after a full pass and before resetPass() empties m_mapNamed. A size still unknown (-1)
// counts as 0 instead of lowering the sum.
qint64 CExportScheduleThread::neededRoom(qint64 nBlock) const
{
    qint64 nRoom = roomOfFolderEntries(static_cast<qint64>(m_mapNamed.size()), nBlock);
    for (const auto& named : m_mapNamed)
        nRoom += roomOfFile(std::max<qint64>(named.second, 0), nBlock);
    return nRoom;
}

QString CExportScheduleThread::roomRefusal(qint64 nNeeded, qint64 nFree, qint64 nEarlier) const
{
    QString strNeeded;
    QString strFree;
    // Without an earlier export there is nothing to gain by removing one, so the text leaves that
    // out.
    if (nEarlier <= 0) {
        sizesText(nNeeded, nFree, strNeeded, strFree);
        return tr("The export needs %1 on the drive, but %2 has only %3 free.").arg(strNeeded, m_strPath, strFree);
    }
    QString strWithout;
    // Tells what would be free at best: with 100 free and 300 in the earlier export, 400 is set
    // against the need.
    sizesText(nNeeded, nFree + nEarlier, strNeeded, strWithout);
    return tr("The export needs %1 on the drive, but %2 has only %3 free, %4 with the earlier export removed.")
        .arg(strNeeded, m_strPath, sizeText(nFree), strWithout);
}

// Decides whether writing may start, and is the only step that removes an earlier export before
// the new one exists. It does so only when the room is short without it, is enough with it, and
// the run was started with bRemoveEarlierFirst. On true the pass state is empty again, ready for
// the writing pass.
bool CExportScheduleThread::fitsDrive()
{
    m_bMeasuring = true;
    // A dry run: the schedule is read and its materials are looked up as for writing, but nothing
    // is put on the drive. What is missing in the store therefore fails here, before an earlier
    // export is touched.
    const bool bWhole = exportSchedule();
    m_bMeasuring = false;
    if (!bWhole)
        return false;
    ExportDriveRoom room = exportDriveRoom(m_strPath);
    const qint64 nNeeded = neededRoom(room.nBlock);
    // A negative value means that the free space is not known; the export then goes ahead, and a
    // full drive shows as a write error.
    if (room.nFree < 0 || nNeeded <= room.nFree) {
        resetPass();
        return true;
    }
    const qint64 nEarlier = roomOfFolder(m_strTarget, room.nBlock);
    // Needing 500 with 200 free, an earlier export of 400 makes 600 and is worth asking about; one
    // of 100 makes only 300, so the export is refused without a question.
    if (nEarlier == 0 || nNeeded > room.nFree + nEarlier) {
        KEEL_LOG_ERROR("Export: %lld bytes do not fit into \"%s\" (%lld free, %lld in the earlier export)",
                       static_cast<long long>(nNeeded), qUtf8Printable(m_strPath), static_cast<long long>(room.nFree),
                       static_cast<long long>(nEarlier));
        fail(roomRefusal(nNeeded, room.nFree, nEarlier));
        return false;
    }
    if (!m_bRemoveEarlierFirst) {
        KEEL_LOG_INFO("Export: %lld bytes fit into \"%s\" only without the earlier export",
                      static_cast<long long>(nNeeded), qUtf8Printable(m_strPath));
        // The run ends with the question. A yes comes back as a new run with bRemoveEarlierFirst
        // set, which measures everything again.
        m_bAsked = true;
        emit signalEarlierInTheWay(nNeeded, room.nFree, nEarlier);
        return false;
    }
    KEEL_LOG_INFO("Export: the earlier \"%s\" is removed first, as the operator chose", qUtf8Printable(m_strTarget));
    QString strCause;
    if (!removeExportFolder(m_strTarget, &strCause)) {
        // Part of the earlier export may be gone already, so failureText() must not claim that
        // nothing was changed.
        m_strEarlierGone = tr("The earlier export in %1 was removed in part.").arg(m_strTarget);
        fail(tr("The earlier export could not be removed completely (%1).").arg(strCause));
        return false;
    }
    m_strEarlierGone = tr("The earlier export in %1 was removed before writing.").arg(m_strTarget);
    syncFolder(m_strPath);
    // The removal may have freed more or less than estimated, so the drive is asked again. The
    // need is computed before resetPass(), which clears the sizes it is made from.
    room = exportDriveRoom(m_strPath);
    const qint64 nStillNeeded = neededRoom(room.nBlock);
    resetPass();
    if (room.nFree >= 0 && nStillNeeded > room.nFree) {
        KEEL_LOG_ERROR("Export: %lld bytes do not fit into \"%s\" (%lld free)", static_cast<long long>(nStillNeeded),
                       qUtf8Printable(m_strPath), static_cast<long long>(room.nFree));
        // The earlier export is gone, so 0 is passed and the text no longer offers its removal.
        fail(roomRefusal(nStillNeeded, room.nFree, 0));
        return false;
    }
    return true;
}

// Cleans up after a failed run and joins the cause with the state the drive was left in. Call it
// once at the end, as it removes the staging folder and forgets its name.
QString CExportScheduleThread::failureText()
{
    // The run's own folder goes; "infoData" was never touched (or was put back).
    QString strCause;
    // The name is empty when the run failed before a staging folder was made; that counts as
    // removed.
    const bool bRemoved = m_strExportFolder.isEmpty() || removeExportFolder(m_strExportFolder, &strCause);
    QString strLeft;
    // The most important news comes first: where the operator's last package is now, if it could
    // not be put back. After that come a staging folder that stayed and an earlier export removed
    // beforehand, and only when none of these applies does the text say that nothing was changed.
    if (!m_strEarlierMoved.isEmpty())
        strLeft = tr("The earlier export was moved to %1.").arg(m_strEarlierMoved);
    else if (!bRemoved && !m_strEarlierGone.isEmpty())
        strLeft = tr("The unfinished export %1 could not be removed (%2).").arg(m_strExportFolder, strCause) +
            QLatin1Char(' ') + m_strEarlierGone;
    else if (!bRemoved)
        strLeft = tr("The unfinished export %1 could not be removed (%2); %3 was not changed.")
                      .arg(m_strExportFolder, strCause, m_strTarget);
    else if (!m_strEarlierGone.isEmpty())
        strLeft = m_strEarlierGone;
    else
        strLeft = tr("Nothing in %1 was changed.").arg(m_strPath);
    m_strExportFolder.clear();
    return m_strFailure + QLatin1Char(' ') + strLeft;
}

void CExportScheduleThread::expect(const QString& strName)
{
    // emplace() leaves an existing entry as it is, so a size already noted is not lost. An entry
    // still at -1 when the pass ends must exist in the folder, but may have any size.
    m_mapNamed.emplace(strName, -1);
}

bool CExportScheduleThread::writeDocument(const std::string& strText, const QString& strName)
{
    if (m_bMeasuring) {
        // The length is taken up to the first NUL character, here and after writing, so both
        // passes arrive at the same size for the same text.
        m_mapNamed[strName] = static_cast<qint64>(std::strlen(strText.c_str()));
        return true;
    }
    m_mapNamed[strName] = -1; // named, and from now on possibly written
    QString strCause;
    if (!writeExportFile(strText, m_strExportFolder, strName, &strCause)) {
        // The text names the target, not the staging folder, which is removed once the run has
        // failed.
        fail(tr("write export file error.") + QLatin1Char(' ') +
             tr("%1 could not be written to %2: %3.").arg(strName, m_strTarget, strCause));
        return false;
    }
    m_mapNamed[strName] = static_cast<qint64>(std::strlen(strText.c_str()));
    return true;
}

// Compares the staging folder with m_mapNamed before anything is renamed. This also catches a file
// that was expected but never copied, which does not by itself stop the writing pass.
bool CExportScheduleThread::verifyExport()
{
    for (const auto& named : m_mapNamed) {
        const QFileInfo file(m_strExportFolder + QLatin1Char('/') + named.first);
        // A link is refused even if it leads to a regular file, as the package must hold the data
        // itself.
        if (file.isFile() && !file.isSymLink() && (named.second < 0 || file.size() == named.second))
            continue;
        KEEL_LOG_ERROR("Export: \"%s\" is missing or incomplete after writing", qUtf8Printable(file.filePath()));
        fail(tr("The export folder lacks %1.").arg(named.first));
        return false;
    }
    return true;
}

// Moves the verified staging folder to the target name. With no earlier package one rename is
// enough; otherwise the earlier one is moved aside first and moved back if the second rename
// fails. The folders are siblings, so the renames stay within one folder and copy no data.
bool CExportScheduleThread::replaceTarget()
{
    const QByteArray target = QFile::encodeName(m_strTarget);
    const QByteArray staging = QFile::encodeName(m_strExportFolder);
    struct stat info;
    if (::lstat(target.constData(), &info) != 0) {
        // Only a missing target leads to the rename. Whichever of the two conditions fails, errno
        // still belongs to it.
        if (errno != ENOENT || ::rename(staging.constData(), target.constData()) != 0)
            return failReplace(errno);
        // The staging name is gone after the rename; nothing may be cleaned up under it any more.
        m_strExportFolder.clear();
        syncFolder(m_strPath);
        return true;
    }
    if (!S_ISDIR(info.st_mode)) // made a link or a file during the run: left alone
        return failReplace(ENOTDIR);
    // Two renames, not an exchange: the drives this is for (FAT) know no
    // exchange. The earlier package goes only once the new one is in place.
    const QString strEarlier = freeSibling(m_strPath, ".infoData.old-");
    const QByteArray earlier = QFile::encodeName(strEarlier);
    if (::rename(target.constData(), earlier.constData()) != 0)
        return failReplace(errno);
    if (::rename(staging.constData(), target.constData()) != 0) {
        // Kept here because putting the earlier package back may overwrite errno, and the operator
        // should read why the replacement failed.
        const int nError = errno;
        if (::rename(earlier.constData(), target.constData()) != 0) {
            KEEL_LOG_ERROR("Export: the earlier \"%s\" cannot be put back from \"%s\": %s", target.constData(),
                           earlier.constData(), qUtf8Printable(qt_error_string(errno)));
            // Set only when the earlier package could not be put back, so that the failure text
            // tells where it is now.
            m_strEarlierMoved = strEarlier;
        }
        return failReplace(nError);
    }
    m_strExportFolder.clear();
    syncFolder(m_strPath);
    // The new package is whole in place; an earlier one that stays is named.
    if (!removeExportFolder(strEarlier))
        emit signalNote(tr("The earlier export could not be removed from the drive: %1.").arg(strEarlier));
    // The export counts as done even if the earlier folder stayed. Its name fits the pattern of
    // removeStaleFolders(), so the next run to this drive tries again.
    return true;
}

// Returns false in every case, so callers can return its result directly. The error number comes
// as an argument because the calls in here may change errno.
bool CExportScheduleThread::failReplace(int nError)
{
    const QString strCause = qt_error_string(nError);
    KEEL_LOG_ERROR("Export: \"%s\" cannot be replaced by \"%s\": %s", qUtf8Printable(m_strTarget),
                   qUtf8Printable(m_strExportFolder), qUtf8Printable(strCause));
    fail(tr("%1 could not be replaced: %2.").arg(m_strTarget, strCause));
    return false;
}

bool CExportScheduleThread::makeFolders()
{
    QString strFailed;
    int nError = 0;
    // The second step runs only if the first succeeded, so strFailed and nError belong to the one
    // that failed.
    if (makeExportFolder(m_strPath, strFailed, nError) && makeStagingFolder(strFailed, nError))
        return true;
    const QString strCause = qt_error_string(nError);
    KEEL_LOG_ERROR("Export: folder \"%s\" cannot be made: %s", qUtf8Printable(strFailed), qUtf8Printable(strCause));
    fail(tr("Create local folder failure.") + QLatin1Char(' ') +
         tr("%1 could not be made: %2.").arg(strFailed, strCause));
    return false;
}

// Makes the folder that this run writes into. freeSibling() only proposes a name; mkdir() settles
// it, as it fails if something took that name in between, and then another name is tried. Any
// other error ends the loop.
bool CExportScheduleThread::makeStagingFolder(QString& strFailed, int& nError)
{
    for (;;) {
        const QString strFolder = freeSibling(m_strPath, ".infoData.new-");
        if (::mkdir(QFile::encodeName(strFolder).constData(), 0777) == 0) {
            // Set only once mkdir() has succeeded, so failureText() never removes a folder that
            // this run did not make.
            m_strExportFolder = strFolder;
            return true;
        }
        if (errno != EEXIST) {
            nError = errno;
            strFailed = strFolder;
            return false;
        }
    }
}

// Runs at the start of both passes, so a target that cannot be replaced is refused before anything
// is measured or removed. replaceTarget() looks again, as the target may change during the run.
bool CExportScheduleThread::targetIsAFolderOrNone()
{
    const QByteArray target = QFile::encodeName(m_strTarget);
    struct stat info;
    // Any failure of lstat() passes as "none" here; if it was not a missing target,
    // replaceTarget() reports it.
    if (::lstat(target.constData(), &info) != 0 || S_ISDIR(info.st_mode))
        return true;
    // Written through, a link would put the package, and the removal of
    // the earlier one, wherever it points.
    if (S_ISLNK(info.st_mode)) {
        KEEL_LOG_ERROR("Export: \"%s\" is a symbolic link (to \"%s\"), which the export does not follow; refused",
                       target.constData(), qUtf8Printable(QFileInfo(m_strTarget).symLinkTarget()));
        fail(tr("%1 is a symbolic link, which the export does not follow.").arg(m_strTarget));
        return false;
    }
    KEEL_LOG_ERROR("Export: \"%s\" is no folder; refused", target.constData());
    fail(tr("%1 is not a folder.").arg(m_strTarget));
    return false;
}

// One pass over the schedule, used for measuring and for writing alike; m_bMeasuring makes the
// difference in the steps below. Both passes take the same path, so what is measured is what gets
// written. The schedule is read from the store again each time, and a false result normally comes
// with a text recorded by fail().
bool CExportScheduleThread::exportSchedule()
{
    if (!targetIsAFolderOrNone())
        return false;
    Datacourt::ScheduleEditorInfo stored;
    if (!Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->queryByID(static_cast<unsigned>(m_nScheduleId),
                                                                                 stored)) {
        KEEL_LOG_ERROR("Export: schedule %d is not stored", m_nScheduleId);
        fail(tr("The schedule to export does not exist."));
        return false;
    }
    QFile file(QDir::cleanPath(QString::fromStdString(stored.folder + "/" + stored.fileName)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        KEEL_LOG_ERROR("Export: the document of schedule %d, \"%s\", cannot be opened: %s", m_nScheduleId,
                       qUtf8Printable(file.fileName()), qUtf8Printable(file.errorString()));
        fail(tr("open schedule xml file error.") + QLatin1Char(' ') +
             tr("%1 cannot be read: %2.").arg(file.fileName(), file.errorString()));
        return false;
    }
    QString strJoined;
    QTextStream stream(&file);
    stream.setCodec("UTF-8");
    // readLine() drops the line ends, so the document becomes one long line: "<a>" and "<b/>" on
    // two lines are joined to "<a><b/>". The joined text is both parsed and exported.
    while (!stream.atEnd())
        strJoined += stream.readLine();
    file.close();
    const std::string strDocument = strJoined.toStdString();

    Datacourt::ScheduleXML::ScheduleInfo schedule;
    if (TParseXmlDoc(schedule, strDocument, "PlaySchedule") != ParseErrorCode::Success) {
        KEEL_LOG_ERROR("Export: the document of schedule %d does not read", m_nScheduleId);
        fail(tr("parse schedule xml file error."));
        return false;
    }
    // Folders are made only for a schedule that reads, and only to write.
    if (!m_bMeasuring && !makeFolders())
        return false;
    // Kept for the failure text of a program that is no longer stored.
    m_strScheduleName = QString::fromStdString(schedule.name);
    m_nMaterialTotal = countScheduleMaterials(schedule);
    m_nMaterialsDone = 0;
    // The file name takes the id from inside the document, not the one the export was started
    // with.
    if (!writeDocument(strDocument, QStringLiteral("schedule_%1.xml").arg(schedule.id)))
        return false;
    if (!m_bMeasuring) {
        ExportScheduleState state;
        state.nState = 2;
        // The schedule document accounts for the first 10 percent; reportProgress() spreads the
        // materials over the other 90.
        state.nProgress = 10;
        emit signalStateUpdate(state);
    }

    for (int nProgramId : scheduleProgramIds(schedule))
        if (!exportProgramDataToFile(nProgramId))
            return false;
    return true;
}

// Exports one program in a fixed order: its own document, its pages, the documents of all
// materials, and then the material files. Documents come before files because
// exportMatrialFileToLocal() checks each copy against the record that the document was made from.
bool CExportScheduleThread::exportProgramDataToFile(int nProgramId)
{
    Datacourt::ProgramModuleNameSpace::Program program;
    if (!Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->getProgramInfoByID(program, nProgramId)) {
        // Its documents would be missing: a terminal would take the schedule and fail on it.
        KEEL_LOG_ERROR("Export: schedule %d plays program %d, which is not stored", m_nScheduleId, nProgramId);
        fail(tr("Schedule \"%1\" plays a program that is no longer in the program library.").arg(m_strScheduleName));
        return false;
    }
    // What is missing is decided where the release and the editor's notice ask it too, so all say the same.
    const QStringList listMissing = Datacourt::missingProgramMaterials(program);
    if (!listMissing.isEmpty()) {
        KEEL_LOG_ERROR("Export: schedule %d, program %d: %s", m_nScheduleId, nProgramId,
                       qUtf8Printable(listMissing.front()));
        // Only the first missing material is shown to the operator, although the list may hold
        // more.
        fail(listMissing.front());
        return false;
    }
    program.PageList.setCreateSplitPage(true);
    if (!writeDocument(Datacourt::genTinyXmlDoc(program, kDocumentVersion),
                       QStringLiteral("program_%1.xml").arg(nProgramId)))
        return false;
    for (const Page& page : program.PageList) {
        if (!writeDocument(Datacourt::genTinyXmlDoc(page, kDocumentVersion),
                           QStringLiteral("page_%1_%2.xml").arg(nProgramId).arg(page.id)))
            return false;
        KEEL_LOG_DEBUG("add Page XML, Page id = %d", page.id);
    }
    // Goes by index because the failure texts give the page number, counted from 1.
    for (size_t nPage = 0; nPage < program.PageList.size(); ++nPage) {
        const Page& page = program.PageList[nPage];
        for (const Datacourt::PageMaterial& material : Datacourt::pageMaterials(page)) {
            // The set lasts for the whole pass, so a material used on several pages or in several
            // programs gets its document once.
            if (m_setDocuments.count(material.nId) != 0)
                continue;
            QString strName;
            const bool bFile = travelsWithFile(material, strName);
            expect(QStringLiteral("material_%1.xml").arg(material.nId));
            // The file is named before it is copied; should the copy be left out later,
            // verifyExport() finds it missing.
            if (bFile)
                expect(QString::number(material.nId));
            if (!exportMaterialDataToFile(material.nId)) {
                // The store said why in the log; the operator reads which
                // material of which page (one that went since the check above too).
                if (!m_bFailed)
                    fail(Datacourt::GetLastErrorCode() == Datacourt::ErrMaterialChanged
                             ? Datacourt::changedMaterialText(strName, material, page, int(nPage) + 1,
                                                              program.programName)
                             : Datacourt::missingMaterialText(strName, page, int(nPage) + 1, program.programName));
                return false;
            }
            m_setDocuments.insert(material.nId);
        }
    }
    // Repeated materials are passed on here too, as each counted use advances the progress;
    // m_setCopied prevents a second copy. A false result without a recorded failure does not end
    // the loop, and verifyExport() then misses the file if it was expected.
    for (const Page& page : program.PageList)
        for (const Datacourt::PageMaterial& material : Datacourt::pageMaterials(page))
            if (material.sendsFile() && !exportMatrialFileToLocal(material.nId, isCountedMaterial(material)) &&
                m_bFailed)
                return false;
    return true;
}

bool CExportScheduleThread::exportMaterialDataToFile(int nMaterialId)
{
    // The checksum reads the whole file: made once per run.
    auto found = m_mapStated.find(nMaterialId);
    // The measuring pass fills the map and the writing pass reuses it. The document written thus
    // states the file as it was when measured, and a file changed since then is found out when its
    // copy is read back.
    if (found == m_mapStated.end()) {
        MaterialRecord record;
        if (!Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getMaterialDocument(record, nMaterialId))
            return false;
        found = m_mapStated.emplace(nMaterialId, record).first;
    }
    return writeDocument(Datacourt::genTinyXmlDoc(found->second, kDocumentVersion),
                         QStringLiteral("material_%1.xml").arg(nMaterialId));
}

// Copies one material's file under its bare id as the name, then reads the copy back to compare it
// with its document. It returns false without calling fail() when the material has no information
// or no record; the caller tells the cases apart by m_bFailed.
bool CExportScheduleThread::exportMatrialFileToLocal(int nMaterialId, bool bCounted)
{
    std::weak_ptr<Datacourt::CProgramResourceInfo> weakInfo;
    Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->getResourceInfoByID(weakInfo, nMaterialId);
    const auto pInfo = weakInfo.lock();
    if (!pInfo) {
        KEEL_LOG_ERROR("Export: material %d has no resource information", nMaterialId);
        // Not recorded as a failure: the file was expected earlier if the material had one, so
        // verifyExport() reports it.
        return false;
    }
    // Only materials of the total advance the progress, so it ends at 100.
    if (bCounted)
        ++m_nMaterialsDone;
    // A type without a file has nothing to copy, which is no error.
    if (!Datacourt::MaterialType::hasFile(pInfo->getProgramResourceType()))
        return true;
    // A material used again in this run is in the folder already.
    if (m_setCopied.count(nMaterialId) == 0) {
        // Its document was made before its file (exportProgramDataToFile).
        const auto stated = m_mapStated.find(nMaterialId);
        if (stated == m_mapStated.end()) {
            KEEL_LOG_ERROR("Export: material %d has no document", nMaterialId);
            return false;
        }
        std::string strLocal;
        utf8ToLocal(strLocal, pInfo->getPorgramResourceFilePath().c_str());
        const QString strSource = Loomkit::ConvertToUnicode(strLocal);
        const QString strName = QString::number(nMaterialId);
        // Measuring takes the size from the record and does not open the file.
        if (m_bMeasuring) {
            m_mapNamed[strName] = static_cast<qint64>(stated->second.fileSize);
            m_setCopied.insert(nMaterialId);
            return true;
        }
        // Unknown until the copy has been checked; the real size is entered below.
        m_mapNamed[strName] = -1;
        QString strCause;
        if (!copyExportFile(strSource, m_strExportFolder, strName, strCause)) {
            fail(tr("copy material file error.") + QLatin1Char(' ') +
                 tr("Material \"%1\" could not be copied to %2: %3.")
                     .arg(pInfo->getNameIncludeSuffixQString(), m_strTarget, strCause));
            return false;
        }
        // The file exported is the one its document states, whatever changed it meanwhile.
        qint64 nSize = 0;
        QByteArray checksum;
        // Checks what arrived in the folder rather than the source, so the comparison covers the
        // very file that is handed over.
        if (!readBackExportFile(m_strExportFolder + QLatin1Char('/') + strName, nSize, checksum, strCause)) {
            fail(tr("The file of material \"%1\" could not be read back from %2: %3.")
                     .arg(pInfo->getNameIncludeSuffixQString(), m_strTarget, strCause));
            return false;
        }
        const QString strDifference = differenceFromStated(nSize, checksum, stated->second);
        if (!strDifference.isEmpty()) {
            KEEL_LOG_ERROR("Export: material %d was exported unlike its document: %s", nMaterialId,
                           qUtf8Printable(strDifference));
            fail(tr("The file of material \"%1\" changed while it was exported.")
                     .arg(pInfo->getNameIncludeSuffixQString()));
            return false;
        }
        // Only now is the size binding, and verifyExport() compares the file with it once more at
        // the end.
        m_mapNamed[strName] = static_cast<qint64>(stated->second.fileSize);
        m_setCopied.insert(nMaterialId);
    }
    if (!m_bMeasuring)
        reportProgress();
    KEEL_LOG_DEBUG("add Material file, Material id = %d", nMaterialId);
    return true;
}

void CExportScheduleThread::reportProgress()
{
    ExportScheduleState state;
    state.nState = 2;
    // With 2 of 4 materials done this gives 2 * 90 / 4 + 10 = 55, and with all 4 done 100.
    // Fractions are cut off: 1 of 7 gives 12 + 10 = 22. A total of 0 is answered with 100, which
    // also avoids dividing by zero.
    state.nProgress = m_nMaterialTotal < 1 ? 100 : m_nMaterialsDone * 90 / m_nMaterialTotal + 10;
    emit signalStateUpdate(state);
}

} // namespace Dispatchly
