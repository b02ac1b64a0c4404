/*
 * Holds the client's settings in memory, backed by an XML document whose root element is Setup.
 * Loading first puts the defaults in place and then overrides them with the values that pass their
 * checks, so a bad element costs only its own setting. Saving reads the document again, changes
 * one key and value pair and replaces the file, which keeps the elements this code does not know.
 * Both use the same bounded reader, and one mutex guards the fields and the remembered path, so a
 * load, a save and the getters never overlap on one object.
 */
#include "Frontledger/CClientConfigManager.h"

#include "Datacourt/CDatacourt.h"
#include "Datacourt/DatacourtError.h"

#include "DcLog.h"
#include "OwnerOnly.h"

#include <Keel/XmlGuard.h>

#include <QDomDocument>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace Frontledger {

namespace {

const QList<int> kDefaultLanguages = {0, 1, 6, 7, 16, 17, 19};

// Falls back to nDefault when the element is missing, is not a whole number or lies outside nMin
// to nMax, both ends included. With the range 1 to 65535, the text 70000 gives the default port,
// not a clamped 65535.
int intChild(const QDomElement& root, const char* szName, int nDefault, int nMin, int nMax)
{
    const QDomElement element = root.firstChildElement(QLatin1String(szName));
    bool bOk = false;
    const int nValue = element.text().trimmed().toInt(&bOk);
    return (!element.isNull() && bOk && nValue >= nMin && nValue <= nMax) ? nValue : nDefault;
}

// Reads the document, held to the XML limits; false when the file is
// missing or not our XML.
bool readDocument(const QString& strPath, QDomDocument& document, QString& strError)
{
    Datacourt::OwnerOnly::narrow(strPath);
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        strError = file.errorString();
        return false;
    }
    // At most one byte past the limit: enough for the limits to refuse it.
    const QByteArray baText = file.read(std::min<qint64>(file.size(), Keel::XmlGuard::kMaxDocumentBytes) + 1);
    // The limits are applied to the raw bytes before QDomDocument sees them, because the DOM
    // builds the whole tree in memory.
    const Keel::XmlGuard::EXmlRefusal eRefusal =
        Keel::XmlGuard::GuardXml(baText.toStdString(), "client settings", Keel::XmlGuard::kMaxDocumentBytes);
    if (eRefusal != Keel::XmlGuard::XmlAccepted) {
        strError = QString::fromUtf8(Keel::XmlGuard::RefusalText(eRefusal));
        return false;
    }
    int nLine = 0;
    if (!document.setContent(baText, &strError, &nLine)) {
        strError = QStringLiteral("%1 (line %2)").arg(strError).arg(nLine);
        return false;
    }
    if (document.documentElement().tagName() != QLatin1String("Setup")) {
        strError = QStringLiteral("root element is not <Setup>");
        return false;
    }
    return true;
}

} // namespace

CClientConfigManager::CClientConfigManager()
{
    resetDefaults();
}

CClientConfigManager::~CClientConfigManager() = default;

// Takes no lock: the constructor runs before another thread can use the object, and LoadConfigXml
// already holds the mutex, which is not recursive.
void CClientConfigManager::resetDefaults()
{
    m_bShowScreenSizeTip = true;
    m_nFileServerPort = kDefaultFileServerPort;
    m_nVersionType = 0;
    m_languages = kDefaultLanguages;
    m_config.clear();
}

bool CClientConfigManager::LoadConfigXml(const QString& strPath)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Remembered even if the read fails, so that a later SaveConfigXml writes to the path that was
    // asked for.
    m_strPath = strPath;
    resetDefaults();
    QDomDocument document;
    QString strError;
    if (strPath.isEmpty() || !readDocument(strPath, document, strError)) {
        Datacourt::logInfo(
            QStringLiteral("client settings: defaults in force, %1 not read: %2").arg(strPath, strError));
        return false;
    }
    const QDomElement root = document.documentElement();
    m_bShowScreenSizeTip = intChild(root, "ShowScreenSizeTip", 1, 0, 1) != 0;
    m_nFileServerPort = intChild(root, "FileServerPort", kDefaultFileServerPort, 1, 65535);
    m_nVersionType = intChild(root, "VersionType", 0, 0, 1);
    const QDomElement languages = root.firstChildElement(QStringLiteral("Languages"));
    if (!languages.isNull()) {
        QList<int> list;
        // Parts that are not numbers, are negative or repeat are dropped and the order is kept:
        // "7, 1,x,-2,7" gives 7 and 1. If nothing is left, the default list stays.
        for (const QString& strPart : languages.text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool bOk = false;
            const int nLanguage = strPart.trimmed().toInt(&bOk);
            if (bOk && nLanguage >= 0 && !list.contains(nLanguage))
                list << nLanguage;
        }
        if (!list.isEmpty())
            m_languages = list;
    }
    const QDomElement config = root.firstChildElement(QStringLiteral("ClientConfig"));
    for (QDomElement item = config.firstChildElement(QStringLiteral("Item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("Item"))) {
        bool bOk = false;
        const int nKey = item.attribute(QStringLiteral("key")).toInt(&bOk);
        // insert() replaces, so of two items with the same key the later one counts.
        if (bOk)
            m_config.insert(nKey, item.attribute(QStringLiteral("value")));
    }
    return true;
}

bool CClientConfigManager::IsShowScreenSizeTip() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bShowScreenSizeTip;
}

// Returns a copy, so the caller can walk the map after the lock is gone.
QMap<int, QString> CClientConfigManager::GetClientConfig() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config;
}

// An absent key or a value that is not a number gives 0, as toInt() does for such a string.
int CClientConfigManager::GetClientLanguage() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_config.value(KeyLanguage).toInt();
}

QList<int> CClientConfigManager::GetClientLanguages() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_languages;
}

int CClientConfigManager::getFileServerPort() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nFileServerPort;
}

int CClientConfigManager::GetVersionType() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nVersionType;
}

// m_config changes only after the file is committed, so a failed save leaves the values in memory
// as they were.
bool CClientConfigManager::SaveConfigXml(int nKey, const QString& strValue)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const QString strPath =
        m_strPath.isEmpty() ? Datacourt::CDatacourt::programFolder() + QStringLiteral("Setup.xml") : m_strPath;
    QDomDocument document;
    QString strError;
    if (!readDocument(strPath, document, strError)) {
        // A missing file is no error and leads straight to a new document; only one that exists
        // but cannot be read is set aside, for example Setup.xml as Setup.xml.bad.
        if (QFile::exists(strPath)) {
            // Keep the unreadable file for the operator instead of overwriting it.
            const QString strBad = strPath + QStringLiteral(".bad");
            // QFile::rename() does not overwrite, so an older .bad file has to go first.
            QFile::remove(strBad);
            if (!QFile::rename(strPath, strBad))
                return Datacourt::failWith(
                    Datacourt::ErrSettingsWrite,
                    QStringLiteral("client settings: cannot set aside unreadable %1").arg(strPath));
            Datacourt::logError(QStringLiteral("client settings: unreadable %1 kept as %2").arg(strPath, strBad));
        }
        document = QDomDocument();
        document.appendChild(document.createProcessingInstruction(
            QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
        document.appendChild(document.createElement(QStringLiteral("Setup")));
    }
    QDomElement root = document.documentElement();
    QDomElement config = root.firstChildElement(QStringLiteral("ClientConfig"));
    if (config.isNull())
        config = root.appendChild(document.createElement(QStringLiteral("ClientConfig"))).toElement();
    QDomElement item = config.firstChildElement(QStringLiteral("Item"));
    for (; !item.isNull(); item = item.nextSiblingElement(QStringLiteral("Item"))) {
        // A missing key attribute also converts to 0; hasAttribute() keeps such an item from
        // matching key 0.
        if (item.attribute(QStringLiteral("key")).toInt() == nKey && item.hasAttribute(QStringLiteral("key")))
            break;
    }
    if (item.isNull()) {
        item = config.appendChild(document.createElement(QStringLiteral("Item"))).toElement();
        item.setAttribute(QStringLiteral("key"), nKey);
    }
    item.setAttribute(QStringLiteral("value"), strValue);

    // QSaveFile writes to a temporary file and commit() puts it in the target's place, so a
    // failure midway leaves the old file intact. The owner-only mode is set before any content is
    // written.
    QSaveFile file(strPath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(document.toByteArray(2)) < 0 || !file.commit())
        return Datacourt::failWith(
            Datacourt::ErrSettingsWrite,
            QStringLiteral("client settings: cannot write %1: %2").arg(strPath, file.errorString()));
    // Matters when no path was set before: later saves then keep to the file just written.
    m_strPath = strPath;
    m_config.insert(nKey, strValue);
    return true;
}

} // namespace Frontledger
