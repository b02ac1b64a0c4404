#pragma once
#include "ui/MainFrame/CServerException.h"

#include <Loomkit/CFancyTitle.h>

class QAction;
class QLabel;
class QPushButton;
class QToolButton;

namespace Velmora {

class CHelpMenu;
class CTimeFrame;
class UserMenu;

// The title bar of the frameless main window, 32 pixels high: logo, product
// title, user area with the account menu, help button with the help menu,
// and the lock, minimise, maximise/restore and close buttons. The style
// sheet draws the buttons by object name; the size button is renamed
// "m_pFullSizeBtn" or "m_pNormalSizeBtn" as the window's size state changes.
// A double-click on the bar maximises or restores the window (toolkit base).
// The bar also owns the device SDK's exception notice: a lost exchange with
// a device sets the online state to "Offline", a resumed one to "Online"
// (the tool tip of the online-state label, which has no place in the bar).
// Owns its widgets, both menus and the notice. GUI thread only.
class CWindowTitle : public Loomkit::CFancyTitle
{
    Q_OBJECT
public:
    explicit CWindowTitle(QWidget* parent);
    ~CWindowTitle() override;

    void SetTitleText(const QString& strText);

signals:
    // Emitted after the top-level window was asked to close.
    void SignalCloseApp();

public slots:
    // Runs the screen lock over the window, flush with the bar's top-right corner.
    void OnLockUser();
    void OnShowSmall();
    void OnCloseWindow();
    void OnUpdateResolutionBtn();
    void OnReceiveException(CServerException::ExceptionType enumExceptionType);

private:
    void setupWidgets();
    void setupLayout();

    QLabel* m_pLogoLabel = nullptr;
    QLabel* m_pTitleLabel = nullptr;
    QLabel* m_pOnlineStateLabel = nullptr;
    QAction* m_pExitAction = nullptr;
    QAction* m_pLockAction = nullptr;
    QToolButton* m_pLockBtn = nullptr;
    QToolButton* m_pMinimizeBtn = nullptr;
    QToolButton* m_pSizeBtn = nullptr;
    QToolButton* m_pCloseBtn = nullptr;
    CTimeFrame* m_pUserBtn = nullptr;
    UserMenu* m_pUserMenu = nullptr;
    CHelpMenu* m_pHelpMenu = nullptr;
    QPushButton* m_pHelpBtn = nullptr;
    CServerException* m_pServerException = nullptr;
};

} // namespace Velmora
