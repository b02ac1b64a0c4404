/*
 * Builds the main window and decides which page shows, when the program restarts and when it may
 * quit. A tab index leads to the page id stored with the tab, PageOfId turns the id into a widget,
 * and ShowPageOfTab swaps that widget into the page area; tab changes and finished releases both
 * take this path. A bad listen address goes from the watcher by signal to onIPInvalid, through the
 * port dialog and on to RestartAfterPortChange. Closing the window goes through ConfirmQuit, which
 * consults the process-wide checks. Restart and close both end in quitLater.
 */
#include "CVlmMainFrame.h"

#include "CMainTabWidget.h"
#include "CQuitDialog.h"
#include "ProgramRestart.h"
#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/PageTable.h"
#include "logical/Common/CheckNetwork.h"
#include "ui/ControlPanel/ControlPanelFrame.h"
#include "ui/PortConfig/PortConfig.h"
#include "ui/PortConfig/PortConfigDialog.h"
#include "ui/TitleBar/CWindowTitle.h"

#include <Keel/CLog.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CWarningDlg.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QStackedWidget>
#include <QTimer>

namespace Velmora {

namespace {

// Built on first use, so SetQuitChecks may be called before a window exists. Until then all three
// functions are empty.
CVlmMainFrame::SQuitChecks& quitChecks()
{
    static CVlmMainFrame::SQuitChecks s_checks;
    return s_checks;
}

// Calling an empty std::function throws, so it is tested first and counts as "no".
bool ask(const std::function<bool()>& query)
{
    return query && query();
}

// Queued, so the calling handler returns and its stack dialogs are destroyed before the event loop
// is told to end.
void quitLater()
{
    QMetaObject::invokeMethod(qApp, "quit", Qt::QueuedConnection);
}

} // namespace

void CVlmMainFrame::SetQuitChecks(const SQuitChecks& checks)
{
    quitChecks() = checks;
}

CVlmMainFrame::CVlmMainFrame(QWidget* parent)
    : QFrame(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    resize(1280, 768);
    setWindowTitle(tr("Plakard Lite"));
    setStyleSheet(Loomkit::CFile::ReadAll({QStringLiteral("MainFrame.qss")}, QStringLiteral(":/VLM/Qss/VLM/")));

    m_pMainLayout = new QGridLayout(this);
    m_pMainLayout->setSpacing(0);
    m_pMainLayout->setContentsMargins(0, 0, 0, 0);
    m_pStackedWidget = new QStackedWidget(this);
    m_pTopFrame = new QFrame(this);
    m_pTopFrame->setObjectName(QStringLiteral("pTopFrame"));
    m_pTopFrame->setFixedHeight(32);
    // The tab widget gets only the 32 pixel strip, because the pages appear in the stacked widget
    // in row 2 and not inside the tabs.
    m_pTabWidget = new CMainTabWidget(m_pTopFrame);
    auto* pTopLayout = new QGridLayout(m_pTopFrame);
    pTopLayout->setContentsMargins(0, 0, 0, 0);
    pTopLayout->addWidget(m_pTabWidget, 0, 0, 1, 1);

    m_pTitleBar = new CWindowTitle(this);
    m_pTitleBar->SetTitleText(tr("Plakard Lite"));

    m_pMainLayout->addWidget(m_pTitleBar, 0, 0);
    m_pMainLayout->addWidget(m_pTopFrame, 1, 0);
    m_pMainLayout->addWidget(m_pStackedWidget, 2, 0);

    // Needs the tab widget and the stacked widget created above, since it adds the tabs and shows
    // the first page.
    InitTabs();

    // Connected before the watcher starts, so that its first report already finds a receiver.
    connect(this, &CVlmMainFrame::singalIPInvaild, this, &CVlmMainFrame::onIPInvalid);
    CheckNetwork* pWatcher = CheckNetwork::Instance();
    pWatcher->RegisterObserver(this);
    pWatcher->StartCheck();
}

CVlmMainFrame::~CVlmMainFrame()
{
    // Deleted while the window's own members still exist. A deleted child leaves its parent, so
    // the base class does not delete it a second time.
    delete m_pControlPanel;
    m_pControlPanel = nullptr;
    CheckNetwork::Instance()->UnregisterObserver(this);
}

void CVlmMainFrame::InitTabs()
{
    m_pControlPanel = new ControlPanelFrame(this);
    const int nPanelTab = m_pTabWidget->AddTab(QIcon(m_pControlPanel->GetFramePixmap()),
                                               m_pControlPanel->GetFrameTitle(), m_pControlPanel->GetFrameID());
    m_pTabWidget->setTabToolTip(nPanelTab, tr("Control Panel"));
    // The panel is a child of the window but in no layout yet; unless hidden explicitly it would
    // appear together with the window.
    m_pControlPanel->hide();
    m_pTabWidget->setStyleSheet(QStringLiteral("background-color:#191C1F;"));
    connect(m_pControlPanel, &ControlPanelFrame::signalReleaseFinished, this, &CVlmMainFrame::onReleaseFinished);

    std::vector<ovixhub::IClientManagerPluginAPI*> plugins;
    CPluginManager::Instance()->getManagerPlugins(plugins);
    for (ovixhub::IClientManagerPluginAPI* pPlugin : plugins) {
        ovixhub::IAbstractManagerUI* pPage = pPlugin->getManagerUI();
        // A plug-in without a user interface gets no tab, so a tab's index need not match the
        // plug-in's place in the list.
        if (!pPage)
            continue;
        const int nIndex = m_pTabWidget->AddTab(QIcon(pPage->icon()), pPage->title(), pPage->pageId());
        m_pTabWidget->setTabToolTip(nIndex, GetTabToolTip(pPlugin->pluginName()));
    }

    // Connected only after all tabs are added: the first tab becomes current by itself and would
    // otherwise trigger a page change during the build. The call below shows that tab's page
    // instead.
    connect(m_pTabWidget, &QTabWidget::currentChanged, this, &CVlmMainFrame::OnTabChanged);
    ShowPageOfTab(m_pTabWidget->currentIndex());
}

void CVlmMainFrame::OnTabChanged(int iIndex)
{
    ShowPageOfTab(iIndex);
}

// Keeps at most one page in the stacked widget, which is why looking at position 0 is enough to
// find the old one. An index below 0 means no current tab and changes nothing.
void CVlmMainFrame::ShowPageOfTab(int iIndex)
{
    if (iIndex < 0)
        return;
    QWidget* pPage = PageOfId(m_pTabWidget->GetTabData(iIndex).toInt());
    if (QWidget* pOld = m_pStackedWidget->widget(0)) {
        // removeWidget does not delete the page, so it can be added again when its tab is next
        // chosen.
        m_pStackedWidget->removeWidget(pOld);
        pOld->hide();
    }
    // The old page is already gone here, so an id without a page leaves the area empty.
    if (!pPage)
        return;
    m_pStackedWidget->addWidget(pPage);
    pPage->show();
    m_pStackedWidget->repaint();
}

QWidget* CVlmMainFrame::PageOfId(int nPageId)
{
    // The Control Panel keeps whatever the operator left open on it.
    if (nPageId == PAGE_ID_CONTROL_PANEL)
        return m_pControlPanel;
    const std::string strPlugin = PluginNameOfPage(nPageId);
    if (strPlugin.empty())
        return nullptr;
    ovixhub::IAbstractManagerUI* pPage = FindManagerUI(strPlugin);
    if (!pPage)
        return nullptr;
    // The reset happens at every lookup, so a plug-in page comes up fresh each time. Anything to
    // be shown on it must be set after this call.
    pPage->resetPage();
    return pPage->widget();
}

void CVlmMainFrame::onReleaseFinished(int idTask)
{
    // The release page's tab, wherever the plug-in order put it.
    int nReleaseTab = -1;
    // Stops at the first match; -1 stays when no tab carries the release page's id.
    for (int i = 0; i < m_pTabWidget->count() && nReleaseTab < 0; ++i) {
        if (m_pTabWidget->GetTabData(i).toInt() == PAGE_ID_RELEASE_MANAGEMENT)
            nReleaseTab = i;
    }
    if (nReleaseTab < 0) {
        KEEL_LOG_ERROR("Release task %d finished, but no release management page is loaded.", idTask);
        return;
    }
    m_pTabWidget->setCurrentIndex(nReleaseTab);
    // setCurrentIndex emits no change when the release tab is already current, so the page is
    // shown directly as well. showDetail comes last because showing the page resets it, which
    // would come after the detail otherwise.
    ShowPageOfTab(nReleaseTab);
    if (ovixhub::IAbstractManagerUI* pPage = FindManagerUI(PluginName::Dispatchly))
        pPage->showDetail(idTask);
}

void CVlmMainFrame::OnNetworkCheckResult(Param& param)
{
    if (!param.nListenIpValid)
        emit singalIPInvaild();
}

void CVlmMainFrame::onIPInvalid()
{
    // Stopped for good: the operator is asked once in this run.
    if (m_bAddressReported)
        return;
    // Set before the dialog opens: exec() runs an event loop that can deliver further queued
    // reports, and those must return above.
    m_bAddressReported = true;
    CheckNetwork::Instance()->EndThread();
    KEEL_LOG_INFO("The configured listen address is not an address of this computer.");
    PortConfigDialog dialog(this);
    int nAnswer = 0;
    if (Loomkit::CTestSeams::Instance()->takeNextAnswer(&nAnswer) && nAnswer == 1)
        QTimer::singleShot(0, dialog.portConfig(), &PortConfig::onSavePortInfo);
    if (dialog.exec() != QDialog::Accepted)
        return;
    RestartAfterPortChange();
}

void CVlmMainFrame::RestartAfterPortChange()
{
    Loomkit::CWarningDlg question(this, true, QPixmap());
    question.SetTitle(tr("Information"));
    question.SetText(tr("SureToRestarteooCVaeYSSmGfZFH"));
    question.SetCloseBtnVisible(false);
    question.SetCancelBtnVisible(false);
    question.SetPixmap(QPixmap(QStringLiteral(":/Loomkit/Dialog/Images/Dialog/picQuestion.svg")));
    question.setFocus();
    if (question.exec() != QDialog::Accepted)
        return;

    QString strReason;
    // Checked before anything is requested. If the file cannot be started, the program keeps
    // running and the operator is told to restart it by hand.
    if (!ProgramRestart::CanRestart(&strReason)) {
        KEEL_LOG_ERROR("The program cannot restart itself: %s.", qPrintable(strReason));
        Loomkit::CWarningDlg::ShowMessageInfo(
            tr("Information"),
            tr("The program cannot restart itself. The new settings take effect when you start it again."), this);
        return;
    }
    KEEL_LOG_INFO("The program restarts with the new port configuration.");
    // The request is recorded before the quit is queued, so it is in place when the event loop
    // ends.
    ProgramRestart::Request();
    quitLater();
}

void CVlmMainFrame::closeEvent(QCloseEvent* event)
{
    if (ConfirmQuit()) {
        event->accept();
        // Accepting the event only closes this window; the quit is asked for separately.
        quitLater();
    } else {
        event->ignore();
    }
}

// Asks one question at most: a running release comes first, then a terminal upgrade, and the plain
// exit question only when neither runs.
bool CVlmMainFrame::ConfirmQuit()
{
    const SQuitChecks& checks = quitChecks();
    if (ask(checks.isReleaseTransferActive))
        return Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), tr("Publishing task in progress, force exit?"),
                                                      this, QPixmap()) != 0;
    if (ask(checks.isTerminalUpgrading)) {
        if (Loomkit::CWarningDlg::CheckMessageInfo(
                tr("Information"), tr("Terminal upgrade task in progress, force exit?"), this, QPixmap()) == 0)
            return false;
        // The ports are closed only after the operator has agreed, so a refusal leaves the upgrade
        // untouched.
        if (checks.closeAllUpgradeListenerPorts)
            checks.closeAllUpgradeListenerPorts();
        return true;
    }
    CQuitDialog dialog(this);
    dialog.setFixedSize(270, 183);
    return dialog.exec() == QDialog::Accepted;
}

ovixhub::IAbstractManagerUI* CVlmMainFrame::FindManagerUI(const std::string& strPluginName)
{
    // Looked up anew at each call; null covers both an unknown plug-in and one without a user
    // interface.
    ovixhub::IClientManagerPluginAPI* pPlugin = CPluginManager::Instance()->findManagerPlugin(strPluginName);
    return pPlugin ? pPlugin->getManagerUI() : nullptr;
}

QString CVlmMainFrame::GetTabToolTip(const std::string& strPluginName)
{
    return PluginTooltip(strPluginName);
}

} // namespace Velmora
