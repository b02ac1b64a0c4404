#include "plugin/CCanvasmith.h"

#include "frame/CProgramEditorAppUI.h"

#include <Keel/CLog.h>

#include <QCoreApplication>
#include <QTranslator>

namespace Canvasmith {

CCanvasmith::CCanvasmith(QObject* pParent) : QObject(pParent)
{
}

// The translator removes itself from the application when deleted.
CCanvasmith::~CCanvasmith() = default;

std::string CCanvasmith::pluginName()
{
    return "Canvasmith";
}

bool CCanvasmith::init()
{
    installTranslator();
    KEEL_LOG_INFO("Canvasmith: the program editor plug-in is initialised.");
    return true;
}

void CCanvasmith::uninit()
{
}

void CCanvasmith::installTranslator()
{
    if (m_pTranslator)
        return;
    auto pTranslator = std::make_unique<QTranslator>();
    const QString strFile = QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm");
    if (!pTranslator->load(strFile) || !QCoreApplication::installTranslator(pTranslator.get())) {
        KEEL_LOG_ERROR("Canvasmith: the translation file %s cannot be loaded; the translation keys show as they are.",
                       qPrintable(strFile));
        return;
    }
    m_pTranslator = std::move(pTranslator);
}

ovixhub::IAbstractAppUI* CCanvasmith::createAppUI()
{
    installTranslator();
    delete m_pAppUI;
    m_pAppUI = new CProgramEditorAppUI;
    return m_pAppUI;
}

void CCanvasmith::destroyAppUI()
{
    delete m_pAppUI;
    m_pAppUI = nullptr;
}

ovixhub::IAbstractAppUI* CCanvasmith::getAppUI()
{
    return m_pAppUI;
}

} // namespace Canvasmith
