// The screen lock on a real display with a plain window manager, at the
// screen's size: the unlock form must be what the screen shows and take the
// keyboard, a wrong password's notice must show over the lock, and the
// stored password must end it.
#include "TitleBarTestSupport.h"

#include "ui/Lock/CLockDlg.h"
#include "ui/Lock/CLockWnd.h"
#include "ui/TitleBar/CWindowTitle.h"

#include <DisplayTest.h>
#include <Fieldlink/Fieldlink.h>
#include <Loomkit/CInformationDlg.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <cstdlib>

using namespace Velmora;

namespace {

class ScreenLockDisplayTest : public VelmoraTest::TitleBarFixture
{
protected:
    void SetUp() override
    {
        TitleBarFixture::SetUp();
        ASSERT_TRUE(FLK_Init());
        VLM_SKIP_WITHOUT_DISPLAY();
        m_pWindow = VelmoraTest::makeTitledWindow(&m_pTitle);
        m_pWindow->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        m_pWindow->show();
        m_pWindow->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
    }
    void TearDown() override
    {
        m_pWindow.reset();
        FLK_Cleanup();
        TitleBarFixture::TearDown();
    }

    std::unique_ptr<QWidget> m_pWindow;
    CWindowTitle* m_pTitle = nullptr;
};

// Whether the screen shows the widget as it draws itself, at nine in ten of
// its pixels (a blinking text cursor may differ).
bool screenShows(QWidget* pWidget)
{
    const QImage own = pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint topLeft = pWidget->mapToGlobal(QPoint(0, 0));
    const QImage shown = pWidget->screen()
                             ->grabWindow(0, topLeft.x(), topLeft.y(), pWidget->width(), pWidget->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    if (own.size() != shown.size())
        return false;
    int nSame = 0;
    for (int y = 0; y < own.height(); ++y) {
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = own.pixel(x, y), b = shown.pixel(x, y);
            nSame +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 12;
        }
    }
    return nSame * 10 >= own.width() * own.height() * 9;
}

} // namespace

TEST_F(ScreenLockDisplayTest, TheUnlockFormIsOnTopTakesTheKeyboardAndEndsTheLock)
{
    bool bFormOnScreen = false;
    bool bOverlayHasTheKeyboard = false;
    bool bNoticeOnScreen = false;
    VelmoraTest::SLockWalkChecks checks;
    checks.whileShown = [&](CLockWnd* pLock, CLockDlg* pForm) {
        EXPECT_EQ(pLock->size(), m_pWindow->size());
        bFormOnScreen = vlmtest::waitUntil([pForm] { return screenShows(pForm); }, 10000);
        bOverlayHasTheKeyboard =
            vlmtest::waitUntil([pLock] { return QGuiApplication::focusWindow() == pLock->windowHandle(); }, 10000);
    };
    checks.afterWrongPassword = [&](CLockWnd*) {
        bNoticeOnScreen = vlmtest::waitUntil(
            [] {
                const QList<Loomkit::CInformationDlg*> toasts = Loomkit::CInformationDlg::VisibleToasts();
                return !toasts.isEmpty() && screenShows(toasts.last());
            },
            10000);
    };
    const VelmoraTest::SLockWalk walk = VelmoraTest::walkTheLock(m_pTitle, QStringLiteral("Admin#2020"), checks);
    EXPECT_FALSE(walk.bFormRanItsOwnLoop);
    EXPECT_EQ(1, walk.nFormsShown);
    EXPECT_TRUE(bFormOnScreen) << "the screen does not show the unlock form";
    EXPECT_TRUE(bOverlayHasTheKeyboard) << "the window manager did not give the overlay the keyboard";
    EXPECT_TRUE(walk.bPasswordHasKeyboard);
    EXPECT_EQ("In correct username or password, please try again.",
              walk.wrongPasswordToasts.join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(walk.bLockedAfterWrongPassword);
    EXPECT_TRUE(bNoticeOnScreen) << "the screen does not show the wrong password's notice";
    EXPECT_TRUE(walk.bUnlocked);
    EXPECT_TRUE(
        vlmtest::waitUntil([this] { return QGuiApplication::focusWindow() == m_pWindow->windowHandle(); }, 10000))
        << "the window gets the keyboard back";
}
