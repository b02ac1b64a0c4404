#include "plugin/CTimeweave.h"

#include "model/CScheduleEditorConfig.h"
#include "plugin/CScheduleEditorAppUI.h"

#include <Keel/CLog.h>
#include <hostglue/CDatabaseCheck.h>
#include <ovixhub/IAbstractWidget.h>

namespace Timeweave {

CTimeweave::CTimeweave(QObject* pParent) : QObject(pParent)
{
}

// The app-UI object is deleted by destroyAppUI only, as the host expects.
CTimeweave::~CTimeweave() = default;

std::string CTimeweave::pluginName()
{
    return "Timeweave";
}

bool CTimeweave::init()
{
    if (!initDataBase())
        return false;
    CScheduleEditorConfig::instance().ensureLoaded();
    m_translator.Install();
    return true;
}

void CTimeweave::uninit()
{
    m_translator.Remove();
}

ovixhub::IAbstractAppUI* CTimeweave::createAppUI()
{
    delete m_pAppUI;
    m_pAppUI = new CScheduleEditorAppUI;
    // abstractWidget resets the new page, so it starts in its reset state.
    m_pAppUI->abstractWidget();
    return m_pAppUI;
}

void CTimeweave::destroyAppUI()
{
    delete m_pAppUI;
    m_pAppUI = nullptr;
}

ovixhub::IAbstractAppUI* CTimeweave::getAppUI()
{
    return m_pAppUI;
}

bool CTimeweave::initDataBase() const
{
    QString strMessage;
    if (!hostglue::DatabaseExists("ScheduleEditorDB", strMessage)) {
        KEEL_LOG_FATAL("Timeweave: database check failed: %s", strMessage.toUtf8().constData());
        return false;
    }
    return true;
}

} // namespace Timeweave
