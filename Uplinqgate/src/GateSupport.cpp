/*
 * Gives the gate's wrappers their folder paths, error reporting, record-field copies and port
 * announcements. The storage and log paths are plain concatenations onto programFolder, so they
 * depend on its trailing slash. The copy helpers refuse a text that does not fit instead of
 * cutting it, and leave the field untouched when they do.
 */
#include "GateSupport.h"

#include <Datacourt/CPortConfigManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Keel/Error.h>
#include <Keel/FileUtil.h>

#include <QDir>

#include <cstring>

namespace uplinqgate {

QString programFolder()
{
    return QString::fromStdString(Keel::FileUtil::GetCurExeDir());
}

QString storageFolder()
{
    return programFolder() + QStringLiteral("StorageFile");
}

void setSdkError(const char* szWhat, int nCode)
{
    Keel::Error::SetLastError(Keel::Error::ErrorCode(1, nCode));
    KEEL_LOG_ERROR("%s failed, error %d.", szWhat, nCode);
}

QByteArray sdkLogFolder(const char* szSub)
{
    const QString strFolder = programFolder() + QStringLiteral("log/") + QString::fromLatin1(szSub) + '/';
    if (!QDir().mkpath(strFolder))
        KEEL_LOG_ERROR("Cannot create the log folder %s.", strFolder.toUtf8().constData());
    return strFolder.toUtf8();
}

bool copyAddress(char* pField, const std::string& strAddress)
{
    // The terminator needs a byte too, so 127 characters fit and 128 do not. An embedded zero
    // would end the address early for a reader of the field.
    if (strAddress.size() >= kAddressField || strAddress.find('\0') != std::string::npos)
        return false;
    std::memcpy(pField, strAddress.c_str(), strAddress.size() + 1);
    return true;
}

bool copyText(char* pField, size_t nFieldSize, const std::string& strText)
{
    if (strText.size() >= nFieldSize)
        return false;
    std::memcpy(pField, strText.c_str(), strText.size() + 1);
    return true;
}

void announcePort(int nPort, bool bHeld)
{
    if (nPort > 0)
        Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->setPortHeldByClient(nPort, bHeld);
}

} // namespace uplinqgate
