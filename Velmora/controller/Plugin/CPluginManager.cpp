/*
 * Loads the plug-ins named in the plug-in list, keeps the started ones for lookup and takes them
 * down again. Init picks the file lists by edition and passes them to the two Load methods, which
 * run startPlugin on each file: name check, metadata check, library load, interface cast, then
 * init(). Each file adds one entry to m_vecStatuses, from which Init builds its report; a file
 * that fails is skipped and the rest still load.
 */
#include "CPluginManager.h"

#include "PluginFileCheck.h"
#include "PluginXml.h"
#include "controller/Client/CPublicClientController.h"
#include <Keel/CLog.h>

#include <ovixhub/IClientAppPluginAPI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <Loomkit/LoomkitPath.h>
#include <Loomkit/LoomkitText.h>

#include <QFileInfo>
#include <QPluginLoader>

#include <algorithm>

namespace Velmora {

namespace {

// Loads one plug-in file of the program folder whose metadata names iid and
// returns its root object, or null after logging "Failed to load library"
// and writing the state and reason into status.
QObject* loadPluginInstance(const std::string& fileName, const char* iid, QPluginLoader& loader, SPluginStatus& status)
{
    const auto refuse = [&](EPluginState state, const QString& reason) -> QObject* {
        status.state = state;
        status.reason = reason.toStdString();
        KEEL_LOG_FATAL("Failed to load library,  %s", fileName.c_str());
        return nullptr;
    };
    const QString name = QString::fromStdString(fileName);
    // Checked before the name is joined to the program folder, since a name with separators could
    // lead out of it.
    if (!IsPlainFileName(name))
        return refuse(EPluginState::MissingLibrary, QStringLiteral("not a plain file name of the program folder"));
    const QString path = Loomkit::GetTargetPath() + name;
    if (!QFileInfo(path).isFile())
        return refuse(EPluginState::MissingLibrary, QStringLiteral("no such file in the program folder"));
    loader.setFileName(path);
    // Only metadata is read here, so a library for another interface is refused before its code
    // runs. Null means no plug-in metadata at all; an empty name goes on to the comparison below
    // and ends as WrongInterface.
    const QString named = MetaDataInterface(loader);
    if (named.isNull())
        return refuse(EPluginState::NotLoadable, loader.errorString());
    if (named != QLatin1String(iid))
        return refuse(EPluginState::WrongInterface,
                      QStringLiteral("its metadata names \"%1\", not \"%2\"").arg(named, QLatin1String(iid)));
    // The first point at which the library is loaded and its own code runs.
    QObject* instance = loader.instance();
    if (!instance)
        return refuse(EPluginState::NotLoadable, loader.errorString());
    return instance;
}

// Loads one plug-in file, takes its interface Api and initialises it; null
// after logging why (szCastFailure when the object lacks the interface).
// A plug-in that fails is unloaded again. The outcome is added to statuses.
template<class Api>
Api* startPlugin(const std::string& fileName, const char* iid, const char* szCastFailure, bool bManager,
                 std::vector<SPluginStatus>& statuses)
{
    SPluginStatus status;
    status.file = fileName;
    status.bManager = bManager;
    Api* plugin = nullptr;
    // Destroying the loader does not unload the library, so a started plug-in outlives this
    // function; the failure branches have to call unload() themselves.
    QPluginLoader loader;
    if (QObject* instance = loadPluginInstance(fileName, iid, loader, status)) {
        plugin = qobject_cast<Api*>(instance);
        if (!plugin) {
            loader.unload();
            status.state = EPluginState::WrongInterface;
            status.reason = "its object does not implement the interface its metadata names";
            KEEL_LOG_FATAL("%s, %s", szCastFailure, fileName.c_str());
        } else if (!plugin->init()) {
            loader.unload();
            // The object may be gone after unload(), so the pointer is cleared and the callers
            // skip this file.
            plugin = nullptr;
            status.state = EPluginState::RefusedByInit;
            status.reason = "its init() returned false";
            KEEL_LOG_FATAL("Failed to initialize plugin, %s", fileName.c_str());
        }
    }
    statuses.push_back(std::move(status));
    return plugin;
}

// Plugin cannot be deduced from the arguments, so callers spell out both template parameters.
template<typename Plugins, typename Plugin>
Plugin* findByName(const Plugins& plugins, const std::string& name)
{
    for (Plugin* plugin : plugins) {
        if (plugin->pluginName() == name)
            return plugin;
    }
    return nullptr;
}

// A function-local static is built on first use, so the path can be set without depending on the
// order of static initialisation across source files.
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
    // The report covers this start only, not files loaded one by one before.
    m_vecStatuses.clear();
    LoadManagerPlugins(lists.managerFiles);
    LoadAppPlugins(lists.appFiles);
    const std::string report = FormatPluginReport(m_vecStatuses);
    // all_of is true for an empty list, so a start without plug-ins logs at info level.
    const bool bAllLoaded = std::all_of(m_vecStatuses.begin(), m_vecStatuses.end(),
                                        [](const SPluginStatus& s) { return s.state == EPluginState::Loaded; });
    if (bAllLoaded)
        KEEL_LOG_INFO("%s", report.c_str());
    else
        KEEL_LOG_WARN("%s", report.c_str());
}

// Each plug-in loses its user interface before uninit() runs. The lists are emptied only after
// their loops, so a plug-in can still be found by name while its group is being taken down.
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
    m_vecStatuses.clear();
}

void CPluginManager::LoadManagerPlugins(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        auto* plugin = startPlugin<ovixhub::IClientManagerPluginAPI>(
            file, IClientManagerPluginAPI_iid, "Failed to cast to IClientManagerPluginAPI", true, m_vecStatuses);
        if (!plugin)
            continue;
        // Added before createManagerUI(), so findManagerPlugin already finds the plug-in while it
        // builds its interface.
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
        auto* plugin = startPlugin<ovixhub::IClientAppPluginAPI>(file, IClientAppPluginAPI_iid,
                                                                 "Failed to initialize plugin", false, m_vecStatuses);
        if (!plugin)
            continue;
        // Here the interface is built first, so findAppPlugin does not find the plug-in until
        // createAppUI() has returned.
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
    // Replaces whatever the caller's vector held; the pointers stay valid only while the plug-ins
    // are loaded.
    plugins = m_vecManagerPlugins;
}

// Refers to the live vector, which Init and UnInit clear and each load extends; copy entries that
// must outlast that.
const std::vector<SPluginStatus>& CPluginManager::pluginStatuses() const
{
    return m_vecStatuses;
}

} // namespace Velmora
