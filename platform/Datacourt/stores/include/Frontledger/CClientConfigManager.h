#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QList>
#include <QMap>
#include <QString>
#include <mutex>

namespace Frontledger {

// The client settings, kept in "Setup.xml" in the program folder:
//
//   <Setup>
//     <ShowScreenSizeTip>1</ShowScreenSizeTip>
//     <FileServerPort>7661</FileServerPort>
//     <VersionType>0</VersionType>
//     <Languages>0,1,6,7,16,17,19</Languages>
//     <ClientConfig><Item key="0" value="1"/></ClientConfig>
//   </Setup>
//
// Every element is optional; a missing or unreadable file, or an invalid
// value, gives the default. One per process (Keel::CSingleton); any thread.
class DATACOURT_EXPORT CClientConfigManager
{
public:
    enum ConfigKey : int
    {
        KeyLanguage = 0
    };
    static constexpr int kDefaultFileServerPort = 7661;

    CClientConfigManager();
    ~CClientConfigManager();

    // Reads the settings; false when the file is missing or unreadable (the
    // defaults are then in force). Later saves go to this path.
    bool LoadConfigXml(const QString& strPath);

    bool IsShowScreenSizeTip() const;
    // The keyed settings as texts; key 0 is the language number.
    QMap<int, QString> GetClientConfig() const;
    // The language number of key 0; 0 when missing.
    int GetClientLanguage() const;
    // The offered language numbers in menu order.
    QList<int> GetClientLanguages() const;
    int getFileServerPort() const;
    // 0 or 1.
    int GetVersionType() const;

    // Stores one keyed setting in the file (created when missing; an
    // unreadable one is kept beside it as "Setup.xml.bad").
    bool SaveConfigXml(int nKey, const QString& strValue);

private:
    void resetDefaults();

    mutable std::mutex m_mutex;
    QString m_strPath;
    bool m_bShowScreenSizeTip = true;
    int m_nFileServerPort = kDefaultFileServerPort;
    int m_nVersionType = 0;
    QList<int> m_languages;
    QMap<int, QString> m_config;
};

} // namespace Frontledger
