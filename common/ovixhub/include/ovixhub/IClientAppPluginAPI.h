#pragma once
#include <QtPlugin>
#include <string>

namespace ovixhub {

class IAbstractAppUI;

// Interface of an application plug-in (program editor, schedule editor).
// The plug-in object is a QObject (first base) that also derives from this
// interface; the host never deletes it. GUI thread only.
class IClientAppPluginAPI
{
public:
    virtual ~IClientAppPluginAPI() = default;
    // Fixed name; the host finds plug-ins by exact comparison with it.
    virtual std::string pluginName() = 0;
    // False makes the host unload the library.
    virtual bool init() = 0;
    // Called at shutdown after destroyAppUI.
    virtual void uninit() = 0;
    // Creates the UI object, keeps it and returns it.
    virtual IAbstractAppUI* createAppUI() = 0;
    // Deletes the kept UI object and forgets it.
    virtual void destroyAppUI() = 0;
    // The kept UI object, or null.
    virtual IAbstractAppUI* getAppUI() = 0;
};

} // namespace ovixhub

#define IClientAppPluginAPI_iid "com.vlm.IClientAppPluginAPI/1.1.3"
Q_DECLARE_INTERFACE(ovixhub::IClientAppPluginAPI, IClientAppPluginAPI_iid)
