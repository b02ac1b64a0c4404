#pragma once
#include <Keel/CNonThreadSafe.h>
#include <hostglue/CPluginTranslator.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QObject>

namespace Dispatchly {

class CAbstractManagerUI;

// Written without its namespace so that the plug-in's meta-cast also answers
// the bare interface name "IClientManagerPluginAPI".
using ovixhub::IClientManagerPluginAPI;

// The release-management plug-in object that the host loads from
// libDispatchly.so. init installs the plug-in's English wording, checks that
// the database "ReleaseDB" exists, loads the release tasks and starts
// following transfer progress; uninit cancels unfinished work and stops
// following it. createManagerUI makes the release page and its adapter, which
// this object keeps until destroyManagerUI (the page itself then belongs to
// the host's widget tree); newManagerUI makes further independent pages whose
// adapters the caller owns. Qt's plug-in instance function keeps one object
// per load. GUI thread only.
class CDispatchly : public QObject, public IClientManagerPluginAPI, public Keel::CNonThreadSafe
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Dispatchly" FILE "Dispatchly.json")
    Q_INTERFACES(ovixhub::IClientManagerPluginAPI)

public:
    explicit CDispatchly(QObject* pParent = nullptr);
    // The kept adapter is left alone: destroyManagerUI frees it. The
    // translations leave the application with the object.
    ~CDispatchly() override;

    std::string pluginName() override;
    // False (after a fatal log line) when "ReleaseDB" is missing.
    bool init() override;
    void uninit() override;
    ovixhub::IAbstractManagerUI* createManagerUI() override;
    void destroyManagerUI() override;
    ovixhub::IAbstractManagerUI* getManagerUI() override;
    ovixhub::IAbstractManagerUI* newManagerUI() override;
    bool deleteManagerUI(ovixhub::IAbstractManagerUI* pUI) override;

    // True when "ReleaseDB" exists.
    static bool initDataBase();

private:
    static CAbstractManagerUI* makeManagerUI();

    CAbstractManagerUI* m_pManagerUI = nullptr;
    // Installed by init, before any of the plug-in's widgets is built.
    hostglue::CPluginTranslator m_translator{QStringLiteral("Dispatchly")};
};

} // namespace Dispatchly
