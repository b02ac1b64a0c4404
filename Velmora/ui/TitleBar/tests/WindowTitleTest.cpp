#include "TitleBarTestSupport.h"

#include "ui/TitleBar/CHelpMenu.h"
#include "ui/TitleBar/CWindowTitle.h"
#include "ui/TitleBar/UserMenu.h"

#include <Datacourt/CLocalUserManager.h>
#include <Fieldlink/Fieldlink.h>
#include <Fieldlink/FieldlinkTestHook.h>
#include <Keel/CSingleton.h>

#include <QApplication>
#include <QDialog>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <memory>

#include <WaitUntil.h>

using namespace Velmora;

namespace {

// A frameless window with the title bar on top, as the main window holds it.
class WindowTitleTest : public VelmoraTest::TitledWindowFixture
{
protected:
    void SetUp() override
    {
        TitledWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(showWindow(QRect(0, 0, 1024, 600)));
    }

    QToolButton* button(const char* szName) const { return m_pTitle->findChild<QToolButton*>(QLatin1String(szName)); }
    QToolButton* sizeButton() const
    {
        for (const char* szName : {"m_pSizeBtn", "m_pFullSizeBtn", "m_pNormalSizeBtn"}) {
            if (QToolButton* pButton = button(szName))
                return pButton;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(WindowTitleTest, BarHoldsItsPartsFromLeftToRight)
{
    EXPECT_EQ(32, m_pTitle->height());
    auto* pTitleLabel = m_pTitle->findChild<QLabel*>(QStringLiteral("m_pTitleLabel"));
    ASSERT_NE(nullptr, pTitleLabel);
    EXPECT_EQ(QStringLiteral("Plakard Lite"), pTitleLabel->text());

    auto* pUserArea = m_pTitle->findChild<QWidget*>(QStringLiteral("m_pUserBtn"));
    auto* pHelp = m_pTitle->findChild<QPushButton*>(QStringLiteral("m_pHelpBtn"));
    auto* pLine = m_pTitle->findChild<QFrame*>(QStringLiteral("Vline"));
    ASSERT_TRUE(pUserArea && pHelp && pLine);
    EXPECT_EQ(QStringLiteral("Help"), pHelp->toolTip());
    EXPECT_LE(pHelp->width(), 24);

    // Lock, minimise, size and close sit at the right end, in this order.
    QList<QWidget*> order = {pTitleLabel, pUserArea, pHelp, pLine};
    for (const char* szName : {"m_pLockBtn", "m_pMinimizeBtn", "m_pSizeBtn", "m_pCloseBtn"}) {
        QToolButton* pButton = button(szName);
        ASSERT_NE(nullptr, pButton) << szName;
        order << pButton;
    }
    for (int i = 1; i < order.size(); ++i) {
        EXPECT_LT(order.at(i - 1)->mapTo(m_pTitle, QPoint(0, 0)).x(), order.at(i)->mapTo(m_pTitle, QPoint(0, 0)).x())
            << qPrintable(order.at(i)->objectName());
    }
    // A tool button with an action shows the action's text as its tool tip.
    EXPECT_EQ(QStringLiteral("Lock"), button("m_pLockBtn")->toolTip());
    EXPECT_EQ(QStringLiteral("Exit"), button("m_pCloseBtn")->toolTip());
}

// Each row: how the window starts, what the operator does, and the window
// state and size-button name that follow.
TEST_F(WindowTitleTest, SizeButtonsAndDoubleClickChangeTheWindowAndTheButtonName)
{
    enum Start
    {
        Normal,
        Maximized,
        FullScreen
    };
    enum Input
    {
        ClickSize,
        DoubleClickBar,
        ClickMinimise
    };
    struct Case
    {
        Start eStart;
        Input eInput;
        Qt::WindowStates expected;
        const char* szButtonName;
    };
    const Case cases[] = {
        {Normal, ClickSize, Qt::WindowMaximized, "m_pNormalSizeBtn"},
        {Maximized, ClickSize, Qt::WindowNoState, "m_pFullSizeBtn"},
        {FullScreen, ClickSize, Qt::WindowNoState, "m_pFullSizeBtn"},
        {Normal, DoubleClickBar, Qt::WindowMaximized, "m_pNormalSizeBtn"},
        {Maximized, DoubleClickBar, Qt::WindowNoState, "m_pFullSizeBtn"},
        {Normal, ClickMinimise, Qt::WindowMinimized, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.eStart << ", input " << c.eInput);
        m_pWindow->showNormal();
        if (c.eStart == Maximized)
            m_pWindow->showMaximized();
        else if (c.eStart == FullScreen)
            m_pWindow->showFullScreen();
        QToolButton* pSize = sizeButton();
        ASSERT_NE(nullptr, pSize);
        pSize->setObjectName(QStringLiteral("m_pSizeBtn"));

        if (c.eInput == ClickSize)
            QTest::mouseClick(pSize, Qt::LeftButton);
        else if (c.eInput == DoubleClickBar)
            QTest::mouseDClick(m_pTitle, Qt::LeftButton, Qt::NoModifier, QPoint(300, 16));
        else
            QTest::mouseClick(button("m_pMinimizeBtn"), Qt::LeftButton);

        EXPECT_EQ(c.expected,
                  m_pWindow->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
        if (c.szButtonName) {
            // The name follows the (queued) size-state signal.
            QTRY_COMPARE_WITH_TIMEOUT(pSize->objectName(), QString::fromLatin1(c.szButtonName), vlmtest::kHangBoundMs);
        }
    }
}

TEST_F(WindowTitleTest, FullScreenCountsAsMaximizedForTheSizeButton)
{
    m_pWindow->showFullScreen();
    emit m_pTitle->SignalWndSizeStatusChanged();
    QTRY_VERIFY_WITH_TIMEOUT(button("m_pNormalSizeBtn") != nullptr, vlmtest::kHangBoundMs);
    m_pWindow->showNormal();
    emit m_pTitle->SignalWndSizeStatusChanged();
    QTRY_VERIFY_WITH_TIMEOUT(button("m_pFullSizeBtn") != nullptr, vlmtest::kHangBoundMs);
}

// Alt+F4 and the close button both close the window, then announce it.
TEST_F(WindowTitleTest, AltF4AndCloseButtonCloseTheWindowThenSignal)
{
    for (bool bShortcut : {true, false}) {
        SCOPED_TRACE(bShortcut ? "Alt+F4" : "close button");
        m_pWindow->show();
        m_pWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
        QList<bool> visibleAtSignal;
        auto connection = QObject::connect(m_pTitle, &CWindowTitle::SignalCloseApp,
                                           [&]() { visibleAtSignal << m_pWindow->isVisible(); });
        if (bShortcut)
            QTest::keyClick(m_pWindow.get(), Qt::Key_F4, Qt::AltModifier);
        else
            QTest::mouseClick(button("m_pCloseBtn"), Qt::LeftButton);
        // A shortcut clicks the button after a short animation.
        QTRY_VERIFY_WITH_TIMEOUT(!m_pWindow->isVisible(), vlmtest::kHangBoundMs);
        QObject::disconnect(connection);
        EXPECT_EQ(QList<bool>{false}, visibleAtSignal);
        EXPECT_FALSE(m_pWindow->isVisible());
    }
}

TEST_F(WindowTitleTest, UserAreaShowsAdminAndTheLoginTimeFromTheFirstTick)
{
    auto* pName = m_pTitle->findChild<QPushButton*>(QStringLiteral("m_pTmrLbl"));
    auto* pMenuButton = m_pTitle->findChild<QPushButton*>(QStringLiteral("m_pushButton"));
    ASSERT_TRUE(pName && pMenuButton);
    EXPECT_TRUE(pName->text().isEmpty());
    EXPECT_FALSE(pMenuButton->isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(pMenuButton->isVisible(), vlmtest::kHangBoundMs);
    EXPECT_EQ(QStringLiteral("admin"), pName->text());

    const qint64 nLoginTime =
        Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->GetLoginUser()->GetLoginTime();
    ASSERT_GT(nLoginTime, 0);
    const QString strExpected = QStringLiteral("Login time: ") +
        QDateTime::fromSecsSinceEpoch(nLoginTime).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QTextDocument document;
    document.setHtml(pName->toolTip());
    EXPECT_EQ(strExpected, document.toPlainText());
    EXPECT_TRUE(document.toPlainText().contains(
        QRegularExpression(QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))));
}

// The name button has no menu; the arrow beside it opens the account menu
// and the help button the help menu.
TEST_F(WindowTitleTest, MenuButtonsOpenTheAccountAndHelpMenus)
{
    auto* pName = m_pTitle->findChild<QPushButton*>(QStringLiteral("m_pTmrLbl"));
    auto* pMenuButton = m_pTitle->findChild<QPushButton*>(QStringLiteral("m_pushButton"));
    auto* pHelp = m_pTitle->findChild<QPushButton*>(QStringLiteral("m_pHelpBtn"));
    QTRY_VERIFY_WITH_TIMEOUT(pMenuButton->isVisible(), vlmtest::kHangBoundMs);
    EXPECT_EQ(nullptr, pName->menu());

    struct Case
    {
        QPushButton* pButton;
        const char* szClass;
        QString strTitle;
    };
    const Case cases[] = {{pMenuButton, "Velmora::UserMenu", QStringLiteral("Login")},
                          {pHelp, "Velmora::CHelpMenu", QStringLiteral("Help")}};
    for (const Case& c : cases) {
        QString strOpened;
        QTimer::singleShot(0, [&]() {
            QWidget* pPopup = QApplication::activePopupWidget();
            if (auto* pMenu = qobject_cast<QMenu*>(pPopup)) {
                strOpened = QString::fromLatin1(pMenu->metaObject()->className()) + QLatin1Char('|') + pMenu->title();
                pMenu->close();
            }
        });
        QTest::mouseClick(c.pButton, Qt::LeftButton);
        EXPECT_EQ(QString::fromLatin1(c.szClass) + QLatin1Char('|') + c.strTitle, strOpened);
    }
}

// The lock button runs the screen lock over the window, flush with the
// bar's top-right corner; nothing else happens until it ends.
TEST_F(WindowTitleTest, LockButtonRunsTheScreenLockAtTheBarsTopRightCorner)
{
    QString strClass;
    QPoint topRight;
    QWidget* pParent = nullptr;
    VelmoraTest::onNextModal([&](QWidget* pModal) {
        strClass = QString::fromLatin1(pModal->metaObject()->className());
        topRight = pModal->mapToGlobal(QPoint(pModal->width(), 0));
        pParent = pModal->parentWidget();
        static_cast<QDialog*>(pModal)->accept(); // as an unlock does
    });
    QTest::mouseClick(button("m_pLockBtn"), Qt::LeftButton);
    EXPECT_EQ(QStringLiteral("Velmora::CLockWnd"), strClass);
    EXPECT_EQ(m_pWindow.get(), pParent);
    EXPECT_EQ(m_pTitle->mapToGlobal(QPoint(m_pTitle->width(), 0)), topRight);
}

// The lock is lifted through its form, shown inside the overlay: one form
// however often the overlay is clicked, the keyboard in its password edit,
// a wrong password refused on the form itself (a toast could lie under the
// overlay and show only after the unlock), the right one ending the lock.
TEST_F(WindowTitleTest, TheLockIsLiftedThroughItsFormWithTheStoredPasswordOnly)
{
    const VelmoraTest::SLockWalk walk = VelmoraTest::walkTheLock(m_pTitle, QStringLiteral("Admin#2020"));
    EXPECT_FALSE(walk.bFormRanItsOwnLoop);
    EXPECT_EQ(1, walk.nFormsShown);
    EXPECT_TRUE(walk.bPasswordHasKeyboard);
    EXPECT_EQ("In correct username or password, please try again.", walk.wrongPasswordNotice.toStdString());
    EXPECT_EQ("", walk.toasts.join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(walk.bLockedAfterWrongPassword);
    EXPECT_TRUE(walk.bUnlocked);
}

// A loss and a resume raised on the device SDK's thread reach the bar on
// the GUI thread, in order; other codes change nothing.
TEST_F(WindowTitleTest, DeviceSdkExceptionsSetTheOnlineState)
{
    QLabel* pOnline = nullptr;
    for (QLabel* pLabel : m_pTitle->findChildren<QLabel*>()) {
        if (pLabel->objectName().isEmpty() && pLabel->isHidden())
            pOnline = pLabel;
    }
    ASSERT_NE(nullptr, pOnline);
    struct Case
    {
        unsigned long dwCode;
        QString strToolTip;
    };
    const Case cases[] = {{0x8000, QStringLiteral("Offline")},
                          {0x1234, QStringLiteral("Offline")},
                          {0x8017, QStringLiteral("Online")},
                          {0x8000, QStringLiteral("Offline")}};
    for (const Case& c : cases) {
        ASSERT_TRUE(FLK_Test_RaiseException(c.dwCode, 7, 0));
        ASSERT_TRUE(FLK_Test_WaitIdle(5000));
        QCoreApplication::processEvents();
        EXPECT_EQ(c.strToolTip, pOnline->toolTip()) << std::hex << c.dwCode;
    }
}
