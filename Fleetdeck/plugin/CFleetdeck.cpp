#include "CFleetdeck.h"

#include "CAbstractManagerUI.h"
#include "CDBCheckImpl.h"
#include "DeviceManage/DeviceManageFrame.h"
#include "RemoteConfig/CBaseConfigWidget.h"

#include <Datacourt/CDBCheckOperation.h>
#include <Keel/CLog.h>

#include <QCoreApplication>
#include <QTranslator>

#include <new>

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
    if (!m_pTranslator) {
        m_pTranslator = new QTranslator(this);
        if (m_pTranslator->load(QStringLiteral(":/Fleetdeck/Translations/Fleetdeck_en.qm")))
            QCoreApplication::installTranslator(m_pTranslator);
        else
            KEEL_LOG_ERROR("Fleetdeck: its translations could not be loaded; the translation keys show as they are.");
    }
    return initDataBase();
}

void CFleetdeck::uninit()
{
    // No configuration page's load outlives the plug-in.
    CBaseConfigWidget::stopAllLoading();
}

ovixhub::IAbstractManagerUI* CFleetdeck::createManagerUI()
{
    delete m_pManagerUI;
    m_pManagerUI = makeManagerUI();
    return m_pManagerUI;
}

void CFleetdeck::destroyManagerUI()
{
    delete m_pManagerUI;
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
    delete pUI;
    return true;
}

bool CFleetdeck::initDataBase()
{
    auto* pCheck = new (std::nothrow) CDBCheckImpl;
    if (!pCheck) {
        KEEL_LOG_ERROR("initDatabase error, failed to new CDBCheckImpl.");
        return true;
    }
    Datacourt::CDBCheckOperation operation(pCheck); // owns the check from here on
    if (operation.Exec() != Datacourt::CDBBaseOperation::ResultOk) {
        KEEL_LOG_FATAL("initDatabase error, msg: %s", pCheck->GetCheckMessage().toUtf8().constData());
        return false;
    }
    return true;
}

CAbstractManagerUI* CFleetdeck::makeManagerUI()
{
    return new CAbstractManagerUI(new DeviceManageFrame);
}

} // namespace Fleetdeck
