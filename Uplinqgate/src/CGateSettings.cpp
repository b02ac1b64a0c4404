#include "CGateSettings.h"
#include "GateSupport.h"

#include <Keel/CLog.h>

#include <QFile>
#include <QSettings>

#include <fcntl.h>
#include <mutex>
#include <unistd.h>

namespace uplinqgate {

namespace {

const char* const kUserKey = "Storage/KmsUser";
const char* const kPasswordKey = "Storage/KmsPassword";
const QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;
const QFile::Permissions kOthers =
    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

std::mutex g_mutex;

// Creates an empty file readable by the owner only, so that the password is
// never in a file anyone else can read, not even for a moment.
bool createPrivateFile(const QString& strPath)
{
    const int nFd = ::open(QFile::encodeName(strPath).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (nFd < 0)
        return false;
    ::close(nFd);
    return true;
}

std::string valueOr(const QSettings& settings, const char* szKey, const char* szDefault)
{
    const QString strValue = settings.value(QLatin1String(szKey)).toString();
    return strValue.isEmpty() ? std::string(szDefault) : strValue.toStdString();
}

} // namespace

QString CGateSettings::filePath()
{
    return programFolder() + QStringLiteral("UplinqGate.ini");
}

SKmsAccount CGateSettings::kmsAccount()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const QString strPath = filePath();
    if (!QFile::exists(strPath)) {
        if (createPrivateFile(strPath)) {
            QSettings settings(strPath, QSettings::IniFormat);
            settings.setValue(QLatin1String(kUserKey), QLatin1String(kDefaultKmsUser));
            settings.setValue(QLatin1String(kPasswordKey), QLatin1String(kDefaultKmsPassword));
            settings.sync();
        } else {
            KEEL_LOG_ERROR("Cannot create the settings file %s; the defaults apply.", strPath.toUtf8().constData());
        }
    }
    if (QFile::exists(strPath) && (QFile::permissions(strPath) & kOthers) &&
        !QFile::setPermissions(strPath, kOwnerOnly))
        KEEL_LOG_ERROR("Cannot restrict the permissions of %s.", strPath.toUtf8().constData());
    const QSettings settings(strPath, QSettings::IniFormat);
    return SKmsAccount{valueOr(settings, kUserKey, kDefaultKmsUser),
                       valueOr(settings, kPasswordKey, kDefaultKmsPassword)};
}

} // namespace uplinqgate
