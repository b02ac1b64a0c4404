/*
 * Exercises the help and account menus through their QAction objects and compares the outcome with
 * expected texts, stored settings, toasts and dialogs. The fixture tests build a menu under a host
 * widget, trigger entries where needed and read the result from the Loomkit test seams, the
 * settings file or the dialog that onNextModal catches. Seams and settings are shared by the whole
 * process, so the base fixture prepares them before a test and the table loops renew what they
 * depend on for each row. A catcher has to be armed before trigger(), which does not return while
 * the dialog runs. The last test uses no fixture and only loads embedded pictures.
 */
#include "TitleBarTestSupport.h"

#include "ui/About/BuildDate.h"
#include "ui/About/CAboutDialog.h"
#include "ui/Guide/GreenHandGuide.h"
#include "ui/TitleBar/CHelpMenu.h"
#include "ui/TitleBar/UserMenu.h"

#include <Frontledger/CClientConfigManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <memory>

using namespace Velmora;

namespace {

class HelpMenuTest : public VelmoraTest::TitleBarFixture
{
protected:
    // The host goes first and takes its menu along, while the user manager and the program folder
    // that the base TearDown takes away are still in place.
    void TearDown() override
    {
        m_pHost.reset();
        TitleBarFixture::TearDown();
    }
    // A menu as the title bar holds it: a child of a widget in a window.
    CHelpMenu* makeMenu()
    {
        // Replacing the host deletes the previous one together with its menu, so a pointer from an
        // earlier makeMenu() call is dead after the next. The table loops rely on this to work
        // with one fresh menu per row.
        m_pHost = std::make_unique<QWidget>();
        m_pHost->resize(1024, 600);
        return new CHelpMenu(m_pHost.get());
    }
    // Matches the exact text and gives null when there is no such entry. Language entries have no
    // text and cannot be found this way; look them up by their data() number instead.
    static QAction* entry(QMenu* pMenu, const QString& strText)
    {
        for (QAction* pAction : pMenu->actions()) {
            if (pAction->text() == strText)
                return pAction;
        }
        return nullptr;
    }
    // Returns the language numbers in menu order and puts the checked one in *pChecked. No mark is
    // reported as -1, because 0 is itself a language number.
    static QList<int> languageEntries(CHelpMenu* pMenu, int* pChecked)
    {
        QList<int> entries;
        *pChecked = -1;
        // findChild searches all levels, so the group is found whether it belongs to the menu or
        // to a submenu. Without a group the loop runs over an empty list.
        auto* pGroup = pMenu->findChild<QActionGroup*>();
        for (QAction* pAction : pGroup ? pGroup->actions() : QList<QAction*>()) {
            entries << pAction->data().toInt();
            if (pAction->isChecked())
                *pChecked = pAction->data().toInt();
        }
        return entries;
    }

    // Owns the menu under test through Qt's parent link; the tests hold plain pointers to it.
    std::unique_ptr<QWidget> m_pHost;
};

} // namespace

TEST_F(HelpMenuTest, EntriesInOrderWithIconsAndShortcut)
{
    CHelpMenu* pMenu = makeMenu();
    EXPECT_EQ(QStringLiteral("Help"), pMenu->title());
    QStringList texts;
    for (QAction* pAction : pMenu->actions())
        texts << pAction->text();
    // A separator would show up here as an empty text, so the comparison also fixes that there are
    // none.
    EXPECT_EQ((QStringList{QStringLiteral("Open Guide"), QStringLiteral("User Manual"),
                           QStringLiteral("Open Source Software Licenses"), QStringLiteral("About"),
                           QStringLiteral("Language")}),
              texts);
    EXPECT_TRUE(entry(pMenu, QStringLiteral("Open Guide"))->icon().isNull());
    EXPECT_EQ(QKeySequence(Qt::Key_F1), entry(pMenu, QStringLiteral("User Manual"))->shortcut());
    // An icon made from a missing file is not null in Qt, only its pixmap is, so the check has to
    // render one.
    for (const char* szText : {"User Manual", "Open Source Software Licenses", "About", "Language"})
        EXPECT_FALSE(entry(pMenu, QString::fromLatin1(szText))->icon().pixmap(16, 16).isNull()) << szText;
}

// The menu offers the known languages of the settings' list, in its order,
// and marks the language in effect (none when it is not offered).
TEST_F(HelpMenuTest, LanguageEntriesFollowTheSettingsList)
{
    struct Case
    {
        QList<int> offered;
        int nCurrent;
        QList<int> entries;
        int nChecked;
    };
    // In the first row 5 is offered but not known, so {0, 19, 5} yields {0, 19}. The third row
    // keeps 19 before 1, which rules out sorting. In the last row the current language 9 is not in
    // the list, so no entry is checked.
    const Case cases[] = {
        {{0, 19, 5}, 0, {0, 19}, 0},
        {{0, 1, 6, 7, 16, 17, 19}, 7, {0, 1, 6, 7, 16, 17, 19}, 7},
        {{19, 1}, 1, {19, 1}, 1},
        {{0, 19}, 9, {0, 19}, -1},
    };
    for (const Case& c : cases) {
        writeSettings(c.offered, c.nCurrent, 0, c.nCurrent);
        CHelpMenu* pMenu = makeMenu();
        // Starts at a value the helper never produces for "no mark", so -1 afterwards really comes
        // from languageEntries().
        int nChecked = -2;
        EXPECT_EQ(c.entries, languageEntries(pMenu, &nChecked));
        EXPECT_EQ(c.nChecked, nChecked);
        // Language entries show a picture only; the empty text is intended.
        for (QAction* pAction : pMenu->findChild<QActionGroup*>()->actions())
            EXPECT_TRUE(pAction->text().isEmpty() && !pAction->icon().pixmap(16, 16).isNull());
    }
}

// Each row: the language chosen, the answer to the question, and what
// follows: question asked, stored value and toast.
TEST_F(HelpMenuTest, ChoosingALanguageAsksThenStoresItForTheNextStart)
{
    // Answer 1 accepts the question and 0 declines it. strStored is not compared in the row with
    // the broken file.
    struct Case
    {
        int nChosen;
        int nAnswer;
        bool bBrokenFile;
        bool bAsked;
        QString strStored;
        QString strToast;
    };
    // Choosing the current language 0 asks nothing, even with an accepting answer ready. Declining
    // 7 leaves "0" stored without a toast, accepting it stores "7", and the last row accepts 19
    // but cannot save it.
    const Case cases[] = {
        {0, 1, false, false, QStringLiteral("0"), QString()},
        {7, 0, false, true, QStringLiteral("0"), QString()},
        {7, 1, false, true, QStringLiteral("7"), QStringLiteral("Switch Language succeeded.")},
        {19, 1, true, true, QString(), QStringLiteral("Switch Language failed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chosen " << c.nChosen << ", answer " << c.nAnswer);
        // Every row starts again from language 0, both stored and in effect, so the 7 saved by one
        // row does not reach the next. Reloading also points the settings back at the regular
        // file.
        writeSettings({0, 1, 7, 19}, 0, 0, 0);
        CHelpMenu* pMenu = makeMenu();
        // The path changes only after the menu was built from good settings, so the save is the
        // one step that fails.
        if (c.bBrokenFile) {
            // From now on the settings go to a path below a plain file, which cannot be written.
            QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            blocker.close();
            Keel::CSingleton<Frontledger::CClientConfigManager>::Instance()->LoadConfigXml(
                m_dir.filePath(QStringLiteral("blocker/Setup.xml")));
        }
        // Questions and toasts pile up across rows, and the comparisons below expect those of this
        // row alone.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextAnswer(c.nAnswer);
        QAction* pChosen = nullptr;
        for (QAction* pAction : pMenu->findChild<QActionGroup*>()->actions()) {
            if (pAction->data().toInt() == c.nChosen)
                pChosen = pAction;
        }
        ASSERT_NE(nullptr, pChosen);
        pChosen->trigger();

        const QStringList questions = Loomkit::CTestSeams::Instance()->questions();
        EXPECT_EQ(c.bAsked
                      ? QStringList{QStringLiteral(
                            "Information\nSwitch Language will take effect after rebooting, do you want to continue?")}
                      : QStringList(),
                  questions);
        // storedLanguage() reads the regular settings file, which the broken row no longer writes
        // to, so its value would say nothing about the failed save.
        if (!c.bBrokenFile) {
            EXPECT_EQ(c.strStored, storedLanguage());
        }
        EXPECT_EQ(c.strToast.isEmpty() ? QStringList() : QStringList{c.strToast},
                  Loomkit::CTestSeams::Instance()->toasts());
        // Triggering a checkable entry moves the mark to it, so finding 0 here shows that the menu
        // put the mark back, even in the row that stored 7.
        int nChecked = -1;
        languageEntries(pMenu, &nChecked);
        EXPECT_EQ(0, nChecked) << "the mark stays on the language in effect";
    }
}

// The program folder of the tests holds neither the manual nor the licences.
TEST_F(HelpMenuTest, MissingManualAndLicencesAreReported)
{
    CHelpMenu* pMenu = makeMenu();
    struct Case
    {
        const char* szEntry;
        QString strToast;
    };
    const Case cases[] = {
        {"User Manual", QStringLiteral("Cannot find the user manual.")},
        {"Open Source Software Licenses", QStringLiteral("Cannot find the open source software licenses.")},
    };
    for (const Case& c : cases) {
        // Without this the second row would also see the first row's toast.
        Loomkit::CTestSeams::Instance()->clear();
        entry(pMenu, QString::fromLatin1(c.szEntry))->trigger();
        EXPECT_EQ(QStringList{c.strToast}, Loomkit::CTestSeams::Instance()->toasts()) << c.szEntry;
    }
}

TEST_F(HelpMenuTest, AboutOpensTheAboutBoxOverTheWindow)
{
    CHelpMenu* pMenu = makeMenu();
    m_pHost->show();
    QString strVersion;
    QWidget* pParent = nullptr;
    // The callback runs inside the dialog's own loop, before trigger() returns, which is why it
    // may write to locals by reference.
    VelmoraTest::onNextModal([&](QWidget* pModal) {
        if (auto* pAbout = qobject_cast<CAboutDialog*>(pModal)) {
            pParent = pAbout->parentWidget();
            strVersion = pAbout->findChild<QLabel*>(QStringLiteral("label_10"))->text();
        }
        // Stands outside the type check so that a different dialog is closed as well; the test
        // then fails on the empty version instead of hanging.
        static_cast<QDialog*>(pModal)->reject();
    });
    entry(pMenu, QStringLiteral("About"))->trigger();
    // The date comes from the same function the program links, so the expectation holds for a
    // build of any day.
    EXPECT_EQ(QStringLiteral("V1.1.2.50 build") + GetBuildDate(), strVersion);
    EXPECT_EQ(m_pHost.get(), pParent);
}

// The guide opens on its first page over the window; closing it with the
// hand cursor shown leaves the normal cursor.
TEST_F(HelpMenuTest, OpenGuideShowsTheGuideAndRestoresTheCursor)
{
    CHelpMenu* pMenu = makeMenu();
    m_pHost->show();
    // Stays -1 when no guide comes up, which the check for step 0 then reports.
    int nStep = -1;
    VelmoraTest::onNextModal([&](QWidget* pModal) {
        auto* pGuide = qobject_cast<GreenHandGuide*>(pModal);
        ASSERT_NE(nullptr, pGuide);
        nStep = pGuide->GetStep();
        // The point is given in pixels of the 1258 by 746 picture and scaled to the label: at 629
        // by 373, (660, 320) becomes (330, 160).
        QLabel* pLabel = pGuide->findChild<QLabel*>(QStringLiteral("m_pLabel1_en"));
        ASSERT_NE(nullptr, pLabel);
        // Inside the first next area, on a guide that may be smaller than its pictures.
        VelmoraTest::moveMouse(pLabel, QPoint(660 * pLabel->width() / 1258, 320 * pLabel->height() / 746));
        EXPECT_NE(nullptr, QGuiApplication::overrideCursor());
        // Escape comes while the pointer still rests on the area, so closing has to remove the
        // override cursor, which would otherwise stay on for the whole application.
        QTest::keyClick(pGuide, Qt::Key_Escape);
    });
    entry(pMenu, QStringLiteral("Open Guide"))->trigger();
    EXPECT_EQ(0, nStep);
    EXPECT_EQ(nullptr, QGuiApplication::overrideCursor());
}

// Each entry of the account menu runs its dialog over the window.
TEST_F(HelpMenuTest, AccountMenuOpensTheTwoAccountDialogs)
{
    m_pHost = std::make_unique<QWidget>();
    m_pHost->show();
    auto* pMenu = new UserMenu(m_pHost.get());
    EXPECT_EQ(QStringLiteral("Login"), pMenu->title());
    QStringList texts;
    for (QAction* pAction : pMenu->actions())
        texts << pAction->text();
    EXPECT_EQ((QStringList{QStringLiteral("Modify Login Password"), QStringLiteral("Modify Auto Login")}), texts);

    QStringList opened;
    for (const QString& strEntry : texts) {
        // A catcher serves one dialog, so each entry arms its own.
        VelmoraTest::onNextModal([&](QWidget* pModal) {
            opened << QString::fromLatin1(pModal->metaObject()->className());
            // The parent must be the window and not the pop-up menu, which is what
            // UserMenu::hostWindow() provides.
            EXPECT_EQ(m_pHost.get(), pModal->parentWidget());
            static_cast<QDialog*>(pModal)->reject();
        });
        entry(pMenu, strEntry)->trigger();
    }
    // Class names from the meta-object include the namespace, and their order ties each dialog to
    // its entry.
    EXPECT_EQ(
        (QStringList{QStringLiteral("Velmora::ModifyPasswordDlg"), QStringLiteral("Velmora::ModifyAutoLoginDlg")}),
        opened);
}

// Every picture the title bar, its menus, the about box and the guide name
// is embedded at its size.
TEST(TitleBarPictures, EveryNamedPictureIsEmbeddedAtItsSize)
{
    struct Case
    {
        QString strPath;
        QSize size;
    };
    // These nine differ in folder or size; the loops below add ten button pictures, eleven menu
    // icons and twelve guide pages, 42 in all.
    QList<Case> cases = {
        {QStringLiteral(":/VLM/Images/Common/logo.ico"), QSize(48, 48)},
        {QStringLiteral(":/VLM/Images/MainFrame/logo_new.png"), QSize(24, 24)},
        {QStringLiteral(":/ovixhub/Menu/Images/System/Menu/Exit.png"), QSize(16, 16)},
        {QStringLiteral(":/ovixhub/Menu/Images/System/Menu/LockUser.png"), QSize(16, 16)},
        {QStringLiteral(":/ovixhub/Title/Images/System/Title/EyeAbout.png"), QSize(56, 56)},
        {QStringLiteral(":/VLM/Images/MainFrame/TitleBar/help.png"), QSize(24, 24)},
        {QStringLiteral(":/VLM/Images/MainFrame/TitleBar/help_hover.png"), QSize(24, 24)},
        {QStringLiteral(":/VLM/Images/MainFrame/TitleBar/user_menu.png"), QSize(24, 24)},
        {QStringLiteral(":/VLM/Images/MainFrame/TitleBar/user_menu_hover.png"), QSize(24, 24)},
    };
    for (const char* szName : {"close", "lock", "minimize", "maximize", "restore", "blank", "hover", "pressed",
                               "close_hover", "close_pressed"})
        cases.append(
            {QStringLiteral(":/VLM/Images/MainFrame/TitleBar/%1.png").arg(QLatin1String(szName)), QSize(22, 21)});
    // The names must match the embedded files letter by letter, unusual spellings included.
    for (const char* szName : {"shouce", "OpenSourceSoftwareLicenses", "about", "Language", "English", "Chinese",
                               "French", "Italiano", "Spainish", "Polish", "Deutsch"})
        cases.append({QStringLiteral(":/VLM/Images/MainFrame/help/%1.png").arg(QLatin1String(szName)), QSize(16, 16)});
    // Six pages in each of two languages. The guide test scales its mouse position by this same
    // size, so a change here affects it too.
    for (const char* szLanguage : {"en", "CN"}) {
        for (int i = 1; i <= 6; ++i)
            cases.append({QStringLiteral(":/VLM/Images/Guide/%1/guide%2.png").arg(QLatin1String(szLanguage)).arg(i),
                          QSize(1258, 746)});
    }
    for (const Case& c : cases) {
        // A missing picture gives a null image of size 0 by 0, so both checks fail and name the
        // path. The .ico file also needs Qt's ICO image plugin.
        const QImage image(c.strPath);
        EXPECT_FALSE(image.isNull()) << qPrintable(c.strPath);
        EXPECT_EQ(c.size, image.size()) << qPrintable(c.strPath);
    }
}
