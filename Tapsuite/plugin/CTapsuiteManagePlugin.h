// The hologram content plug-in object that the host loads from libTapsuite.so
// (IID "Tapsuite"; its metadata names the host interface
// "com.vlm.IClientManagerPluginAPI/1.1.3"). init installs the plug-in's
// English wording. It keeps the one page object made by createManagerUI until
// destroyManagerUI. GUI thread only.
#pragma once
#include <Keel/CNonThreadSafe.h>
#include <hostglue/CPluginTranslator.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QObject>

namespace Tapsuite {

// The hologram page's style sheet, given to the page by its adapter.
inline constexpr char kStyleSheet[] = ":/VLM/Qss/Tapsuite/Tapsuite.qss";

class CTapsuiteManagePlugin : public QObject, public ovixhub::IClientManagerPluginAPI, public Keel::CNonThreadSafe
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Tapsuite" FILE "Tapsuite.json")
    Q_INTERFACES(ovixhub::IClientManagerPluginAPI)

public:
    explicit CTapsuiteManagePlugin(QObject* pParent = nullptr);
    ~CTapsuiteManagePlugin() override;

    std::string pluginName() override;
    bool init() override;
    void uninit() override;
    // A second call deletes the adapter it replaces (never its page).
    ovixhub::IAbstractManagerUI* createManagerUI() override;
    void destroyManagerUI() override;
    ovixhub::IAbstractManagerUI* getManagerUI() override;
    ovixhub::IAbstractManagerUI* newManagerUI() override;
    bool deleteManagerUI(ovixhub::IAbstractManagerUI* ui) override;

private:
    ovixhub::IAbstractManagerUI* m_pManagerUI = nullptr;
    // Installed by init, before any of the plug-in's widgets is built.
    hostglue::CPluginTranslator m_translator{QStringLiteral("Tapsuite")};
};

} // namespace Tapsuite
