/*
 * Runs the plug-in's life for the host: init checks the database, reads the configuration once and
 * installs the English translation, and createAppUI then builds the app-UI object with the editor
 * page. A failed database check ends init before anything is loaded or installed, whereas a
 * missing translation is only logged. One app-UI object is kept at a time, so creating another
 * deletes the earlier one and makes old pointers to it invalid.
 */
#include "CTimeweave.h"

#include "CDBCheckImpl.h"
#include "CScheduleEditorAppUI.h"
#include "CScheduleEditorConfig.h"

#include <Datacourt/CDBCheckOperation.h>
#include <Keel/CLog.h>
#include <ovixhub/IAbstractWidget.h>

#include <QCoreApplication>
#include <QTranslator>

#include <new>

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
    installTranslator();
    return true;
}

void CTimeweave::uninit()
{
    // Taken out before the reset deletes it, as the application holds only a plain pointer.
    if (m_pTranslator)
        QCoreApplication::removeTranslator(m_pTranslator.get());
    m_pTranslator.reset();
}

void CTimeweave::installTranslator()
{
    if (m_pTranslator)
        return;
    auto pTranslator = std::make_unique<QTranslator>();
    const QString strFile = QStringLiteral(":/Timeweave/Translations/Timeweave_en.qm");
    if (!pTranslator->load(strFile) || !QCoreApplication::installTranslator(pTranslator.get())) {
        KEEL_LOG_ERROR("Timeweave: the translation file %s cannot be loaded.", qPrintable(strFile));
        return;
    }
    // Set only after a successful install, so a non-null member means installed and a failed
    // attempt can be repeated.
    m_pTranslator = std::move(pTranslator);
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
    auto* pCheck = new (std::nothrow) CDBCheckImpl;
    if (!pCheck) {
        KEEL_LOG_ERROR("Timeweave: the check object of the database ScheduleEditorDB was not created; "
                       "starting without the check.");
        return true;
    }
    Datacourt::CDBCheckOperation operation(pCheck); // owns the check from here on
    if (operation.Exec() != Datacourt::CDBBaseOperation::ResultOk) {
        // pCheck is still valid here because operation, its owner, lives to the end of the
        // function.
        KEEL_LOG_FATAL("Timeweave: database check failed: %s", pCheck->GetCheckMessage().toUtf8().constData());
        return false;
    }
    return true;
}

} // namespace Timeweave
