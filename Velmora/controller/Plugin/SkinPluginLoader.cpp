/*
 * Finds the Qt plug-in in a folder that answers a skin key. File name and metadata are checked
 * first, so a library that names no skin interface is skipped without being loaded.
 */
#include "SkinPluginLoader.h"

#include "PluginFileCheck.h"

#include <ovixhub/ISkinPlugin.h>

#include <QDir>
#include <QLibrary>
#include <QPluginLoader>

namespace Velmora {

namespace {

QFactoryInterface* factoryOf(QPluginLoader& loader)
{
    QObject* instance = loader.instance();
    if (!instance)
        return nullptr;
    return qobject_cast<QFactoryInterface*>(instance);
}

} // namespace

QFactoryInterface* LoadSkinPlugin(const QString& key, const QString& folder)
{
    if (key.isNull())
        return nullptr;
    const QStringList entries = QDir(folder).entryList(QDir::Files, QDir::NoSort);
    for (const QString& entry : entries) {
        if (!IsPlainFileName(entry) || !QLibrary::isLibrary(entry))
            continue;
        QPluginLoader loader(QDir::cleanPath(folder + QLatin1Char('/') + entry));
        if (!MetaDataNamesInterface(loader, ISkinPlugin_iid))
            continue;
        // A library loaded before this call, say by an earlier match, is left loaded, since a
        // factory handed out then lives in it.
        const bool wasLoaded = loader.isLoaded();
        if (!wasLoaded && !loader.load())
            continue;
        QFactoryInterface* factory = factoryOf(loader);
        const QStringList keys = factory ? factory->keys() : QStringList();
        // Destroying the local loader does not unload the library, so the factory outlives it.
        if (keys.contains(key))
            return factory;
        if (!wasLoaded && !keys.contains(QLatin1String(kVelmoskinKey)))
            loader.unload();
    }
    return nullptr;
}

} // namespace Velmora
