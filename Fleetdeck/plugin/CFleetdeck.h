#pragma once
#include <Keel/CNonThreadSafe.h>
#include <hostglue/CPluginTranslator.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QObject>

namespace Fleetdeck {

// The device page's style sheet, given to the page by its adapter.
inline constexpr char kStyleSheet[] = ":/VLM/Qss/Fleetdeck/Fleetdeck.qss";
// The discovery library's known terminals, in the program folder's data (db/).
inline constexpr char kLanprobeKnownFile[] = "LanprobeKnownTerminals.txt";

// Written without its namespace so that the plug-in's meta-cast also answers
// the bare interface name "IClientManagerPluginAPI".
using ovixhub::IClientManagerPluginAPI;

// The device-management plug-in object that the host loads from
// libFleetdeck.so. init installs Fleetdeck's translations and checks that
// the database "DevicesDB" exists; createManagerUI makes the device page and
// its adapter, which this object keeps until destroyManagerUI (the page
// itself then belongs to the host's widget tree). Qt's plug-in instance
// function keeps one object per load. GUI thread only.
class CFleetdeck : public QObject, public IClientManagerPluginAPI, public Keel::CNonThreadSafe
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Fleetdeck" FILE "Fleetdeck.json")
    Q_INTERFACES(ovixhub::IClientManagerPluginAPI)

public:
    explicit CFleetdeck(QObject* pParent = nullptr);
    // The kept adapter is left alone: destroyManagerUI frees it.
    ~CFleetdeck() override;

    std::string pluginName() override;
    // False (after a fatal log line) when "DevicesDB" is missing.
    bool init() override;
    void uninit() override;
    ovixhub::IAbstractManagerUI* createManagerUI() override;
    void destroyManagerUI() override;
    ovixhub::IAbstractManagerUI* getManagerUI() override;
    ovixhub::IAbstractManagerUI* newManagerUI() override;
    bool deleteManagerUI(ovixhub::IAbstractManagerUI* pUI) override;

    // True when "DevicesDB" exists.
    static bool initDataBase();

private:
    static ovixhub::IAbstractManagerUI* makeManagerUI();

    ovixhub::IAbstractManagerUI* m_pManagerUI = nullptr;
    hostglue::CPluginTranslator m_translator{QStringLiteral("Fleetdeck")};
};

} // namespace Fleetdeck
