#pragma once
#include "CBaseManager.h"
#include "PluginStatus.h"

#include <Keel/CNonThreadSafe.h>
#include <Keel/CNoncopyable.h>
#include <Keel/CSingleton.h>

#include <QString>

#include <string>
#include <vector>

namespace ovixhub {
class IClientAppPluginAPI;
class IClientManagerPluginAPI;
} // namespace ovixhub

namespace Velmora {

// Process-wide owner of the loaded plug-ins. Init reads Plugin.xml from the
// program folder and loads every manager plug-in, then every application
// plug-in, keeping those whose init succeeded, and logs one report of what
// became of each (SPluginStatus); UnInit takes their user interfaces down
// and uninitialises them (application plug-ins first).
// Holds interface pointers only: the plug-in objects belong to Qt's plug-in
// loader and the libraries stay loaded until the process ends.
// GUI thread only; Instance() alone is safe against concurrent first use.
class CPluginManager : public Keel::CSingleton<CPluginManager>,
                       public Keel::CNoncopyable,
                       public CBaseManager,
                       public Keel::CNonThreadSafe
{
    friend class Keel::CSingleton<CPluginManager>;

public:
    void Init() override;
    void UnInit() override;

    // The plug-in list Init reads: "Plugin.xml" in the program folder, unless
    // a test gave a file of its own (parallel test processes share the
    // program folder). An empty path goes back to the program folder's.
    static void setPluginListPath(const QString& strPath);

    // Loads the given files (names relative to the program folder) in order.
    void LoadManagerPlugins(const std::vector<std::string>& files);
    void LoadAppPlugins(const std::vector<std::string>& files);

    // The first started plug-in whose name equals name exactly, or null.
    ovixhub::IClientAppPluginAPI* findAppPlugin(const std::string& name) const;
    ovixhub::IClientManagerPluginAPI* findManagerPlugin(const std::string& name) const;
    // The started manager plug-ins in load order.
    void getManagerPlugins(std::vector<ovixhub::IClientManagerPluginAPI*>& plugins) const;
    // What became of every plug-in file loaded since the last Init began (or
    // since UnInit), in load order; Init logs them as one report once it has
    // loaded them all.
    const std::vector<SPluginStatus>& pluginStatuses() const;

private:
    CPluginManager();
    ~CPluginManager() override;

    std::vector<ovixhub::IClientManagerPluginAPI*> m_vecManagerPlugins;
    std::vector<ovixhub::IClientAppPluginAPI*> m_vecAppPlugins;
    std::vector<SPluginStatus> m_vecStatuses;
};

} // namespace Velmora
