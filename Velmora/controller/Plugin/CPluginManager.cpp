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
        QPluginLoader loader;
        QObject* instance = loadPluginInstance(file, IClientManagerPluginAPI_iid, loader);
        if (!instance)
            continue;
        auto* plugin = qobject_cast<ovixhub::IClientManagerPluginAPI*>(instance);
        if (!plugin) {
            loader.unload();
            KEEL_LOG_FATAL("Failed to cast to IClientManagerPluginAPI, %s", file.c_str());
            continue;
        }
        if (!plugin->init()) {
            loader.unload();
            KEEL_LOG_FATAL("Failed to initialize plugin, %s", file.c_str());
            continue;
        }
        m_vecManagerPlugins.push_back(plugin);
        plugin->createManagerUI();
    }
}

void CPluginManager::LoadAppPlugins(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        KEEL_LOG_INFO("Start load plugin [%s].", file.c_str());
        QPluginLoader loader;
        QObject* instance = loadPluginInstance(file, IClientAppPluginAPI_iid, loader);
        if (!instance)
            continue;
        auto* plugin = qobject_cast<ovixhub::IClientAppPluginAPI*>(instance);
        if (!plugin) {
            loader.unload();
            // The operators' log has always said "initialize" here, not "cast";
            // the text stays so that existing log searches keep working.
            KEEL_LOG_FATAL("Failed to initialize plugin, %s", file.c_str());
            continue;
        }
        if (!plugin->init()) {
            loader.unload();
            KEEL_LOG_FATAL("Failed to initialize plugin, %s", file.c_str());
            continue;
        }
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
