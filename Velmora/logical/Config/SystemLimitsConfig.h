#pragma once
#include <Keel/CSingleton.h>

#include <QMap>
#include <QString>
#include <QVariant>

#include <map>
#include <mutex>

namespace Velmora {

// The client's system limits and branding values, read from Config.xml in
// the program folder when the process-wide instance is first used. Each
// known key maps to an id; a value is the Base64-decoded bytes of the
// element's text, absent when it decodes to nothing or to "0".
// Any thread: values are read and written under the store's mutex.
class SystemLimitsConfig : public Keel::CSingleton<SystemLimitsConfig>
{
    friend class Keel::CSingleton<SystemLimitsConfig>;

public:
    enum EKey
    {
        LOGO_CHNETU = 1,
        EYE = 2,
        ABOUT_ICON = 3,
        APP_NAME = 4,
        VERSION = 5,
        HELP_DOC = 6,
        MAX_USERS = 7,
        MAX_GROUPS = 8,
        MAX_GROUP_STREAMS = 9,
        MAX_STREAMS = 10,
        MAX_MEDIAS = 11,
        MAX_PCNVRS = 12,
        MAX_DECODES = 13,
        MAX_ENCODES = 14,
        MAX_MEMORY = 15,
    };

    // The stored value, or an invalid QVariant when the id holds nothing.
    QVariant value(int id) const;
    // Copies the stored value into out; false (out unchanged) when absent.
    bool getValue(QVariant& out, int id) const;
    void setValue(int id, const QVariant& value);
    // Fills the store from a Config.xml; false when the file cannot be read.
    bool load(const QString& path);

private:
    SystemLimitsConfig();
    ~SystemLimitsConfig();

    QMap<QString, int> m_mapKeys;
    mutable std::mutex m_mutex;
    std::map<int, QVariant> m_mapValues;
};

} // namespace Velmora
