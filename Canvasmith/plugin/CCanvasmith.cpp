/*
 * Installs the editor's translator and creates, hands out and deletes the app-UI object for the
 * host.
 */
#include "plugin/CCanvasmith.h"

#include "frame/CProgramEditorAppUI.h"

#include <Keel/CLog.h>

namespace Canvasmith {

CCanvasmith::CCanvasmith(QObject* pParent) : QObject(pParent)
{
}

CCanvasmith::~CCanvasmith() = default;

std::string CCanvasmith::pluginName()
{
    return "Canvasmith";
}

bool CCanvasmith::init()
{
    m_translator.Install();
    KEEL_LOG_INFO("Canvasmith: the program editor plug-in is initialised.");
    return true;
}

void CCanvasmith::uninit()
{
}

ovixhub::IAbstractAppUI* CCanvasmith::createAppUI()
{
    m_translator.Install();
    // Deleting null is harmless on the first call; a later call invalidates the pointer returned
    // before.
    delete m_pAppUI;
    m_pAppUI = new CProgramEditorAppUI;
    return m_pAppUI;
}

void CCanvasmith::destroyAppUI()
{
    delete m_pAppUI;
    // Makes getAppUI return null and a repeated destroy harmless.
    m_pAppUI = nullptr;
}

ovixhub::IAbstractAppUI* CCanvasmith::getAppUI()
{
    return m_pAppUI;
}

} // namespace Canvasmith
