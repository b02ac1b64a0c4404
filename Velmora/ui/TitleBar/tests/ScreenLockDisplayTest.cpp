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
#include <QVector>
#include <QWindow>

#include <cstdlib>

using namespace Velmora;

namespace {

class ScreenLockDisplayTest : public VelmoraTest::TitledWindowFixture
{
protected:
    void SetUp() override
    {
        TitledWindowFixture::SetUp();
        VLM_SKIP_WITHOUT_DISPLAY();
        ASSERT_NO_FATAL_FAILURE(showWindow(QGuiApplication::primaryScreen()->availableGeometry()));
    }
};

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) <= 12;
}

// Whether the screen shows the widget as it draws itself, at nine in ten
// of its pixels (a blinking text cursor may differ), wherever the window
// system put it: the position a window believes it has can lag behind.
bool screenShows(QWidget* pWidget)
{
    const QImage own = pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage shown = pWidget->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    const int nW = own.width(), nH = own.height();
    // Pixels spread over the picture rule most places out at once.
    QVector<QPoint> samples;
    for (int i = 0; i < 16; ++i)
        samples << QPoint(i * (nW - 1) / 15, (i * 7 % 16) * (nH - 1) / 15);
    for (int y = 0; y + nH <= shown.height(); ++y) {
        for (int x = 0; x + nW <= shown.width(); ++x) {
            int nMissed = 0;
            for (const QPoint& sample : samples)
                nMissed += !near(own.pixel(sample), shown.pixel(x + sample.x(), y + sample.y()));
            if (nMissed > 2)
                continue;
            int nSame = 0;
            for (int v = 0; v < nH; ++v) {
                const auto* pOwn = reinterpret_cast<const QRgb*>(own.constScanLine(v));
                const auto* pShown = reinterpret_cast<const QRgb*>(shown.constScanLine(y + v)) + x;
                for (int u = 0; u < nW; ++u)
                    nSame += near(pOwn[u], pShown[u]);
            }
            if (nSame * 10 >= nW * nH * 9)
                return true;
        }
    }
    return false;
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
