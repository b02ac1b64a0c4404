#pragma once
#include <hostglue/CPluginTranslator.h>
#include <ovixhub/IClientAppPluginAPI.h>

#include <QObject>

namespace Timeweave {

class CScheduleEditorAppUI;

// Written without its namespace so that the plug-in's meta-cast also answers
// the bare interface name "IClientAppPluginAPI".
using ovixhub::IClientAppPluginAPI;

// The schedule editor plug-in object that the host loads from
// libTimeweave.so. init checks the database "ScheduleEditorDB" and reads the
// configuration once per process; createAppUI makes the app-UI object (and
// with it the page), which this object owns until destroyAppUI. Qt's plug-in
// instance function keeps one object per load. GUI thread only.
class CTimeweave : public QObject, public IClientAppPluginAPI
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Timeweave" FILE "Timeweave.json")
    Q_INTERFACES(ovixhub::IClientAppPluginAPI)

public:
    explicit CTimeweave(QObject* pParent = nullptr);
    ~CTimeweave() override;

    std::string pluginName() override;
    // False (after a fatal log line) when the database is missing.
    bool init() override;
    void uninit() override;
    ovixhub::IAbstractAppUI* createAppUI() override;
    void destroyAppUI() override;
    ovixhub::IAbstractAppUI* getAppUI() override;

    // True when "ScheduleEditorDB" exists.
    bool initDataBase() const;

private:
    CScheduleEditorAppUI* m_pAppUI = nullptr;
    // The editor's English wording, installed from init to uninit.
    hostglue::CPluginTranslator m_translator{QStringLiteral("Timeweave")};
};

} // namespace Timeweave
