#include "CPluginManager.h"

#include "PluginFileCheck.h"
#include "PluginXml.h"
#include "controller/Client/CPublicClientController.h"
#include <Keel/CLog.h>

#include <ovixhub/IClientAppPluginAPI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitText.h>

#include <QPluginLoader>

namespace Velmora {

namespace {

// Loads one plug-in file of the program folder whose metadata names iid and
// returns its root object, or null after logging "Failed to load library".
QObject* loadPluginInstance(const std::string& fileName, const char* iid, QPluginLoader& loader)
{
    const QString name = QString::fromStdString(fileName);
    if (!IsPlainFileName(name)) {
        KEEL_LOG_FATAL("Failed to load library,  %s", fileName.c_str());
        return nullptr;
    }
    loader.setFileName(Loomkit::GetTargetPath() + name);
    if (!MetaDataNamesInterface(loader, iid)) {
        KEEL_LOG_FATAL("Failed to load library,  %s", fileName.c_str());
        return nullptr;
    }
    QObject* instance = loader.instance();
    if (!instance)
        KEEL_LOG_FATAL("Failed to load library,  %s", fileName.c_str());
    return instance;
}

// Loads one plug-in file, takes its interface Api and initialises it; null
// after logging why (szCastFailure when the object lacks the interface).
// A plug-in that fails is unloaded again.
template<class Api>
Api* startPlugin(const std::string& fileName, const char* iid, const char* szCastFailure)
{
    QPluginLoader loader;
    QObject* instance = loadPluginInstance(fileName, iid, loader);
    if (!instance)
        return nullptr;
    auto* plugin = qobject_cast<Api*>(instance);
    if (!plugin) {
        loader.unload();
        KEEL_LOG_FATAL("%s, %s", szCastFailure, fileName.c_str());
        return nullptr;
    }
    if (!plugin->init()) {
        loader.unload();
        KEEL_LOG_FATAL("Failed to initialize plugin, %s", fileName.c_str());
        return nullptr;
    }
    return plugin;
}

template<typename Plugins, typename Plugin>
Plugin* findByName(const Plugins& plugins, const std::string& name)
{
    for (Plugin* plugin : plugins) {
        if (plugin->pluginName() == name)
            return plugin;
    }
    return nullptr;
}

QString& pluginListPath()
{
    static QString s_strPath;
    return s_strPath;
}

} // namespace

CPluginManager::CPluginManager() = default;
CPluginManager::~CPluginManager() = default;

void CPluginManager::setPluginListPath(const QString& strPath)
{
    pluginListPath() = strPath;
}

void CPluginManager::Init()
{
    const QString strList =
        pluginListPath().isEmpty() ? Loomkit::GetTargetPath() + QStringLiteral("Plugin.xml") : pluginListPath();
    const QByteArray path = Loomkit::ConvertFromUnicode(strList);
    const SPluginFileLists lists = ReadPluginXml(path.toStdString(), CPublicClientController::edition());
    KEEL_LOG_INFO("The plug-in list names %zu manager and %zu application plug-ins.", lists.managerFiles.size(),
                  lists.appFiles.size());
    LoadManagerPlugins(lists.managerFiles);
    LoadAppPlugins(lists.appFiles);
}

void CPluginManager::UnInit()
{
    for (ovixhub::IClientAppPluginAPI* plugin : m_vecAppPlugins) {
        plugin->destroyAppUI();
        plugin->uninit();
    }
    m_vecAppPlugins.clear();
    for (ovixhub::IClientManagerPluginAPI* plugin : m_vecManagerPlugins) {
        plugin->destroyManagerUI();
        plugin->uninit();
    }
    m_vecManagerPlugins.clear();
}

void CPluginManager::LoadManagerPlugins(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        auto* plugin = startPlugin<ovixhub::IClientManagerPluginAPI>(file, IClientManagerPluginAPI_iid,
                                                                     "Failed to cast to IClientManagerPluginAPI");
        if (!plugin)
            continue;
        m_vecManagerPlugins.push_back(plugin);
        plugin->createManagerUI();
    }
}

void CPluginManager::LoadAppPlugins(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        KEEL_LOG_INFO("Start load plugin [%s].", file.c_str());
        // The operators' log has always said "initialize" for a failed cast
        // here; the text stays so that existing log searches keep working.
        auto* plugin =
            startPlugin<ovixhub::IClientAppPluginAPI>(file, IClientAppPluginAPI_iid, "Failed to initialize plugin");
        if (!plugin)
            continue;
        plugin->createAppUI();
        m_vecAppPlugins.push_back(plugin);
    }
}

ovixhub::IClientAppPluginAPI* CPluginManager::findAppPlugin(const std::string& name) const
{
    return findByName<decltype(m_vecAppPlugins), ovixhub::IClientAppPluginAPI>(m_vecAppPlugins, name);
}

ovixhub::IClientManagerPluginAPI* CPluginManager::findManagerPlugin(const std::string& name) const
{
    return findByName<decltype(m_vecManagerPlugins), ovixhub::IClientManagerPluginAPI>(m_vecManagerPlugins, name);
}

void CPluginManager::getManagerPlugins(std::vector<ovixhub::IClientManagerPluginAPI*>& plugins) const
{
    plugins = m_vecManagerPlugins;
}

} // namespace Velmora
