#pragma once
#include "logical/Common/CheckNetworkObserver.h"

#include <Loomkit/CWidgetSizeFactory.h>

#include <QFrame>

#include <functional>
#include <string>

class QGridLayout;
class QStackedWidget;

namespace ovixhub {
class IAbstractManagerUI;
}

namespace Velmora {

class CMainTabWidget;
class CWindowTitle;
class ControlPanelFrame;

// The one top-level window after the login: title bar, a strip of page tabs
// (the Control Panel, then one tab per manager plug-in in load order) and a
// page area that shows one page at a time.
//
// It switches to the release page when a release finishes, reopens the port
// configuration (and restarts the program) when the network watcher reports
// that the listen address is gone, and asks before quitting.
//
// GUI thread only, except OnNetworkCheckResult (the watcher's notification
// thread), which only emits singalIPInvaild; that signal reaches onIPInvalid
// queued on the GUI thread. Pages of plug-ins stay the plug-ins' objects
// (placed in the page area they join its widget tree); the Control Panel
// page is owned by the window.
//
// Whole-program tests save the port configuration through the toolkit's
// answer seam: a queued answer 1 when the dialog opens saves its form.
class CVlmMainFrame : public QFrame, public CheckNetworkObserver, public Loomkit::CWidgetSizeFactory
{
    Q_OBJECT
public:
    // What closing the window asks before quitting: whether a release
    // transfer or a terminal upgrade runs, and how the upgrade listener
    // ports are closed when the operator quits during an upgrade. An empty
    // function answers "not running" (or does nothing). Process-wide.
    struct SQuitChecks
    {
        std::function<bool()> isReleaseTransferActive;
        std::function<bool()> isTerminalUpgrading;
        std::function<void()> closeAllUpgradeListenerPorts;
    };
    static void SetQuitChecks(const SQuitChecks& checks);

    explicit CVlmMainFrame(QWidget* parent = nullptr);
    ~CVlmMainFrame() override;

    void OnNetworkCheckResult(Param& param) override;

signals:
    void singalIPInvaild();

public slots:
    void OnTabChanged(int iIndex);
    void onReleaseFinished(int idTask);
    void onIPInvalid();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void InitTabs();
    // Shows the page of the tab in the page area (plug-in pages are reset first).
    void ShowPageOfTab(int iIndex);
    QWidget* PageOfId(int nPageId);
    bool ConfirmQuit();
    void RestartAfterPortChange();

    static ovixhub::IAbstractManagerUI* FindManagerUI(const std::string& strPluginName);
    static QString GetTabToolTip(const std::string& strPluginName);

    QGridLayout* m_pMainLayout = nullptr;
    QFrame* m_pTopFrame = nullptr;
    CMainTabWidget* m_pTabWidget = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    CWindowTitle* m_pTitleBar = nullptr;
    ControlPanelFrame* m_pControlPanel = nullptr;
    // Set by the first invalid-address report; reports already queued behind it are dropped.
    bool m_bAddressReported = false;
};

} // namespace Velmora
