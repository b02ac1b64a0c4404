/*
 * Fills a store of byte values by id from an XML file. The constructor sets up the name table and
 * loads the program folder's file; later loads add to the store or overwrite it. The name table
 * does not change after construction, so only the values need the mutex.
 */
#include "SystemLimitsConfig.h"

#include <Loomkit/CGenericDS.h>
#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitText.h>

namespace Velmora {

SystemLimitsConfig::SystemLimitsConfig()
    : m_mapKeys{{"logochnetu", LOGO_CHNETU},
                {"eye", EYE},
                {"abouticon", ABOUT_ICON},
                {"appname", APP_NAME},
                {"version", VERSION},
                {"helpdoc", HELP_DOC},
                {"maxusers", MAX_USERS},
                {"maxgroups", MAX_GROUPS},
                {"maxgroupstreams", MAX_GROUP_STREAMS},
                {"maxstreams", MAX_STREAMS},
                {"maxmedias", MAX_MEDIAS},
                {"maxpcnvrs", MAX_PCNVRS},
                {"maxdecodes", MAX_DECODES},
                {"maxencodes", MAX_ENCODES},
                {"maxmemry", MAX_MEMORY}}
{
    // The result is ignored: without a readable file the store starts empty and lookups find
    // nothing.
    load(Loomkit::GetTargetPathFile(QStringLiteral("Config.xml")));
}

SystemLimitsConfig::~SystemLimitsConfig() = default;

QVariant SystemLimitsConfig::value(int id) const
{
    QVariant result;
    getValue(result, id);
    return result;
}

bool SystemLimitsConfig::getValue(QVariant& out, int id) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapValues.find(id);
    if (it == m_mapValues.end())
        return false;
    out = it->second;
    return true;
}

void SystemLimitsConfig::setValue(int id, const QVariant& value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_mapValues[id] = value;
}

bool SystemLimitsConfig::load(const QString& path)
{
    Loomkit::CGenericDS document;
    if (!document.LoadXML(path))
        return false;
    // The lock is taken for each value inside setValue; holding it around this loop would
    // deadlock, as the mutex is not recursive.
    for (int i = 0; i < document.GetChildrenCount(); ++i) {
        const Loomkit::CGenericDS* child = document.GetChild(i);
        QString text;
        if (!child || child->GetName().isEmpty() || !child->GetValue(text))
            continue;
        const auto key = m_mapKeys.constFind(child->GetName());
        if (key == m_mapKeys.constEnd())
            continue;
        const QByteArray bytes = QByteArray::fromBase64(Loomkit::ConvertFromUnicode(text));
        // "MjA0OA==" is stored as "2048", while "MA==" decodes to "0" and is skipped. A skipped
        // element leaves an earlier value of its key in place.
        if (!bytes.isEmpty() && bytes != "0")
            setValue(key.value(), bytes);
    }
    return true;
}

} // namespace Velmora
