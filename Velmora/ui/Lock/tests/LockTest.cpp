#include "ui/PortConfig/tests/ProgramFolderFixture.h"

#include "ui/Lock/CLockDlg.h"
#include "ui/Lock/CLockWnd.h"

#include <Loomkit/CTestSeams.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <vector>

namespace Velmora {
namespace {

const QString kPassword = QStringLiteral("Abcdef12\u00e9");

class LockTest : public UiTest::ProgramFolderFixture
{
protected:
    void SetUp() override
    {
        ProgramFolderFixture::SetUp();
        ASSERT_TRUE(userManager()->CreateUser("admin", kPassword.toStdString(), 0, "Super Admin,can not delete."));
        ASSERT_TRUE(userManager()->UserLogin("admin", kPassword.toStdString()));
        m_window.resize(800, 600);
        m_window.show();
    }

    static QLineEdit* edit(QWidget* pDialog, const char* szName)
    {
        return pDialog->findChild<QLineEdit*>(QString::fromLatin1(szName));
    }

    // Types a password and confirms, as the operator does.
    static void confirm(CLockDlg* pDialog, const QString& strPassword)
    {
        QLineEdit* pPassword = edit(pDialog, "pPassword");
        pPassword->clear();
        UiTest::typeText(pPassword, strPassword);
        QTest::mouseClick(pDialog->GetConfirmBtn(), Qt::LeftButton);
    }

    // What the form says on itself, below the password.
    static QString notice(CLockDlg* pDialog)
    {
        auto* pLabel = pDialog->findChild<QLabel*>(QStringLiteral("m_pLabelNotice"));
        return pLabel && pLabel->isVisible() ? pLabel->text() : QStringLiteral("(no notice shown)");
    }

    // The unlock form that a press on the overlay shows inside it.
    static CLockDlg* pressOverlay(CLockWnd& lock, const QPoint& pos = QPoint(10, 10))
    {
        QTest::mouseClick(&lock, Qt::LeftButton, Qt::NoModifier, pos);
        CLockDlg* pShown = nullptr;
        for (CLockDlg* pForm : lock.findChildren<CLockDlg*>()) {
            if (pForm->isVisible())
                pShown = pForm;
        }
        return pShown;
    }

    QWidget m_window;
};

TEST_F(LockTest, UnlockNeedsTheExactStoredPassword)
{
    CLockDlg dialog(&m_window);
    dialog.open();
    EXPECT_EQ(QStringLiteral("admin"), edit(&dialog, "pUserEdit")->text());
    EXPECT_EQ(Qt::NoFocus, edit(&dialog, "pUserEdit")->focusPolicy());

    for (const QString& strWrong : {QString(), QStringLiteral("abcdef12\u00e9"), QStringLiteral("Abcdef12")}) {
        confirm(&dialog, strWrong);
        EXPECT_TRUE(dialog.isVisible()) << qPrintable(strWrong);
        EXPECT_TRUE(notice(&dialog).startsWith(dialog.tr("In correct username or password, please try again.")))
            << qPrintable(notice(&dialog));
        if (!dialog.GetConfirmBtn()->isEnabled())
            break;
    }
    // The third failure starts a wait: confirming does nothing until it ends.
    ASSERT_FALSE(dialog.GetConfirmBtn()->isEnabled());
    confirm(&dialog, kPassword);
    EXPECT_TRUE(dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.GetConfirmBtn()->isEnabled(), vlmtest::kHangBoundMs);
    confirm(&dialog, kPassword);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog.result());
}

TEST_F(LockTest, WaitAfterFailuresGrowsToALimit)
{
    const std::pair<int, int> cases[] = {{1, 0}, {2, 0}, {3, 1000}, {4, 2000}, {5, 4000}, {9, 60000}, {1000, 60000}};
    for (const auto& c : cases)
        EXPECT_EQ(c.second, CLockDlg::retryDelayMs(c.first)) << c.first;
}

// The lock's clock, moved by the test; the count of failures starts afresh.
class LockWaitTest : public LockTest
{
protected:
    void SetUp() override
    {
        LockTest::SetUp();
        CLockDlg::setClock([this] { return m_nNowMs; });
        Loomkit::CTestSeams::Instance()->clear();
    }
    void TearDown() override
    {
        CLockDlg::setClock(CLockDlg::ClockFn());
        LockTest::TearDown();
    }

    // Types a password into the form and presses Enter, as the operator does.
    static void typeAndEnter(CLockDlg* pForm, const QString& strPassword)
    {
        QLineEdit* pPassword = edit(pForm, "pPassword");
        pPassword->clear();
        UiTest::typeText(pPassword, strPassword);
        QTest::keyClick(pPassword, Qt::Key_Return);
    }

    static QString waitText(int nSeconds)
    {
        return CLockDlg::tr("Too many failed attempts. Please wait %1 seconds before trying again.").arg(nSeconds);
    }

    qint64 m_nNowMs = 5000000;
};

const QString kRefusal = QStringLiteral("In correct username or password, please try again.");

// Each refusal is said on the form; from the third one the wait is said
// there too, with the seconds left counting down on the lock's clock, and
// OK is disabled exactly while it runs. Swept over the failures up to past
// the longest wait and around each second of the countdown.
TEST_F(LockWaitTest, TheFormSaysWhyItRefusesAndHowLongItWaits)
{
    CLockWnd lock(&m_window);
    lock.open();
    CLockDlg* pForm = pressOverlay(lock);
    ASSERT_NE(nullptr, pForm);
    EXPECT_EQ("", notice(pForm).toStdString());
    for (int nFailures = 1; nFailures <= 10; ++nFailures) {
        typeAndEnter(pForm, QStringLiteral("wrong%1").arg(nFailures));
        ASSERT_TRUE(lock.isVisible());
        const int nDelayMs = CLockDlg::retryDelayMs(nFailures);
        if (nDelayMs == 0) {
            EXPECT_EQ(kRefusal.toStdString(), notice(pForm).toStdString()) << nFailures;
            EXPECT_TRUE(pForm->GetConfirmBtn()->isEnabled()) << nFailures;
            continue;
        }
        const qint64 nStartMs = m_nNowMs;
        std::vector<int> offsets = {0,           1, 999, 1000, 1001, nDelayMs - 1001, nDelayMs - 1000, nDelayMs - 999,
                                    nDelayMs - 1};
        for (int nOffsetMs : offsets) {
            if (nOffsetMs < 0 || nOffsetMs >= nDelayMs)
                continue;
            m_nNowMs = nStartMs + nOffsetMs;
            const QString strExpected = kRefusal + QLatin1Char('\n') + waitText((nDelayMs - nOffsetMs + 999) / 1000);
            EXPECT_TRUE(vlmtest::waitUntil([&] { return notice(pForm) == strExpected; }))
                << nFailures << " failures, " << nOffsetMs << " ms: " << qPrintable(notice(pForm));
            EXPECT_FALSE(pForm->GetConfirmBtn()->isEnabled()) << nFailures << " failures, " << nOffsetMs << " ms";
        }
        // Enter during the wait does nothing, not even with the right password.
        typeAndEnter(pForm, kPassword);
        EXPECT_TRUE(lock.isVisible()) << nFailures;
        m_nNowMs = nStartMs + nDelayMs;
        EXPECT_TRUE(vlmtest::waitUntil([&] { return pForm->GetConfirmBtn()->isEnabled(); })) << nFailures;
        EXPECT_EQ(kRefusal.toStdString(), notice(pForm).toStdString()) << nFailures;
    }
    typeAndEnter(pForm, kPassword);
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(QDialog::Accepted, lock.result());
    // Everything was said on the form: no notice is left to pop up now.
    EXPECT_EQ("", Loomkit::CTestSeams::Instance()->toasts().join(QLatin1Char('|')).toStdString());
}

// A form opened while a wait runs (the earlier one cancelled) says why its
// OK is disabled before anything is typed.
TEST_F(LockWaitTest, AFormOpenedDuringAWaitSaysSo)
{
    CLockWnd lock(&m_window);
    lock.open();
    CLockDlg* pForm = pressOverlay(lock);
    ASSERT_NE(nullptr, pForm);
    for (int i = 0; i < 3; ++i)
        typeAndEnter(pForm, QStringLiteral("wrong"));
    QTest::mouseClick(pForm->GetCancelBtn(), Qt::LeftButton);
    m_nNowMs += 400;
    pForm = pressOverlay(lock);
    ASSERT_NE(nullptr, pForm);
    EXPECT_EQ(waitText(1).toStdString(), notice(pForm).toStdString());
    EXPECT_FALSE(pForm->GetConfirmBtn()->isEnabled());
    m_nNowMs += 600;
    EXPECT_TRUE(vlmtest::waitUntil([&] { return pForm->GetConfirmBtn()->isEnabled(); }));
    EXPECT_EQ("", notice(pForm).toStdString());
    typeAndEnter(pForm, kPassword);
    EXPECT_EQ(QDialog::Accepted, lock.result());
    EXPECT_EQ("", Loomkit::CTestSeams::Instance()->toasts().join(QLatin1Char('|')).toStdString());
}

// Enter in the password edit confirms, also after the mouse has been on
// the form's buttons (a button that had the keyboard once must not keep
// Enter from confirming).
TEST_F(LockWaitTest, EnterConfirmsAfterAClickOnEitherButton)
{
    const char* const buttons[] = {"OK", "Cancel"};
    for (const char* szButton : buttons) {
        CLockWnd lock(&m_window);
        lock.open();
        CLockDlg* pForm = pressOverlay(lock);
        ASSERT_NE(nullptr, pForm) << szButton;
        if (QString::fromLatin1(szButton) == QLatin1String("OK")) {
            edit(pForm, "pPassword")->clear();
            UiTest::typeText(edit(pForm, "pPassword"), QStringLiteral("wrong"));
            QTest::mouseClick(pForm->GetConfirmBtn(), Qt::LeftButton);
        } else {
            QTest::mouseClick(pForm->GetCancelBtn(), Qt::LeftButton);
            pForm = pressOverlay(lock);
            ASSERT_NE(nullptr, pForm) << szButton;
        }
        QTest::mouseClick(edit(pForm, "pPassword"), Qt::LeftButton);
        typeAndEnter(pForm, kPassword);
        EXPECT_EQ(QDialog::Accepted, lock.result()) << szButton;
        lock.accept();
    }
}

// A refused password stays in its edit, but what the operator types next
// replaces it: the right password typed after a wrong one unlocks, whether
// the refusal came from Enter or from OK, and whether the operator types at
// once, clicks into the edit first or starts with Backspace. Nothing is
// cleared by the test: the keys are the operator's.
TEST_F(LockWaitTest, WhatIsTypedAfterARefusalReplacesTheRefusedPassword)
{
    enum class Confirm
    {
        Enter,
        OkButton
    };
    enum class Then
    {
        Type,
        ClickEditThenType,
        BackspaceThenType
    };
    struct Case
    {
        const char* szWhat;
        Confirm eConfirm;
        Then eThen;
    };
    const Case cases[] = {
        {"Enter, then typed", Confirm::Enter, Then::Type},
        {"Enter, click into the edit, typed", Confirm::Enter, Then::ClickEditThenType},
        {"Enter, Backspace, typed", Confirm::Enter, Then::BackspaceThenType},
        {"OK, click into the edit, typed", Confirm::OkButton, Then::ClickEditThenType},
        {"OK, then typed", Confirm::OkButton, Then::Type},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        CLockWnd lock(&m_window);
        lock.open();
        CLockDlg* pForm = pressOverlay(lock);
        ASSERT_NE(nullptr, pForm);
        QLineEdit* pPassword = edit(pForm, "pPassword");
        QTest::mouseClick(pPassword, Qt::LeftButton);
        UiTest::typeText(pPassword, QStringLiteral("wrong"));
        if (c.eConfirm == Confirm::Enter)
            QTest::keyClick(pPassword, Qt::Key_Return);
        else
            QTest::mouseClick(pForm->GetConfirmBtn(), Qt::LeftButton);
        ASSERT_TRUE(lock.isVisible());
        EXPECT_EQ("wrong", pPassword->text().toStdString()); // the refused text is still there
        if (c.eThen == Then::ClickEditThenType)
            QTest::mouseClick(pPassword, Qt::LeftButton, Qt::NoModifier, QPoint(pPassword->width() - 4, 16));
        QWidget* pKeys = QApplication::focusWidget() ? QApplication::focusWidget() : pPassword;
        EXPECT_EQ(pPassword, pKeys);
        if (c.eThen == Then::BackspaceThenType)
            QTest::keyClick(pKeys, Qt::Key_Backspace);
        UiTest::typeText(pKeys, kPassword);
        EXPECT_EQ(kPassword.toStdString(), pPassword->text().toStdString());
        QTest::keyClick(pKeys, Qt::Key_Return);
        EXPECT_FALSE(lock.isVisible());
        EXPECT_EQ(QDialog::Accepted, lock.result());
    }
}

TEST_F(LockTest, NobodyLoggedInNeverUnlocks)
{
    userManager()->Logout();
    CLockDlg dialog(&m_window);
    dialog.open();
    EXPECT_EQ(QString(), edit(&dialog, "pUserEdit")->text());
    confirm(&dialog, QString());
    EXPECT_TRUE(dialog.isVisible());
    dialog.reject();
}

TEST_F(LockTest, OverlaySurvivesEscapeCloseCancelAndAWrongPassword)
{
    CLockWnd lock(&m_window);
    EXPECT_EQ(m_window.size(), lock.size());
    lock.open();
    QTest::keyClick(&lock, Qt::Key_Escape);
    EXPECT_TRUE(lock.isVisible());
    EXPECT_FALSE(lock.close());
    EXPECT_TRUE(lock.isVisible());

    CLockDlg* pForm = pressOverlay(lock);
    ASSERT_NE(nullptr, pForm);
    confirm(pForm, QStringLiteral("wrong1234"));
    EXPECT_TRUE(pForm->isVisible());
    const QPointer<CLockDlg> pCancelled(pForm);
    QTest::mouseClick(pForm->GetCancelBtn(), Qt::LeftButton);
    EXPECT_TRUE(lock.isVisible());
    EXPECT_FALSE(pForm->isVisible());
    // It goes once control is back in an event loop, as the lock's exec() is.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pCancelled.isNull()) << "a cancelled form goes";

    pForm = pressOverlay(lock);
    ASSERT_NE(nullptr, pForm);
    EXPECT_EQ(QString(), edit(pForm, "pPassword")->text()); // a fresh form
    confirm(pForm, kPassword);
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(QDialog::Accepted, lock.result());
}

// The form is centred on the part of the overlay that the screen shows.
TEST_F(LockTest, TheFormIsCentredOnWhatTheScreenShowsOfTheOverlay)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const struct
    {
        QPoint overlayAt;
        QRect shown; // global
    } cases[] = {
        {available.topLeft(), QRect(available.topLeft(), m_window.size())},
        {available.topLeft() - QPoint(300, 0), QRect(available.topLeft(), m_window.size() - QSize(300, 0))},
    };
    for (const auto& c : cases) {
        CLockWnd lock(&m_window);
        lock.move(c.overlayAt);
        lock.open();
        CLockDlg* pForm = pressOverlay(lock, lock.mapFromGlobal(c.shown.topLeft() + QPoint(5, 5)));
        ASSERT_NE(nullptr, pForm) << c.overlayAt.x() << "," << c.overlayAt.y();
        const QPoint offCentre = pForm->mapToGlobal(pForm->rect().center()) - c.shown.center();
        EXPECT_LE(offCentre.manhattanLength(), 1) << c.overlayAt.x() << "," << c.overlayAt.y();
        lock.accept();
    }
}

TEST_F(LockTest, OverlayShowsItsPadlockAndHowToUnlock)
{
    // Without compositing the overlay shows as it paints: it must tell the operator to click.
    CLockWnd lock(&m_window);
    lock.open();
    const QImage shown = lock.grab().toImage();
    const QPoint centre = shown.rect().center();
    auto lightPixels = [&shown](const QRect& rect) {
        int nCount = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                nCount += shown.pixelColor(x, y).lightness() > 180;
        return nCount;
    };
    EXPECT_GT(lightPixels(QRect(centre.x() - 44, centre.y() - 80, 88, 90)), 200) << "padlock";
    EXPECT_GT(lightPixels(QRect(0, centre.y() + 10, shown.width(), 60)), 100) << "hint";
    EXPECT_EQ(lightPixels(QRect(0, 0, shown.width(), 100)), 0);
    lock.accept();
}

// The overlay with its form over a window the size of the screen: the form
// is wholly inside, and around it the padlock and hint are gone, so no part
// of them peeks out. Kept as a picture when asked, once per screen size:
//   VLM_SCREENSHOT_DIR=<folder> QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1366x768x24"
//       build/tests/velmora_tests --gtest_filter=LockTest.TheFormTakesThePadlocksPlace
TEST_F(LockTest, TheFormTakesThePadlocksPlace)
{
    m_window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    CLockWnd lock(&m_window);
    lock.move(m_window.geometry().topLeft());
    lock.open();
    CLockDlg* pForm = pressOverlay(lock);
    ASSERT_NE(nullptr, pForm);
    EXPECT_TRUE(lock.rect().contains(pForm->geometry()));
    const QImage shown = lock.grab().toImage();
    int nLight = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            nLight += !pForm->geometry().contains(x, y) && shown.pixelColor(x, y).lightness() > 180;
    }
    EXPECT_EQ(0, nLight);
    const QString strFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (!strFolder.isEmpty()) {
        EXPECT_TRUE(
            shown.save(QStringLiteral("%1/LockForm-%2x%3.png").arg(strFolder).arg(shown.width()).arg(shown.height())));
    }
    lock.accept();
}

} // namespace
} // namespace Velmora
