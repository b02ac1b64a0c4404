// The program editor plug-in object that the host loads from
// libCanvasmith.so. init installs the editor's English wording; createAppUI
// makes the app-UI object (and with it the editor frame), which this object
// owns until destroyAppUI. Qt's plug-in instance function keeps one object
// per process until it is destroyed. Compiled into the plug-in module only.
// GUI thread only.
#pragma once
#include <hostglue/CPluginTranslator.h>
#include <ovixhub/IClientAppPluginAPI.h>

#include <QObject>

namespace Canvasmith {

class CProgramEditorAppUI;

class CCanvasmith : public QObject, public ovixhub::IClientAppPluginAPI
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Canvasmith" FILE "Canvasmith.json")
    Q_INTERFACES(ovixhub::IClientAppPluginAPI)

public:
    explicit CCanvasmith(QObject* pParent = nullptr);
    // Leaves the app-UI object to destroyAppUI, as the host expects.
    ~CCanvasmith() override;

    // "Canvasmith".
    std::string pluginName() override;
    // Always true: the editor needs no database of its own.
    bool init() override;
    void uninit() override;
    ovixhub::IAbstractAppUI* createAppUI() override;
    void destroyAppUI() override;
    ovixhub::IAbstractAppUI* getAppUI() override;

private:
    CProgramEditorAppUI* m_pAppUI = nullptr;
    // Installed once, before any of the editor's widgets is built.
    hostglue::CPluginTranslator m_translator{QStringLiteral("Canvasmith")};
};

} // namespace Canvasmith
