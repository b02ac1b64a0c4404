#include "CGateSettings.h"
#include "GateSupport.h"

#include <Keel/CLog.h>

#include <QFile>
#include <QRandomGenerator>
#include <QSettings>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <map>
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
// Passwords drawn for files that could not be written, so that every reader
// in this process gets the same one.
std::map<QString, std::string> g_mapUnsaved;

// Makes the settings file of a new installation with the user "admin" and a
// drawn password. The file is written in full, readable by its owner only,
// under a temporary name and then linked into place, so that it never exists
// without its password and of several processes starting at once one wins.
void createSettingsFile(const QString& strPath)
{
    QByteArray tempName = QFile::encodeName(strPath) + ".XXXXXX";
    const int nFd = ::mkostemp(tempName.data(), O_CLOEXEC); // mode 0600
    const QByteArray path = strPath.toUtf8();
    if (nFd < 0) {
        KEEL_LOG_ERROR("Cannot create the settings file %s.", path.constData());
        return;
    }
    QByteArray content = QByteArray("[Storage]\nKmsUser=") + CGateSettings::kDefaultKmsUser +
        "\nKmsPassword=" + CGateSettings::drawPassword().toLatin1() + "\n";
    const bool bWritten =
        ::write(nFd, content.constData(), size_t(content.size())) == content.size() && ::fsync(nFd) == 0;
    explicit_bzero(content.data(), size_t(content.size()));
    ::close(nFd);
    if (bWritten && ::link(tempName.constData(), QFile::encodeName(strPath).constData()) == 0)
        KEEL_LOG_INFO("A new storage password was drawn and stored in %s.", path.constData());
    else if (errno != EEXIST)
        KEEL_LOG_ERROR("Cannot create the settings file %s.", path.constData());
    ::unlink(tempName.constData());
}

std::string valueOr(const QSettings& settings, const char* szKey, const char* szDefault)
{
    const QString strValue = settings.value(QLatin1String(szKey)).toString();
    return strValue.isEmpty() ? std::string(szDefault) : strValue.toStdString();
}

} // namespace

QString CGateSettings::drawPassword()
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString strPassword;
    for (int i = 0; i < kDrawnPasswordLength; ++i)
        strPassword += QLatin1Char(kAlphabet[QRandomGenerator::system()->bounded(int(sizeof(kAlphabet) - 1))]);
    return strPassword;
}

QString CGateSettings::filePath()
{
    return programFolder() + QStringLiteral("UplinqGate.ini");
}

SKmsAccount CGateSettings::kmsAccount()
{
    return kmsAccount(filePath());
}

SKmsAccount CGateSettings::kmsAccount(const QString& strPath)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const QByteArray path = strPath.toUtf8();
    if (!QFile::exists(strPath))
        createSettingsFile(strPath);
    if (QFile::exists(strPath) && (QFile::permissions(strPath) & kOthers) &&
        !QFile::setPermissions(strPath, kOwnerOnly))
        KEEL_LOG_ERROR("Cannot restrict the permissions of %s.", path.constData());
    QSettings settings(strPath, QSettings::IniFormat);
    SKmsAccount account{valueOr(settings, kUserKey, kDefaultKmsUser), valueOr(settings, kPasswordKey, "")};
    if (account.strPassword.empty() && g_mapUnsaved.count(strPath))
        account.strPassword = g_mapUnsaved[strPath];
    if (account.strPassword.empty()) {
        // A new installation gets a password of its own, never a well-known one.
        const QString strDrawn = drawPassword();
        account.strPassword = strDrawn.toStdString();
        settings.setValue(QLatin1String(kUserKey), QString::fromStdString(account.strUser));
        settings.setValue(QLatin1String(kPasswordKey), strDrawn);
        settings.sync();
        if (settings.status() == QSettings::NoError)
            KEEL_LOG_INFO("A new storage password was drawn and stored in %s.", path.constData());
        else {
            g_mapUnsaved[strPath] = account.strPassword;
            KEEL_LOG_ERROR("Cannot store the drawn storage password in %s; it holds until the program ends.",
                           path.constData());
        }
    }
    return account;
}

} // namespace uplinqgate
