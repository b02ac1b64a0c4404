#include "ExportFiles.h"

#include <Keel/CLog.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstdio>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Dispatchly {

namespace {

std::atomic<ExportWriteFunction> g_pWrite{&::write};
std::atomic<ExportRemoveFunction> g_pRemove{&::remove};

// The first entry a removal left, with the system's error.
struct SStayed
{
    QString strPath;
    int nError = 0;
};

bool removePath(const QString& strPath, SStayed& stayed)
{
    const QByteArray path = QFile::encodeName(strPath);
    if (g_pRemove.load()(path.constData()) == 0)
        return true;
    const int nError = errno;
    if (stayed.strPath.isEmpty())
        stayed = {strPath, nError};
    return false;
}

// Removes one entry without following links: a link or file is unlinked,
// a real folder emptied first and then removed.
bool removeEntry(const QFileInfo& entry, SStayed& stayed);

// Removes every entry of the folder, going on past one that stays.
bool emptyFolder(const QString& strFolder, SStayed& stayed)
{
    bool bOk = true;
    const QFileInfoList entries =
        QDir(strFolder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        bOk = removeEntry(entry, stayed) && bOk;
    return bOk;
}

bool removeEntry(const QFileInfo& entry, SStayed& stayed)
{
    const QString strPath = entry.absoluteFilePath();
    if (entry.isSymLink() || !entry.isDir())
        return removePath(strPath, stayed);
    const bool bEmptied = emptyFolder(strPath, stayed);
    return removePath(strPath, stayed) && bEmptied;
}

// Logs what stayed (szWhat: "removed" or "emptied"), with why, and says it
// in pCause; false.
bool reportStayed(const SStayed& stayed, QString* pCause, const char* szWhat = "removed")
{
    const QString strError = qt_error_string(stayed.nError);
    KEEL_LOG_ERROR("Export: \"%s\" cannot be %s: %s", qUtf8Printable(stayed.strPath), szWhat, qUtf8Printable(strError));
    if (pCause)
        *pCause = QStringLiteral("%1: %2").arg(stayed.strPath, strError);
    return false;
}

// A new file in place of any file of that name; -1 with the system's error.
int createTarget(const QByteArray& target, QString& strCause)
{
    if (::unlink(target.constData()) != 0 && errno != ENOENT) {
        strCause = qt_error_string(errno);
        return -1;
    }
    const int nFd = ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (nFd < 0)
        strCause = qt_error_string(errno);
    return nFd;
}

bool writeAll(int nFd, const char* pData, size_t nBytes, QString& strCause)
{
    const ExportWriteFunction pWrite = g_pWrite.load();
    while (nBytes > 0) {
        const ssize_t nWritten = pWrite(nFd, pData, nBytes);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0) {
            // A write that takes nothing without an error makes no progress either.
            strCause = qt_error_string(nWritten < 0 ? errno : EIO);
            return false;
        }
        pData += nWritten;
        nBytes -= static_cast<size_t>(nWritten);
    }
    return true;
}

// Flushes the file to the drive and closes it: a drive may tell of a full
// disk or a failure only here.
bool finishTarget(int nFd, QString& strCause)
{
    bool bOk = ::fsync(nFd) == 0;
    if (!bOk)
        strCause = qt_error_string(errno);
    if (::close(nFd) != 0 && bOk) {
        strCause = qt_error_string(errno);
        bOk = false;
    }
    return bOk;
}

// 0 when the folder was made or is there, else the system's error.
int makeOneFolder(const QString& strFolder)
{
    const QByteArray folder = QFile::encodeName(strFolder);
    struct stat info;
    if (::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode))
        return 0;
    if (::mkdir(folder.constData(), 0777) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    // Made meanwhile by another, or something else has its name.
    return ::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
}

// Writes the target with fill (false with the cause when it fails); a
// target that is not whole is removed. The callers log.
template<class Fill>
bool writeTarget(const QString& strTarget, QString& strCause, Fill fill)
{
    QString strFailed;
    int nError = 0;
    if (!makeExportFolder(QFileInfo(strTarget).path(), strFailed, nError)) {
        strCause = QStringLiteral("the folder %1 cannot be made: %2").arg(strFailed, qt_error_string(nError));
        return false;
    }
    const QByteArray target = QFile::encodeName(strTarget);
    const int nFd = createTarget(target, strCause);
    if (nFd < 0)
        return false;
    bool bOk = fill(nFd, strCause);
    QString strFinish;
    if (!finishTarget(nFd, strFinish) && bOk) {
        strCause = strFinish;
        bOk = false;
    }
    if (!bOk)
        ::unlink(target.constData());
    return bOk;
}

} // namespace

void setExportWriteFunction(ExportWriteFunction pWrite)
{
    g_pWrite.store(pWrite ? pWrite : &::write);
}

void setExportRemoveFunction(ExportRemoveFunction pRemove)
{
    g_pRemove.store(pRemove ? pRemove : &::remove);
}

bool writeExportFile(const std::string& strText, const QString& strFolder, const QString& strName, QString* pCause)
{
    const QString strTarget = strFolder + QStringLiteral("//") + strName;
    QString strCause;
    const bool bOk = writeTarget(strTarget, strCause, [&](int nFd, QString& strError) {
        return writeAll(nFd, strText.c_str(), std::strlen(strText.c_str()), strError);
    });
    if (!bOk)
        KEEL_LOG_ERROR("Export: \"%s\" cannot be written: %s", qUtf8Printable(strTarget), qUtf8Printable(strCause));
    if (pCause)
        *pCause = strCause;
    return bOk;
}

bool copyExportFile(const QString& strSource, const QString& strFolder, const QString& strName, QString& strCause)
{
    const QString strTarget = strFolder + QStringLiteral("//") + strName;
    strCause.clear();
    QFile source(strSource);
    const bool bOk =
        source.open(QIODevice::ReadOnly) && writeTarget(strTarget, strCause, [&](int nFd, QString& strError) {
            char aBuffer[64 * 1024];
            for (;;) {
                const qint64 nRead = source.read(aBuffer, sizeof(aBuffer));
                if (nRead == 0)
                    return true;
                if (nRead < 0 || !writeAll(nFd, aBuffer, static_cast<size_t>(nRead), strError)) {
                    if (nRead < 0)
                        strError = source.errorString();
                    return false;
                }
            }
        });
    if (!bOk && strCause.isEmpty())
        strCause = source.errorString(); // the source could not be opened
    if (!bOk)
        KEEL_LOG_ERROR("Export: \"%s\" cannot be copied to \"%s\": %s", qUtf8Printable(strSource),
                       qUtf8Printable(strTarget), qUtf8Printable(strCause));
    return bOk;
}

bool readBackExportFile(const QString& strPath, qint64& nSize, QByteArray& checksum, QString& strCause)
{
    // Not blocking: a pipe put in the file's place reads as empty.
    const QByteArray path = QFile::encodeName(strPath);
    const int nFd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    int nError = nFd < 0 ? errno : 0;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    nSize = 0;
    char aBuffer[64 * 1024];
    while (nError == 0) {
        const ssize_t nRead = ::read(nFd, aBuffer, sizeof(aBuffer));
        if (nRead == 0)
            break;
        if (nRead > 0) {
            hash.addData(aBuffer, static_cast<int>(nRead));
            nSize += nRead;
        } else if (errno != EINTR) {
            nError = errno;
        }
    }
    if (nFd >= 0)
        ::close(nFd);
    if (nError != 0) {
        strCause = qt_error_string(nError);
        KEEL_LOG_ERROR("Export: \"%s\" cannot be read back: %s", qUtf8Printable(strPath), qUtf8Printable(strCause));
        return false;
    }
    checksum = hash.result().toHex();
    return true;
}

bool clearExportFolder(const QString& strFolder, QString* pCause)
{
    const QFileInfo folder(strFolder);
    if (folder.isSymLink()) {
        KEEL_LOG_ERROR("Export: \"%s\" is a symbolic link; refused to empty it", qUtf8Printable(strFolder));
        if (pCause)
            *pCause = QStringLiteral("%1 is a symbolic link").arg(strFolder);
        return false;
    }
    if (!folder.isDir())
        return reportStayed({strFolder, folder.exists() ? ENOTDIR : ENOENT}, pCause, "emptied");
    SStayed stayed;
    return emptyFolder(strFolder, stayed) || reportStayed(stayed, pCause);
}

bool removeExportFolder(const QString& strFolder, QString* pCause)
{
    const QFileInfo folder(strFolder);
    if (!folder.exists() && !folder.isSymLink())
        return true;
    SStayed stayed;
    if (folder.isSymLink() || !folder.isDir() ? removePath(strFolder, stayed)
                                              : emptyFolder(strFolder, stayed) && removePath(strFolder, stayed))
        return true;
    return reportStayed(stayed, pCause);
}

bool makeExportFolder(const QString& strFolder, QString& strFailed, int& nError)
{
    if (strFolder.isEmpty()) {
        strFailed.clear();
        nError = ENOENT;
        return false;
    }
    const QString strClean = QDir::cleanPath(strFolder);
    nError = makeOneFolder(strClean);
    // A parent is missing: made first, then the folder once more. The path
    // ends at the root (or the current folder), which is there.
    const QString strParent = QFileInfo(strClean).path();
    if (nError == ENOENT && strParent != strClean) {
        if (!makeExportFolder(strParent, strFailed, nError))
            return false;
        nError = makeOneFolder(strClean);
    }
    if (nError != 0)
        strFailed = strClean;
    return nError == 0;
}

} // namespace Dispatchly
