#include "ui/PortConfig/tests/ProgramFolderFixture.h"

#include "ui/Lock/CLockDlg.h"
#include "ui/Lock/CLockWnd.h"

#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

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

    // Runs pDrive on the unlock dialog that the next press on the overlay opens.
    void pressOverlay(CLockWnd& lock, std::function<void(CLockDlg*)> pDrive)
    {
        QTimer::singleShot(0, &m_window, [this, pDrive] {
            CLockDlg* pDialog = m_window.findChild<CLockDlg*>();
            ASSERT_NE(nullptr, pDialog);
            pDrive(pDialog);
            if (pDialog->isVisible()) // never leave the nested loop running
                pDialog->reject();
        });
        QTest::mouseClick(&lock, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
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
        EXPECT_EQ(dialog.tr("In correct username or password, please try again."),
                  Loomkit::CTestSeams::Instance()->toasts().value(0));
        Loomkit::CTestSeams::Instance()->clear();
        if (!dialog.GetConfirmBtn()->isEnabled())
            break;
    }
    // The third failure starts a wait: confirming does nothing until it ends.
    ASSERT_FALSE(dialog.GetConfirmBtn()->isEnabled());
    confirm(&dialog, kPassword);
    EXPECT_TRUE(dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.GetConfirmBtn()->isEnabled(), 5000);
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

    pressOverlay(lock, [](CLockDlg* pDialog) {
        confirm(pDialog, QStringLiteral("wrong1234"));
        EXPECT_TRUE(pDialog->isVisible());
        QTest::mouseClick(pDialog->GetCancelBtn(), Qt::LeftButton);
    });
    EXPECT_TRUE(lock.isVisible());
    EXPECT_EQ(nullptr, m_window.findChild<CLockDlg*>());

    pressOverlay(lock, [](CLockDlg* pDialog) {
        EXPECT_EQ(QString(), edit(pDialog, "pPassword")->text()); // a fresh dialog
        confirm(pDialog, kPassword);
    });
    EXPECT_FALSE(lock.isVisible());
    EXPECT_EQ(QDialog::Accepted, lock.result());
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

} // namespace
} // namespace Velmora
