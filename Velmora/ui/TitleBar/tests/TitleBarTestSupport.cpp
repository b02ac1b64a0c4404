/*
 * Sets up what the title bar tests run in: a temporary program folder with a new database, a
 * logged-in administrator, loaded settings and emptied Loomkit seams, and on top of that a
 * frameless window holding a real title bar. The helpers type, move the mouse and answer modal
 * dialogs from a timer, since a dialog's exec() holds up the test's own code. walkTheLock() joins
 * them into one pass through the screen lock. Much of this state lives in process-wide singletons,
 * so TearDown has to undo what SetUp did before the next test begins.
 */
#include "TitleBarTestSupport.h"

#include "ui/Lock/CLockDlg.h"
#include "ui/Lock/CLockWnd.h"
#include "ui/TitleBar/CWindowTitle.h"

#include <Datacourt/CClientPropertyMgr.h>
#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CLocalUserManager.h>
#include <Fieldlink/Fieldlink.h>
#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <WaitUntil.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace VelmoraTest {

// The steps build on each other: the folder is set before the database is created in it, the user
// manager opens after that, and the account must exist before it can log in.
void TitleBarFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    Datacourt::CDatacourt::setProgramFolder(m_dir.path());
    QString strError;
    ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(m_dir.path() + QStringLiteral("/db"), nullptr, &strError))
        << qPrintable(strError);
    auto* pUsers = Keel::CSingleton<Datacourt::CLocalUserManager>::Instance();
    ASSERT_TRUE(pUsers->initManager());
    ASSERT_TRUE(
        pUsers->CreateUser("admin", "Admin#2020", Datacourt::UserRole::Administrator, "Super Admin,can not delete."));
    ASSERT_TRUE(pUsers->UserLogin("admin", "Admin#2020"));
    ASSERT_TRUE(pUsers->GetLoginUser()->UpdateLoginInfo()); // as the login dialog records it
    writeSettings({0, 1, 6, 7, 16, 17, 19}, 0, 0, 0);
    Loomkit::CTestSeams::Instance()->clear();
    // Declines any question a test did not prepare an answer for.
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
}

void TitleBarFixture::TearDown()
{
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
    Keel::CSingleton<Datacourt::CLocalUserManager>::Instance()->unInitManager();
    Datacourt::CDatacourt::setProgramFolder(QString());
}

QString TitleBarFixture::setupPath() const
{
    return m_dir.filePath(QStringLiteral("Setup.xml"));
}

// The stored language goes into the file, while the current one goes only to the property manager,
// so a test can make them differ. With {19, 1}, 1, 0, 1 the file lists "19,1", stores "1" for key
// 0 and has version type 0.
void TitleBarFixture::writeSettings(const QList<int>& languages, int nStoredLanguage, int nVersionType,
                                    int nCurrentLanguage)
{
    QStringList listLanguages;
    for (int nLanguage : languages)
        listLanguages << QString::number(nLanguage);
    QFile file(setupPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("<Setup><VersionType>%1</VersionType><Languages>%2</Languages>"
                              "<ClientConfig><Item key=\"0\" value=\"%3\"/></ClientConfig></Setup>\n")
                   .arg(nVersionType)
                   .arg(listLanguages.join(QLatin1Char(',')))
                   .arg(nStoredLanguage)
                   .toUtf8());
    // Closing flushes the buffered text, so the load below reads a complete file.
    file.close();
    ASSERT_TRUE(Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->LoadConfigXml(setupPath()));
    Keel::CSingleton<Datacourt::CClientPropertyMgr>::Instance()->Init(nCurrentLanguage);
}

QString TitleBarFixture::storedLanguage() const
{
    // A reader of its own, so the file is read back rather than the running client's copy.
    Frontledger::CClientConfigManager reader;
    // A file that cannot be read gives a null string, which differs from any stored number.
    if (!reader.LoadConfigXml(setupPath()))
        return QString();
    return reader.GetClientConfig().value(Frontledger::CClientConfigManager::KeyLanguage);
}

// Delivers the event straight to the widget and returns once it is handled. The real pointer stays
// where it is, so the result does not depend on the display.
void moveMouse(QWidget* pWidget, const QPoint& pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, pWidget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &move);
}

// Returns at once and calls pCheck a single time, from within the loop of the next visible modal
// widget. It stays armed until one appears, so anything pCheck captures by reference must live
// that long.
void onNextModal(std::function<void(QWidget*)> pCheck)
{
    auto* pTimer = new QTimer(qApp);
    pTimer->setInterval(5);
    QObject::connect(pTimer, &QTimer::timeout, pTimer, [pTimer, pCheck]() {
        QWidget* pModal = QApplication::activeModalWidget();
        // A dialog can be the active modal widget before it is visible, so the timer keeps polling
        // until it is.
        if (!pModal || !pModal->isVisible())
            return;
        // Stopped before the callback, which may run event loops of its own in which the timer
        // would fire again for the same dialog. deleteLater() keeps the timer and this lambda
        // alive until the handler has returned.
        pTimer->stop();
        pTimer->deleteLater();
        pCheck(pModal);
    });
    pTimer->start();
}

// The SDK is started before the title bar, which owns the SDK's exception notice, and TearDown
// goes the other way: window first, then SDK.
void TitledWindowFixture::SetUp()
{
    TitleBarFixture::SetUp();
    ASSERT_TRUE(FLK_Init());
    m_pWindow = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    auto* pLayout = new QVBoxLayout(m_pWindow.get());
    pLayout->setContentsMargins(0, 0, 0, 0);
    m_pTitle = new Velmora::CWindowTitle(m_pWindow.get());
    m_pTitle->SetTitleText(QStringLiteral("Plakard Lite"));
    pLayout->addWidget(m_pTitle);
    pLayout->addStretch();
}

void TitledWindowFixture::TearDown()
{
    m_pWindow.reset();
    FLK_Cleanup();
    TitleBarFixture::TearDown();
}

void TitledWindowFixture::showWindow(const QRect& geometry)
{
    m_pWindow->setGeometry(geometry);
    m_pWindow->show();
    m_pWindow->activateWindow();
    // Keyboard focus needs an active window. A failed assertion leaves only this function, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
}

// Ctrl+A selects the old text so that the new one replaces it. The focus is looked up again for
// every key because a key can move it or close the form; without a focus widget the key is
// dropped.
void typeAndEnter(const QString& strText)
{
    if (QWidget* pFocus = QApplication::focusWidget())
        QTest::keyClick(pFocus, Qt::Key_A, Qt::ControlModifier);
    for (const QChar ch : strText) {
        if (QWidget* pFocus = QApplication::focusWidget())
            QTest::sendKeyEvent(QTest::Click, pFocus, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    if (QWidget* pFocus = QApplication::focusWidget())
        QTest::keyClick(pFocus, Qt::Key_Return);
}

namespace {

// Hidden forms may still be children of the overlay, so only visible ones count.
QList<Velmora::CLockDlg*> shownForms(Velmora::CLockWnd* pLock)
{
    QList<Velmora::CLockDlg*> shown;
    for (Velmora::CLockDlg* pForm : pLock->findChildren<Velmora::CLockDlg*>()) {
        if (pForm->isVisible())
            shown << pForm;
    }
    return shown;
}

// A click on the overlay, as the operator's; a form that runs a modal loop
// of its own is noted and closed, so the walk goes on.
void clickOverlay(Velmora::CLockWnd* pLock, const QPoint& pos, SLockWalk& walk)
{
    // Queued before the click, because a form with its own loop would keep mouseClick() from
    // returning; the timer then fires inside that loop. Otherwise it finds no such form and does
    // nothing.
    QTimer::singleShot(0, pLock, [&walk] {
        if (auto* pForm = qobject_cast<Velmora::CLockDlg*>(QApplication::activeModalWidget())) {
            walk.bFormRanItsOwnLoop = true;
            pForm->reject();
        }
    });
    QTest::mouseClick(pLock, Qt::LeftButton, Qt::NoModifier, pos);
}

} // namespace

// Arms the catcher, then clicks the lock button; that click returns only when the lock has ended,
// so the result is complete by then. A result left at its defaults means the overlay never came
// up.
SLockWalk walkTheLock(Velmora::CWindowTitle* pTitle, const QString& strPassword, const SLockWalkChecks& checks)
{
    SLockWalk walk;
    onNextModal([&](QWidget* pModal) {
        auto* pLock = qobject_cast<Velmora::CLockWnd*>(pModal);
        if (!pLock) {
            static_cast<QDialog*>(pModal)->accept();
            return;
        }
        if (!QTest::qWaitForWindowExposed(pLock)) {
            pLock->accept();
            return;
        }
        // Two clicks near opposite corners, at (20, 20) and, on a 1024 by 600 overlay, (1004,
        // 580). The count below shows whether the second one opened another form.
        clickOverlay(pLock, QPoint(20, 20), walk);
        clickOverlay(pLock, QPoint(pLock->width() - 20, pLock->height() - 20), walk);
        // From here on, toasts belong to the unlocking itself.
        Loomkit::CTestSeams::Instance()->clear();
        const QList<Velmora::CLockDlg*> forms = shownForms(pLock);
        walk.nFormsShown = forms.size();
        if (forms.size() == 1) {
            if (checks.whileShown)
                checks.whileShown(pLock, forms.first());
            auto* pPassword = forms.first()->findChild<QLineEdit*>(QStringLiteral("pPassword"));
            walk.bPasswordHasKeyboard =
                pPassword && vlmtest::waitUntil([pPassword] { return QApplication::focusWidget() == pPassword; }, 5000);
        }
        // One extra letter makes the password wrong, for example "Admin#2020x".
        typeAndEnter(strPassword + QStringLiteral("x"));
        walk.bLockedAfterWrongPassword = pLock->isVisible();
        // Looked up afresh, since the refusal may have closed or replaced the form.
        const QList<Velmora::CLockDlg*> formsAfter = shownForms(pLock);
        if (formsAfter.size() == 1) {
            auto* pNotice = formsAfter.first()->findChild<QLabel*>(QStringLiteral("m_pLabelNotice"));
            if (pNotice && pNotice->isVisible())
                walk.wrongPasswordNotice = pNotice->text();
            if (checks.afterWrongPassword && walk.bLockedAfterWrongPassword)
                checks.afterWrongPassword(pLock, formsAfter.first());
        }
        typeAndEnter(strPassword);
        // Being hidden is not enough: the overlay must also have ended with Accepted.
        walk.bUnlocked = !pLock->isVisible() && pLock->result() == QDialog::Accepted;
        walk.toasts = Loomkit::CTestSeams::Instance()->toasts();
        if (pLock->isVisible())
            pLock->accept(); // never leave the lock's loop running
    });
    QTest::mouseClick(pTitle->findChild<QToolButton*>(QStringLiteral("m_pLockBtn")), Qt::LeftButton);
    return walk;
}

} // namespace VelmoraTest
