#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class QPoint;
class QRect;
class QToolButton;
class QWidget;

namespace Velmora {
class CLockDlg;
class CLockWnd;
class CWindowTitle;
} // namespace Velmora

namespace VelmoraTest {

// A test with a program folder of its own: fresh databases, the
// administrator "admin" registered and logged in, and client settings read
// from Setup.xml in the folder. Toolkit records and answers are cleared.
class TitleBarFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes Setup.xml (languages in menu order, stored language, version
    // type), loads it and makes nCurrentLanguage the running client's language.
    void writeSettings(const QList<int>& languages, int nStoredLanguage, int nVersionType, int nCurrentLanguage);
    // The stored language as Setup.xml now holds it (read back from the file).
    QString storedLanguage() const;
    QString setupPath() const;

    QTemporaryDir m_dir;
};

// Runs pCheck on the next modal widget as soon as it is shown, while the
// caller's exec() runs; pCheck must end the modal widget.
void onNextModal(std::function<void(QWidget*)> pCheck);

// Delivers a mouse move without a pressed button to the widget, as mouse
// tracking does (one event, through the widget's event filters).
void moveMouse(QWidget* pWidget, const QPoint& pos);

// A frameless window with the title bar on top, as the main window holds
// it, with the device SDK started for the bar; shown by showWindow.
class TitledWindowFixture : public TitleBarFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window at that place and size and waits until it is active.
    void showWindow(const QRect& geometry);

    std::unique_ptr<QWidget> m_pWindow;
    Velmora::CWindowTitle* m_pTitle = nullptr;
};

// What an operator meets who locks the screen with the title bar's lock
// button, clicks the overlay twice, types a wrong password and Enter, then
// the right one and Enter, every key going where the keyboard focus is.
struct SLockWalk
{
    int nFormsShown = 0; // unlock forms shown inside the overlay after the two clicks
    bool bPasswordHasKeyboard = false;
    bool bFormRanItsOwnLoop = false; // a form ran a modal loop of its own (and was closed)
    QString wrongPasswordNotice;     // what the form said on itself after the wrong password
    QStringList toasts;              // the toasts raised from the lock's start to its end
    bool bLockedAfterWrongPassword = false;
    bool bUnlocked = false; // the lock accepted and ended
};

// What a test looks at on the way, besides what the walk records.
struct SLockWalkChecks
{
    // Once the form is up, before anything is typed.
    std::function<void(Velmora::CLockWnd*, Velmora::CLockDlg*)> whileShown;
    // After the wrong password and Enter, the lock and its form still up.
    std::function<void(Velmora::CLockWnd*, Velmora::CLockDlg*)> afterWrongPassword;
};

// Selects what the focused edit holds and types the text over it, then
// Enter, every key going where the keyboard focus is.
void typeAndEnter(const QString& strText);

// Walks the lock of the bar's window with the stored password strPassword.
// The walk never leaves the lock running: when the password does not end
// it, it ends it itself (and says so in bUnlocked).
SLockWalk walkTheLock(Velmora::CWindowTitle* pTitle, const QString& strPassword,
                      const SLockWalkChecks& checks = SLockWalkChecks());

} // namespace VelmoraTest
