/*
 * Creates, hands out and deletes page adapters for the host. createManagerUI holds its adapter in
 * m_pManagerUI; those from newManagerUI belong to the caller, who gives them back through
 * deleteManagerUI. init must come first, as the frame's constructor translates its window title.
 */
#include "CTapsuiteManagePlugin.h"

#include "CTapsuiteManageFrame.h"

#include <hostglue/CManagerPageUI.h>

namespace Tapsuite {

CTapsuiteManagePlugin::CTapsuiteManagePlugin(QObject* pParent) : QObject(pParent)
{
}

CTapsuiteManagePlugin::~CTapsuiteManagePlugin() = default;

std::string CTapsuiteManagePlugin::pluginName()
{
    return "Tapsuite";
}

bool CTapsuiteManagePlugin::init()
{
    m_translator.Install();
    return true;
}

void CTapsuiteManagePlugin::uninit()
{
}

ovixhub::IAbstractManagerUI* CTapsuiteManagePlugin::createManagerUI()
{
    // Null on the first call, which delete ignores.
    delete m_pManagerUI;
    m_pManagerUI = newManagerUI();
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
    return new hostglue::CManagerPageUI(new CTapsuiteManageFrame(), QLatin1String(kStyleSheet));
}

bool CTapsuiteManagePlugin::deleteManagerUI(ovixhub::IAbstractManagerUI* ui)
{
    delete ui;
    return true;
}

} // namespace Tapsuite
