/*
 * Ties the plug-in's life to the task manager, the transfer follower and the program store, and
 * makes the pages the host shows. init stops at a missing database before it touches any of the
 * three; uninit detaches them again. One adapter is kept in m_pManagerUI, while others go straight
 * to the caller.
 */
#include "CDispatchly.h"

#include "CAbstractManagerUI.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "control/ReleaseThreadPool/DispatchlyWorkGroup.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"
#include "control/ReleaseThreadPool/ReleaseStatusProcess.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <hostglue/CDatabaseCheck.h>

#include <new>

namespace Dispatchly {

namespace {

Datacourt::CProgramBasicInfoManager* programStore()
{
    return Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
}

} // namespace

CDispatchly::CDispatchly(QObject* pParent) : QObject(pParent)
{
    // Done at construction, so that the types are known before init sets anything going that might
    // queue them.
    registerReleaseMetaTypes();
}

CDispatchly::~CDispatchly() = default;

std::string CDispatchly::pluginName()
{
    return "Dispatchly";
}

bool CDispatchly::init()
{
    m_translator.Install();
    if (!initDataBase())
        return false;
    // The tasks are loaded before the follower of their transfers is created.
    CReleaseTaskManager::Instance()->loadTasks();
    ReleaseStatusProcess::CreateInstance();
    // The program browser refuses to delete a program a release still sends.
    programStore()->setReleaseQuery(
        [](unsigned nProgramId) { return CReleaseTaskManager::Instance()->isProgramReleasing(nProgramId); });
    return true;
}

void CDispatchly::uninit()
{
    // Taken back first, so that the program store no longer asks a manager that is shutting down.
    programStore()->setReleaseQuery(nullptr);
    CReleaseTaskManager::Instance()->uninit();
    ReleaseStatusProcess::DeleteInstance();
}

ovixhub::IAbstractManagerUI* CDispatchly::createManagerUI()
{
    // A second call frees the earlier adapter, so pointers to it end here; its page is not deleted
    // with it.
    delete m_pManagerUI;
    m_pManagerUI = makeManagerUI();
    return m_pManagerUI;
}

void CDispatchly::destroyManagerUI()
{
    delete m_pManagerUI;
    // Reset so that a repeated call deletes nothing and getManagerUI answers null.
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
    // Meant for adapters from newManagerUI. The kept one goes through destroyManagerUI, which also
    // resets m_pManagerUI.
    delete pUI;
    return true;
}

bool CDispatchly::initDataBase()
{
    QString strMessage;
    if (!hostglue::DatabaseExists("ReleaseDB", strMessage)) {
        KEEL_LOG_FATAL("[Tolvar]CDispatchly initDatabase error, msg: %s", strMessage.toUtf8().constData());
        return false;
    }
    return true;
}

CAbstractManagerUI* CDispatchly::makeManagerUI()
{
    return new (std::nothrow) CAbstractManagerUI(new (std::nothrow) ReleaseManageFrame);
}

} // namespace Dispatchly
