#include "CTapsuiteManagePlugin.h"

#include "CAbstractManagerUI.h"
#include "CTapsuiteManageFrame.h"

#include <Keel/CLog.h>

#include <QCoreApplication>
#include <QTranslator>

namespace Tapsuite {

CTapsuiteManagePlugin::CTapsuiteManagePlugin(QObject* pParent) : QObject(pParent)
{
}

// The translator removes itself from the application when deleted.
CTapsuiteManagePlugin::~CTapsuiteManagePlugin() = default;

std::string CTapsuiteManagePlugin::pluginName()
{
    return "Tapsuite";
}

bool CTapsuiteManagePlugin::init()
{
    installTranslator();
    return true;
}

void CTapsuiteManagePlugin::uninit()
{
}

void CTapsuiteManagePlugin::installTranslator()
{
    if (m_pTranslator)
        return;
    auto pTranslator = std::make_unique<QTranslator>();
    const QString strFile = QStringLiteral(":/Tapsuite/Translations/Tapsuite_en.qm");
    if (!pTranslator->load(strFile) || !QCoreApplication::installTranslator(pTranslator.get())) {
        KEEL_LOG_ERROR("Tapsuite: the translation file %s cannot be loaded; the translation keys show as they are.",
                       qPrintable(strFile));
        return;
    }
    m_pTranslator = std::move(pTranslator);
}

ovixhub::IAbstractManagerUI* CTapsuiteManagePlugin::createManagerUI()
{
    delete m_pManagerUI;
    m_pManagerUI = static_cast<CAbstractManagerUI*>(newManagerUI());
    return m_pManagerUI;
}

void CTapsuiteManagePlugin::destroyManagerUI()
{
    delete m_pManagerUI;
    m_pManagerUI = nullptr;
}

ovixhub::IAbstractManagerUI* CTapsuiteManagePlugin::getManagerUI()
{
    return m_pManagerUI;
}

ovixhub::IAbstractManagerUI* CTapsuiteManagePlugin::newManagerUI()
{
    return new CAbstractManagerUI(new CTapsuiteManageFrame());
}

bool CTapsuiteManagePlugin::deleteManagerUI(ovixhub::IAbstractManagerUI* ui)
{
    delete ui;
    return true;
}

} // namespace Tapsuite
