#include "CDispatchly.h"

#include "CAbstractManagerUI.h"
#include "CDBCheckImpl.h"
#include "CReleaseTaskManager.h"
#include "DispatchlyWorkGroup.h"
#include "ReleaseManageFrame.h"
#include "ReleaseStatusProcess.h"

#include <Datacourt/CDBCheckOperation.h>
#include <Keel/CLog.h>

#include <QCoreApplication>
#include <QTranslator>

#include <new>

namespace dispatchly {

CDispatchly::CDispatchly(QObject* pParent) : QObject(pParent)
{
    registerReleaseMetaTypes();
}

// The translator removes itself from the application when deleted.
CDispatchly::~CDispatchly() = default;

std::string CDispatchly::pluginName()
{
    return "Dispatchly";
}

bool CDispatchly::init()
{
    installTranslator();
    if (!initDataBase())
        return false;
    CReleaseTaskManager::Instance()->loadTasks();
    ReleaseStatusProcess::CreateInstance();
    return true;
}

void CDispatchly::uninit()
{
    CReleaseTaskManager::Instance()->uninit();
    ReleaseStatusProcess::DeleteInstance();
}

ovixhub::IAbstractManagerUI* CDispatchly::createManagerUI()
{
    delete m_pManagerUI;
    m_pManagerUI = makeManagerUI();
    return m_pManagerUI;
}

void CDispatchly::destroyManagerUI()
{
    delete m_pManagerUI;
    m_pManagerUI = nullptr;
}

ovixhub::IAbstractManagerUI* CDispatchly::getManagerUI()
{
    return m_pManagerUI;
}

ovixhub::IAbstractManagerUI* CDispatchly::newManagerUI()
{
    return makeManagerUI();
}

bool CDispatchly::deleteManagerUI(ovixhub::IAbstractManagerUI* pUI)
{
    delete pUI;
    return true;
}

bool CDispatchly::initDataBase()
{
    auto* pCheck = new (std::nothrow) CDBCheckImpl;
    if (!pCheck) {
        KEEL_LOG_ERROR("[Tolvar]CDispatchly initDatabase error, failed to new CDBCheckImpl.");
        return false;
    }
    Datacourt::CDBCheckOperation operation(pCheck); // owns the check from here on
    if (operation.Exec() != Datacourt::CDBBaseOperation::ResultOk) {
        KEEL_LOG_FATAL("[Tolvar]CDispatchly initDatabase error, msg: %s",
                       pCheck->GetCheckMessage().toUtf8().constData());
        return false;
    }
    return true;
}

void CDispatchly::installTranslator()
{
    if (m_pTranslator)
        return;
    auto pTranslator = std::make_unique<QTranslator>();
    const QString strFile = QStringLiteral(":/Dispatchly/Translations/Dispatchly_en.qm");
    if (!pTranslator->load(strFile) || !QCoreApplication::installTranslator(pTranslator.get())) {
        KEEL_LOG_ERROR("Dispatchly: the translation file %s cannot be loaded; the translation keys show as they are.",
                       qPrintable(strFile));
        return;
    }
    m_pTranslator = std::move(pTranslator);
}

CAbstractManagerUI* CDispatchly::makeManagerUI()
{
    return new (std::nothrow) CAbstractManagerUI(new (std::nothrow) ReleaseManageFrame);
}

} // namespace dispatchly
