#include "CTapsuiteManagePlugin.h"

#include "CAbstractManagerUI.h"
#include "CTapsuiteManageFrame.h"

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
    return true;
}

void CTapsuiteManagePlugin::uninit()
{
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
