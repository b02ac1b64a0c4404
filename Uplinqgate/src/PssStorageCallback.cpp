/*
 * Stores one upload in a fixed order: arguments, file name, path length, folder, file, and only
 * then the path for the caller. Each step that fails answers 0 and leaves szPathOut unwritten.
 * Calls share no variables, only the folder on disk, so several can run at once.
 */
#include "PssStorageCallback.h"
#include "GateSupport.h"

#include <Keel/CLog.h>

#include <QDebug>
#include <QDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uplinqgate {

namespace {

constexpr size_t kMaxNameBytes = 255;

// Writes every byte to a new or truncated file; never follows a link at the path.
bool writeFile(const QByteArray& path, const char* pData, uint32_t nLength)
{
    // O_TRUNC lets a later upload of the same name replace the earlier one. With O_NOFOLLOW the
    // open fails if the last part of the path is a symbolic link.
    const int nFd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (nFd < 0) {
        KEEL_LOG_ERROR("Cannot open the uploaded file %s: %s.", path.constData(), std::strerror(errno));
        return false;
    }
    uint32_t nDone = 0;
    // write may take fewer bytes than asked, so each round continues at nDone. An interrupted call
    // is repeated; another error or a zero result ends the loop, and the count below shows the
    // shortfall.
    while (nDone < nLength) {
        const ssize_t nWritten = ::write(nFd, pData + nDone, nLength - nDone);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            break;
        nDone += static_cast<uint32_t>(nWritten);
    }
    // close can report a write error that came late, so it counts as a failure too, and the
    // incomplete file is removed.
    const bool bClosed = ::close(nFd) == 0;
    if (nDone != nLength || !bClosed) {
        KEEL_LOG_ERROR("Writing the uploaded file %s failed (%u of %u bytes).", path.constData(), nDone, nLength);
        ::unlink(path.constData());
        return false;
    }
    return true;
}

} // namespace

bool isPlainFileName(const char* szName)
{
    if (!szName)
        return false;
    // Looks at 256 bytes at most: a longer name gives 256 and is refused before strcmp needs its
    // terminator.
    const size_t nLength = ::strnlen(szName, kMaxNameBytes + 1);
    if (nLength == 0 || nLength > kMaxNameBytes || !std::strcmp(szName, ".") || !std::strcmp(szName, ".."))
        return false;
    for (size_t i = 0; i < nLength; ++i) {
        // Unsigned, because a UTF-8 byte such as 0xC3 would be negative in a signed char and fall
        // below 0x20.
        const unsigned char ch = static_cast<unsigned char>(szName[i]);
        if (ch < 0x20 || ch == 0x7f || ch == '/' || ch == '\\' || ch == ':')
            return false;
    }
    return true;
}

int pssStorageCallback(int32_t, const char* szFileName, const void* pData, uint32_t dwDataLength, char* szPathOut,
                       void* pUser)
{
    // QDebug quotes and escapes the name, so a device-supplied name cannot forge log lines.
    QString strShownName;
    QDebug(&strShownName) << QString::fromUtf8(szFileName ? szFileName : "");
    KEEL_LOG_DEBUG("pssStorageCallback: %s dwFileLen:%u", qPrintable(strShownName), dwDataLength);
    if (!szFileName || !pData || dwDataLength == 0 || !szPathOut || !pUser)
        return 0;
    if (!isPlainFileName(szFileName)) {
        KEEL_LOG_ERROR("Refused an upload whose name is not a plain file name.");
        return 0;
    }
    const QString strFolder = storageFolder();
    const QByteArray path = (strFolder + QStringLiteral("//") + QString::fromUtf8(szFileName)).toUtf8();
    // At most 259 bytes pass, so the copy below writes at most 260 with the terminator; szPathOut
    // must have that room.
    if (path.size() > kMaxStoredPath) {
        KEEL_LOG_ERROR("Refused an upload: its path would be longer than %d bytes.", kMaxStoredPath);
        return 0;
    }
    // Another upload may create the folder at the same moment. Files from
    // terminals are for the program's user alone (folder 0700, files 0600).
    if (::mkdir(strFolder.toUtf8().constData(), 0700) != 0 && errno != EEXIST) {
        KEEL_LOG_ERROR("Cannot create the folder %s.", strFolder.toUtf8().constData());
        return 0;
    }
    if (!writeFile(path, static_cast<const char*>(pData), dwDataLength))
        return 0;
    std::memcpy(szPathOut, path.constData(), static_cast<size_t>(path.size()) + 1);
    return 1;
}

} // namespace uplinqgate
