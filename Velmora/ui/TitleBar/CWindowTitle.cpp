/*
 * Assembles the main window's title bar and turns its buttons into actions on the window around
 * it. The constructor creates labels and actions first, then the buttons that use them, then the
 * layout, and finally the connections. Clicks end in slots that look up the enclosing window each
 * time and do nothing if there is none, except for locking, which opens a dialog. Connection
 * notices come from m_pServerException, which starts last and is removed first.
 */
#include "CWindowTitle.h"

#include "CHelpMenu.h"
#include "CTimeFrame.h"
#include "UserMenu.h"
#include "ui/Lock/CLockWnd.h"

#include <Loomkit/CHBoxLayout.h>
#include <Loomkit/CWidgetItem.h>
#include <Loomkit/LoomkitWindow.h>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace Velmora {

namespace {
const int kBarHeight = 32;

// The object name also serves style sheet rules, so a renamed button can lose its look.
QToolButton* makeToolButton(QWidget* pParent, const char* szName, Qt::FocusPolicy ePolicy)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setObjectName(QString::fromLatin1(szName));
    pButton->setFocusPolicy(ePolicy);
    return pButton;
}
} // namespace

CWindowTitle::CWindowTitle(QWidget* parent) : Loomkit::CFancyTitle(parent)
{
    // The labels and the two actions must exist before setupWidgets(), which styles the former and
    // hands the latter to buttons.
    m_pLogoLabel = new QLabel(this);
    m_pTitleLabel = new QLabel(this);
    m_pOnlineStateLabel = new QLabel(this);
    m_pOnlineStateLabel->hide();
    m_pExitAction = new QAction(QIcon(QStringLiteral(":/ovixhub/Menu/Images/System/Menu/Exit.png")), tr("Exit"), this);
    m_pLockAction =
        new QAction(QIcon(QStringLiteral(":/ovixhub/Menu/Images/System/Menu/LockUser.png")), tr("Lock"), this);

    SetOpenDoubleClickEnable(true);
    setFixedHeight(kBarHeight);
    setupWidgets();
    setupLayout();

    // The size button takes the same path as a double click on the bar, so both switch the window
    // in the same way.
    connect(m_pSizeBtn, &QToolButton::clicked, this, &CWindowTitle::OnImitateDoubleClick);
    connect(m_pExitAction, &QAction::triggered, this, &CWindowTitle::OnCloseWindow);
    connect(m_pLockAction, &QAction::triggered, this, &CWindowTitle::OnLockUser);
    connect(m_pMinimizeBtn, &QToolButton::clicked, this, &CWindowTitle::OnShowSmall);
    // Queued, so the button is restyled from the event loop after the code that raised the signal
    // has returned.
    connect(this, &CWindowTitle::SignalWndSizeStatusChanged, this, &CWindowTitle::OnUpdateResolutionBtn,
            Qt::QueuedConnection);

    m_pServerException = new CServerException(this);
    // A queued call stores a copy of its argument, for which Qt must know the type by this name;
    // unregistered, the notice would be dropped with a warning.
    qRegisterMetaType<CServerException::ExceptionType>("CServerException::ExceptionType");
    // Raised on the device SDK's thread, so the call arrives queued.
    connect(m_pServerException, &CServerException::SignalReveiveException, this, &CWindowTitle::OnReceiveException);
    // Comes last, so that the first notice already finds its receiver connected.
    m_pServerException->InitException();
}

// Deleted here and not left to the parent, whose clean-up runs only after this class's own part is
// gone.
CWindowTitle::~CWindowTitle()
{
    // The notice removes the SDK's callback first, which waits for a callback in flight.
    delete m_pServerException;
    m_pServerException = nullptr;
}

void CWindowTitle::setupWidgets()
{
    m_pLogoLabel->setMinimumSize(24, 24);
    m_pLogoLabel->setMaximumSize(24, 24);
    m_pLogoLabel->setStyleSheet(QStringLiteral("image: url(:/VLM/Images/MainFrame/logo_new.png);"));
    m_pTitleLabel->setObjectName(QStringLiteral("m_pTitleLabel"));

    // The lock button is the one tool button that the Tab key can reach; the others never take the
    // keyboard focus.
    m_pLockBtn = makeToolButton(this, "m_pLockBtn", Qt::TabFocus);
    // The default action supplies icon and text and is triggered by the click. That is why the
    // lock and close buttons have no clicked connection of their own.
    m_pLockBtn->setDefaultAction(m_pLockAction);
    m_pMinimizeBtn = makeToolButton(this, "m_pMinimizeBtn", Qt::NoFocus);
    m_pSizeBtn = makeToolButton(this, "m_pSizeBtn", Qt::NoFocus);
    m_pCloseBtn = makeToolButton(this, "m_pCloseBtn", Qt::NoFocus);
    m_pCloseBtn->setDefaultAction(m_pExitAction);
    // Must follow setDefaultAction(), which sets the button's text and thereby resets its
    // shortcut. Alt+F4 thus takes the same way as a click, through OnCloseWindow().
    m_pCloseBtn->setShortcut(QKeySequence(Qt::ALT + Qt::Key_F4));

    m_pUserMenu = new UserMenu(this);
    m_pUserBtn = new CTimeFrame(this);
    m_pUserBtn->setObjectName(QStringLiteral("m_pUserBtn"));
    m_pUserBtn->setStyleSheet(QStringLiteral("font-family: Microsoft YaHei;font:12px; color:white"));
    m_pUserBtn->GetMenuButton()->setFocusPolicy(Qt::NoFocus);
    // setMenu() takes no ownership; the menu belongs to the title bar, as does the help menu
    // below.
    m_pUserBtn->GetMenuButton()->setMenu(m_pUserMenu);

    m_pHelpMenu = new CHelpMenu(this);
    m_pHelpBtn = new QPushButton(this);
    m_pHelpBtn->setObjectName(QStringLiteral("m_pHelpBtn"));
    m_pHelpBtn->setToolTip(tr("Help"));
    m_pHelpBtn->setFocusPolicy(Qt::NoFocus);
    m_pHelpBtn->setMenu(m_pHelpMenu);
    m_pHelpBtn->setMaximumSize(24, 24);
}

void CWindowTitle::setupLayout()
{
    // The four buttons share a widget of their own, so they stand edge to edge while the bar's
    // spacing of 6 applies only around the group.
    auto* pButtons = new QWidget(this);
    auto* pButtonLayout = new QHBoxLayout(pButtons);
    pButtonLayout->setContentsMargins(0, 0, 0, 0);
    pButtonLayout->setSpacing(0);
    for (QToolButton* pButton : {m_pLockBtn, m_pMinimizeBtn, m_pSizeBtn, m_pCloseBtn})
        pButtonLayout->addWidget(pButton);

    auto* pLine = new QFrame(this);
    pLine->setObjectName(QStringLiteral("Vline"));
    pLine->setFrameShape(QFrame::VLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pLine->setFixedHeight(16);

    auto* pLayout = new Loomkit::CHBoxLayout(this);
    pLayout->setContentsMargins(16, 0, 4, 4);
    pLayout->setSpacing(6);
    pLayout->AddItem(new Loomkit::CWidgetItem(m_pLogoLabel, Qt::AlignLeft), 0);
    pLayout->addSpacerItem(new QSpacerItem(10, 1, QSizePolicy::Fixed, QSizePolicy::Fixed));
    pLayout->AddItem(new Loomkit::CWidgetItem(m_pTitleLabel), 1);
    pLayout->addWidget(m_pUserBtn);
    pLayout->addWidget(m_pHelpBtn);
    pLayout->addWidget(pLine);
    pLayout->addWidget(pButtons);
}

void CWindowTitle::SetTitleText(const QString& strText)
{
    m_pTitleLabel->setText(strText);
}

void CWindowTitle::OnLockUser()
{
    // The dialog is placed before exec() shows it, by its own width: on a bar 1000 wide, a dialog
    // 300 wide starts at 700.
    CLockWnd lock(Loomkit::GetParentWindow(this));
    // Flush with the bar's top-right corner.
    lock.move(mapToGlobal(QPoint(width() - lock.width(), 0)));
    lock.exec();
}

void CWindowTitle::OnShowSmall()
{
    if (QWidget* pWindow = Loomkit::GetIndependentWindow(this))
        pWindow->showMinimized();
}

void CWindowTitle::OnCloseWindow()
{
    QWidget* pWindow = Loomkit::GetIndependentWindow(this);
    if (!pWindow)
        return;
    // Listeners of SignalCloseApp are told once close() has returned; without a window neither
    // step happens.
    pWindow->close();
    emit SignalCloseApp();
}

void CWindowTitle::OnUpdateResolutionBtn()
{
    if (!Loomkit::GetIndependentWindow(this))
        return;
    // Full screen and maximised count alike: in both the button offers the way back to normal
    // size.
    const bool bEnlarged = IsFullScreen() || IsMaximized();
    m_pSizeBtn->setObjectName(bEnlarged ? QStringLiteral("m_pNormalSizeBtn") : QStringLiteral("m_pFullSizeBtn"));
    // Style sheet rules are matched when a widget is polished, so a new object name shows only
    // after this pair of calls. The name changes at run time, so the button cannot be found under
    // a fixed one.
    style()->unpolish(m_pSizeBtn);
    style()->polish(m_pSizeBtn);
    m_pSizeBtn->update();
}

// Only loss and return of the connection change the tooltip; other exception types leave the last
// text standing.
void CWindowTitle::OnReceiveException(CServerException::ExceptionType enumExceptionType)
{
    if (enumExceptionType == CServerException::ExchangeLost)
        m_pOnlineStateLabel->setToolTip(tr("Offline"));
    else if (enumExceptionType == CServerException::ExchangeResumed)
        m_pOnlineStateLabel->setToolTip(tr("Online"));
}

} // namespace Velmora
