/*
 * Vets a plug-in by its file name and its embedded metadata, so that a caller can refuse it before
 * loading its code.
 */
#include "PluginFileCheck.h"

#include <ovixhub/PluginMetaData.h>

#include <QJsonObject>
#include <QPluginLoader>

namespace Velmora {

bool IsPlainFileName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        // The backslash is refused on every platform, even where it is an ordinary character.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString MetaDataInterface(const QPluginLoader& loader)
{
    const QJsonObject all = loader.metaData();
    if (all.isEmpty())
        return QString();
    const QJsonObject metaData = all.value(QStringLiteral("MetaData")).toObject();
    // The default is empty but not null, which keeps a missing key distinct from missing metadata.
    return metaData.value(QLatin1String(ovixhub::kPluginInterfaceKey)).toString(QLatin1String(""));
}

bool MetaDataNamesInterface(const QPluginLoader& loader, const char* iid)
{
    return MetaDataInterface(loader) == QLatin1String(iid);
}

} // namespace Velmora
