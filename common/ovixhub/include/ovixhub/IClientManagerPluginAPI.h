#pragma once
#include <QtPlugin>
#include <string>

namespace ovixhub {

class IAbstractManagerUI;

// Interface of a manager plug-in (device management, release management,
// hologram content). The plug-in object is a QObject (first base) that also
// derives from this interface; the host never deletes it. GUI thread only.
class IClientManagerPluginAPI
{
public:
    virtual ~IClientManagerPluginAPI() = default;
    // Fixed name; the host finds plug-ins by exact comparison with it.
    virtual std::string pluginName() = 0;
    // False makes the host unload the library.
    virtual bool init() = 0;
    // Called at shutdown after destroyManagerUI.
    virtual void uninit() = 0;
    // Creates the plug-in's own page object, keeps it and returns it.
    virtual IAbstractManagerUI* createManagerUI() = 0;
    // Deletes the kept page object and forgets it.
    virtual void destroyManagerUI() = 0;
    // The kept page object, or null.
    virtual IAbstractManagerUI* getManagerUI() = 0;
    // A further page object that the caller owns.
    virtual IAbstractManagerUI* newManagerUI() = 0;
    // Deletes a page object from newManagerUI; null is accepted. True.
    virtual bool deleteManagerUI(IAbstractManagerUI* ui) = 0;
};

} // namespace ovixhub

#define IClientManagerPluginAPI_iid "com.vlm.IClientManagerPluginAPI/1.1.3"
Q_DECLARE_INTERFACE(ovixhub::IClientManagerPluginAPI, IClientManagerPluginAPI_iid)
