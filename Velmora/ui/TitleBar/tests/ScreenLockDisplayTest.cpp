// The screen lock on a real display with a plain window manager, at the
// screen's size: the unlock form must be what the screen shows and take the
// keyboard, a wrong password's notice must show on the form, nothing may
// come up after the lock, and the stored password must end it. Pictures of
// the refusal when asked:
//   VLM_SCREENSHOT_DIR=<folder> ./check.sh display -R ScreenLockDisplayTest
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
#include <QLabel>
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

QImage screenPicture(QWidget* pWidget)
{
    return pWidget->screen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where the screen shows the widget as it draws itself, at nine in ten of
// its pixels (a blinking text cursor may differ), wherever the window
// system put it: the position a window believes it has can lag behind.
// (-1, -1) when it shows it nowhere.
QPoint whereShown(QWidget* pWidget, const QImage& shown)
{
    const QImage own = pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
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
                return QPoint(x, y);
        }
    }
    return QPoint(-1, -1);
}

bool screenShows(QWidget* pWidget)
{
    return whereShown(pWidget, screenPicture(pWidget)) != QPoint(-1, -1);
}

// Whether the screen shows the form with its notice exactly as the form
// draws it, and the notice has text: a notice the size of a line of text is
// too small a part of the form to count in its nine in ten (which a place
// a pixel or two beside the form's may reach as well).
bool screenShowsNotice(QWidget* pForm, QWidget* pNotice)
{
    const QImage shown = screenPicture(pForm);
    const QPoint formAt = whereShown(pForm, shown);
    if (formAt == QPoint(-1, -1))
        return false;
    const QImage own = pForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect rcNotice(pNotice->mapTo(pForm, QPoint(0, 0)), pNotice->size());
    const QRgb background = own.pixel(rcNotice.topLeft());
    int nText = 0;
    for (int y = rcNotice.top(); y <= rcNotice.bottom(); ++y) {
        for (int x = rcNotice.left(); x <= rcNotice.right(); ++x)
            nText += !near(own.pixel(x, y), background);
    }
    if (nText < 50)
        return false;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QRect rcShown = rcNotice.translated(formAt + QPoint(dx, dy));
            if (!shown.rect().contains(rcShown))
                continue;
            bool bSame = true;
            for (int y = rcNotice.top(); bSame && y <= rcNotice.bottom(); ++y) {
                for (int x = rcNotice.left(); bSame && x <= rcNotice.right(); ++x)
                    bSame = near(own.pixel(x, y),
                                 shown.pixel(rcShown.left() + x - rcNotice.left(), rcShown.top() + y - rcNotice.top()));
            }
            if (bSame)
                return true;
        }
    }
    return false;
}

// Keeps the screen as it is now when asked (VLM_SCREENSHOT_DIR).
void keepScreenshot(QWidget* pWidget, const QString& strName)
{
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (strFolder.isEmpty())
        return;
    const QImage shown = screenPicture(pWidget);
    EXPECT_TRUE(
        shown.save(QStringLiteral("%1/%2-%3x%4.png").arg(strFolder, strName).arg(shown.width()).arg(shown.height())));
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
    checks.afterWrongPassword = [&](CLockWnd*, CLockDlg* pForm) {
        auto* pNotice = pForm->findChild<QLabel*>(QStringLiteral("m_pLabelNotice"));
        bNoticeOnScreen =
            pNotice && vlmtest::waitUntil([pForm, pNotice] { return screenShowsNotice(pForm, pNotice); }, 10000);
        keepScreenshot(pForm, QStringLiteral("LockRefusal"));
    };
    const VelmoraTest::SLockWalk walk = VelmoraTest::walkTheLock(m_pTitle, QStringLiteral("Admin#2020"), checks);
    EXPECT_FALSE(walk.bFormRanItsOwnLoop);
    EXPECT_EQ(1, walk.nFormsShown);
    EXPECT_TRUE(bFormOnScreen) << "the screen does not show the unlock form";
    EXPECT_TRUE(bOverlayHasTheKeyboard) << "the window manager did not give the overlay the keyboard";
    EXPECT_TRUE(walk.bPasswordHasKeyboard);
    EXPECT_EQ("In correct username or password, please try again.", walk.wrongPasswordNotice.toStdString());
    EXPECT_TRUE(walk.bLockedAfterWrongPassword);
    EXPECT_TRUE(bNoticeOnScreen) << "the screen does not show the wrong password's notice on the form";
    EXPECT_TRUE(walk.bUnlocked);
    // Nothing said during the lock comes up after it.
    EXPECT_EQ("", walk.toasts.join(QLatin1Char('|')).toStdString());
    EXPECT_TRUE(Loomkit::CInformationDlg::VisibleToasts().isEmpty());
    EXPECT_TRUE(vlmtest::waitUntil([this] { return QGuiApplication::focusWindow() == m_pWindow->windowHandle(); }))
        << "the window gets the keyboard back";
}

// Failures in a row up to the longest wait: the form says how long it
// waits, counting down, and the screen shows it there while OK is disabled.
TEST_F(ScreenLockDisplayTest, TheWaitAfterFailuresShowsOnTheForm)
{
    qint64 nNowMs = 1000000;
    CLockDlg::setClock([&nNowMs] { return nNowMs; });
    const QString strRefusal = QStringLiteral("In correct username or password, please try again.");
    auto waitText = [&strRefusal](int nSeconds) {
        return strRefusal +
            QStringLiteral("\nToo many failed attempts. Please wait %1 seconds before trying again.").arg(nSeconds);
    };
    bool bWaitShown = false;
    bool bCountedDown = false;
    bool bOkDisabled = false;
    VelmoraTest::SLockWalkChecks checks;
    checks.afterWrongPassword = [&](CLockWnd*, CLockDlg* pForm) {
        auto* pNotice = pForm->findChild<QLabel*>(QStringLiteral("m_pLabelNotice"));
        ASSERT_NE(nullptr, pNotice);
        // The walk made the first failure; the ninth starts the longest wait.
        for (int nFailures = 2; nFailures <= 9; ++nFailures) {
            nNowMs += CLockDlg::retryDelayMs(nFailures - 1);
            ASSERT_TRUE(vlmtest::waitUntil([pForm] { return pForm->GetConfirmBtn()->isEnabled(); }));
            VelmoraTest::typeAndEnter(QStringLiteral("wrong"));
        }
        bOkDisabled = !pForm->GetConfirmBtn()->isEnabled();
        bWaitShown = pNotice->text() == waitText(60) &&
            vlmtest::waitUntil([pForm, pNotice] { return screenShowsNotice(pForm, pNotice); }, 10000);
        keepScreenshot(pForm, QStringLiteral("LockWait"));
        nNowMs += 1500;
        bCountedDown = vlmtest::waitUntil([&] { return pNotice->text() == waitText(59); }, 5000) &&
            vlmtest::waitUntil([pForm, pNotice] { return screenShowsNotice(pForm, pNotice); }, 10000);
        nNowMs += 60000;
        EXPECT_TRUE(vlmtest::waitUntil([pForm] { return pForm->GetConfirmBtn()->isEnabled(); }));
    };
    const VelmoraTest::SLockWalk walk = VelmoraTest::walkTheLock(m_pTitle, QStringLiteral("Admin#2020"), checks);
    CLockDlg::setClock(CLockDlg::ClockFn());
    EXPECT_TRUE(bOkDisabled);
    EXPECT_TRUE(bWaitShown) << "the screen does not show the wait on the form";
    EXPECT_TRUE(bCountedDown) << "the wait does not count down on the screen";
    EXPECT_TRUE(walk.bUnlocked);
    EXPECT_EQ("", walk.toasts.join(QLatin1Char('|')).toStdString());
}
