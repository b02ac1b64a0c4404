/*
 * Serves the host as the plug-in object: init prepares translations, discovery settings and the
 * database check, and pages are then handed out wrapped in adapters. Both creating methods go
 * through makeManagerUI. One adapter is kept in m_pManagerUI; further ones are not recorded here,
 * so the caller holds them and gives them back through deleteManagerUI.
 */
#include "CFleetdeck.h"

#include "ui/DeviceManage/DeviceManageFrame.h"
#include "ui/RemoteConfig/CBaseConfigWidget.h"

#include <Datacourt/CDatacourt.h>
#include <Keel/CLog.h>
#include <Lanprobe/LanprobeSettings.h>
#include <hostglue/CDatabaseCheck.h>
#include <hostglue/CManagerPageUI.h>

namespace Fleetdeck {

CFleetdeck::CFleetdeck(QObject* pParent) : QObject(pParent)
{
}

CFleetdeck::~CFleetdeck() = default;

std::string CFleetdeck::pluginName()
{
    return "Fleetdeck";
}

bool CFleetdeck::init()
{
    // The database check comes last, so translations and discovery settings are already in place
    // even when init returns false.
    m_translator.Install();
    // The discovery library keeps the terminals this client knows in the
    // program folder's data, so that no LAN traffic makes it forget them.
    Lanprobe::SSettings settings = Lanprobe::settings();
    settings.strKnownFile = (Datacourt::CDatacourt::databaseFolder() + kLanprobeKnownFile).toStdString();
    Lanprobe::setSettings(settings);
    return initDataBase();
}

void CFleetdeck::uninit()
{
    // No configuration page's load outlives the plug-in.
    CBaseConfigWidget::stopAllLoading();
}

ovixhub::IAbstractManagerUI* CFleetdeck::createManagerUI()
{
    // A second call frees the adapter kept so far, so pointers to it obtained earlier are no
    // longer valid.
    delete m_pManagerUI;
    m_pManagerUI = makeManagerUI();
    return m_pManagerUI;
}

void CFleetdeck::destroyManagerUI()
{
    delete m_pManagerUI;
    // Cleared so that a repeated call deletes null, which does nothing.
    m_pManagerUI = nullptr;
}

ovixhub::IAbstractManagerUI* CFleetdeck::getManagerUI()
{
    return m_pManagerUI;
}

ovixhub::IAbstractManagerUI* CFleetdeck::newManagerUI()
{
    return makeManagerUI();
}

bool CFleetdeck::deleteManagerUI(ovixhub::IAbstractManagerUI* pUI)
{
    // Meant for adapters from newManagerUI; the kept one goes through destroyManagerUI, which also
    // clears m_pManagerUI.
    delete pUI;
    return true;
}

bool CFleetdeck::initDataBase()
{
    QString strMessage;
    if (!hostglue::DatabaseExists("DevicesDB", strMessage)) {
        KEEL_LOG_FATAL("initDatabase error, msg: %s", strMessage.toUtf8().constData());
        return false;
    }
    return true;
}

ovixhub::IAbstractManagerUI* CFleetdeck::makeManagerUI()
{
    return new hostglue::CManagerPageUI(new DeviceManageFrame, QLatin1String(kStyleSheet));
}

} // namespace Fleetdeck
