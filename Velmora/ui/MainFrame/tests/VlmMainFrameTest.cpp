// The main window with the stand-in manager plug-ins: tabs, page switches,
// the finished release, the quit questions and the reaction to a vanished
// listen address.
#include "controller/Client/CPublicClientController.h"
#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/tests/plugins/TestJournal.h"
#include "logical/Common/CheckNetwork.h"
#include "ui/ControlPanel/ControlPanelFrame.h"
#include "ui/MainFrame/CMainTabWidget.h"
#include "ui/MainFrame/CQuitDialog.h"
#include "ui/MainFrame/CVlmMainFrame.h"
#include "ui/MainFrame/ProgramQuitChecks.h"
#include "ui/MainFrame/ProgramRestart.h"
#include "ui/PortConfig/PortConfigDialog.h"
#include "ui/VLMApplication/Translations.h"
#include "tests/TestProgramFolder.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/TerminalUpgradeProcessTask.h>
#include <Datacourt/UpgradePortManager.h>
#include <Keel/CSingleton.h>
#include <Keel/CMessageLoopForNotify.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/LoomkitPath.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using namespace Velmora;
using Journal = std::vector<std::string>;

namespace {

// SetUp gives this address to both the local address list and the listen address source, so the
// window finds nothing amiss unless a test changes one of them.
const char kLocalAddress[] = "127.0.0.1";

Datacourt::CPortConfigManager* portManager()
{
    return Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
}

// The code under test works on process-wide singletons, so SetUp points them at temporary folders
// and stub sources and TearDown takes those away again. The window is left to the tests, because
// loadManagers() has to run before buildWindow() for its tabs to appear.
class VlmMainFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        // The function-local static installs the translations once per process; later tests check
        // the remembered count again. The expected titles and questions are compared as translated
        // text, so without a translation those tests could not pass.
        static const int s_nTranslations = installTranslations(qApp);
        ASSERT_GT(s_nTranslations, 0);
        Keel::CMessageLoopForNotify::Instance()->Start();
        Datacourt::CDatacourt::setLocalAddressSource([] {
            return std::vector<Datacourt::LocalAddress>{{QString::fromLatin1(kLocalAddress), 1, false}};
        });
        setListenAddress(kLocalAddress);
        m_bQuitOnLastWindowClosed = QGuiApplication::quitOnLastWindowClosed();
        // Qt would otherwise quit by itself when the last window closes, and closeWindow() could
        // not tell that from a quit the window asked for. TearDown restores the old value.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        Loomkit::CTestSeams::Instance()->clear();
        VelmoraTest::JournalClear();
    }
    void TearDown() override
    {
        // The window goes first, while the plug-ins, managers and check thread it was built on
        // still exist. The thread is then ended before its address source is removed.
        m_pWindow.reset();
        endQueuedQuit();
        QGuiApplication::setQuitOnLastWindowClosed(m_bQuitOnLastWindowClosed);
        CheckNetwork::Instance()->EndThread();
        CheckNetwork::Instance()->SetListenAddressSource(nullptr);
        Datacourt::CDatacourt::setLocalAddressSource(nullptr);
        CPluginManager::Instance()->UnInitOnce();
        portManager()->UnInitManager();
        CPluginManager::setPluginListPath(QString());
        CPublicClientController::DeleteInstance();
        CVlmMainFrame::SetQuitChecks({});
        Loomkit::CTestSeams::Instance()->clear();
    }

    // A quit the window queued (for its restart) ends a main loop of the
    // test's own, as it ends the program's: handled outside every loop, it
    // would make each later event loop of the process return at once.
    static void endQueuedQuit()
    {
        // Queued here so that exec() surely returns, even when the window queued no quit of its
        // own.
        QMetaObject::invokeMethod(qApp, "quit", Qt::QueuedConnection);
        QCoreApplication::exec();
        QCoreApplication::removePostedEvents(qApp, QEvent::MetaCall); // the second of two quits
        // A probe for the state left behind: a working loop runs until the timer ends it with 7,
        // while a loop that returns at once gives another code and fails here, not in some later
        // test.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&loop] { loop.exit(7); });
        EXPECT_EQ(loop.exec(), 7) << "event loops of this process return at once";
    }
    static void setListenAddress(const std::string& address)
    {
        // The lambda keeps its own copy of the string, since it is called long after the argument
        // is gone.
        CheckNetwork::Instance()->SetListenAddressSource([address] { return address; });
    }
    // Loads the stand-in manager plug-ins in the given order, through a
    // plug-in list of this test's own (test processes run in parallel).
    void loadManagers(const std::vector<const char*>& names)
    {
        ASSERT_TRUE(m_listFolder.isValid());
        // The position in names becomes the id: {"Tapsuite", "Dispatchly"} gives id 1 with
        // libTestTapsuite.so and id 2 with libTestDispatchly.so.
        QByteArray list = "<?xml version=\"1.0\"?>\n<Plugins>\n<LitePluginList>\n";
        int id = 1;
        for (const char* name : names)
            list +=
                "<Plugin id=\"" + QByteArray::number(id++) + "\" type=\"manager\">libTest" + name + ".so</Plugin>\n";
        list += "</LitePluginList>\n</Plugins>\n";
        const QString path = m_listFolder.filePath(QStringLiteral("Plugin.xml"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(list);
        file.close();
        // The path has to be set before InitOnce() loads the plug-ins. The journal is cleared
        // last, so that entries written during loading do not count in the test.
        CPluginManager::setPluginListPath(path);
        CPluginManager::Instance()->InitOnce();
        VelmoraTest::JournalClear();
    }
    void buildWindow()
    {
        m_pWindow = std::make_unique<CVlmMainFrame>();
        m_pWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
    }
    CMainTabWidget* tabs() const { return m_pWindow->findChild<CMainTabWidget*>(); }
    // Index 0 is the page on show because the window's stack is expected to hold a single page at
    // a time; the page switch test checks that count.
    QWidget* shownPage() const { return m_pWindow->findChild<QStackedWidget*>()->widget(0); }
    std::vector<int> pageIds() const
    {
        std::vector<int> ids;
        for (int i = 0; i < tabs()->count(); ++i)
            ids.push_back(tabs()->GetTabData(i).toInt());
        return ids;
    }
    QWidget* controlPanel() const { return m_pWindow->findChild<ControlPanelFrame*>(); }
    QStackedWidget* controlPanelStack() const
    {
        // Searched by object name below the Control Panel, because the window has a QStackedWidget
        // of its own for its pages.
        return controlPanel()->findChild<QStackedWidget*>(QStringLiteral("stackedWidgetMainControl"));
    }
    static QWidget* pageOf(const char* plugin)
    {
        // The plug-in must have been loaded by loadManagers(), as the lookup result is used
        // without a check.
        return CPluginManager::Instance()->findManagerPlugin(plugin)->getManagerUI()->widget();
    }

    // Closes the window inside the application's event loop and returns the
    // loop's exit code: 0 when the window quit the application, 1 otherwise.
    int closeWindow()
    {
        // When the close quits the application, exec() returns before the second hop has run. That
        // hop may then be handled by a later loop, so it shares ownership of the flag and leaves
        // that loop alone once the flag is set.
        auto bDone = std::make_shared<bool>(false);
        // The timer delays the close until exec() is running. With the window as context object,
        // the call is dropped if the window is destroyed first.
        QTimer::singleShot(0, m_pWindow.get(), [this, bDone] {
            m_pWindow->close();
            // Two hops, so that a quit queued by the close is handled first.
            QMetaObject::invokeMethod(
                qApp,
                [bDone] {
                    // With a quit queued by the close, the order is quit, first hop, second hop,
                    // and exec() returns 0 before the last one. Without it, the second hop ends
                    // the loop with 1. The hops are queued after close() returns, so a question it
                    // asks has been answered by then.
                    QMetaObject::invokeMethod(
                        qApp,
                        [bDone] {
                            if (!*bDone)
                                QCoreApplication::exit(1);
                        },
                        Qt::QueuedConnection);
                },
                Qt::QueuedConnection);
        });
        const int nResult = QCoreApplication::exec();
        *bDone = true;
        return nResult;
    }

    // Runs fn on the first modal dialog of type T, once it is shown.
    template<typename T>
    void whenModal(std::function<void(T*)> fn)
    {
        // A modal dialog blocks the code that opens it but runs an event loop of its own, in which
        // this timer still fires. So whenModal() has to be called before the step that opens the
        // dialog.
        auto* timer = new QTimer(qApp);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, fn] {
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                timer->deleteLater();
                // Stopped before fn runs: fn may click a button that starts another event loop,
                // and a live timer would call fn again for the same dialog.
                timer->stop();
                fn(dialog);
            }
        });
        timer->start();
    }

    QTemporaryDir m_dir;
    QTemporaryDir m_listFolder;
    std::unique_ptr<CVlmMainFrame> m_pWindow;
    bool m_bQuitOnLastWindowClosed = true;
};

} // namespace

TEST_F(VlmMainFrameTest, TabsFollowThePluginOrderAfterTheControlPanel)
{
    loadManagers({"Tapsuite", "Dispatchly", "Fleetdeck"});
    buildWindow();
    // The ids are the tab data: 9 is the Control Panel, then 8 for Tapsuite, 10 for Dispatchly and
    // 7 for Fleetdeck, in the order they were loaded. The ids are not ascending, so a strip sorted
    // by id would fail.
    EXPECT_EQ(pageIds(), (std::vector<int>{9, 8, 10, 7}));
    const QStringList toolTips = {"Control Panel", "holographic material management", "release management",
                                  "device management"};
    for (int i = 0; i < toolTips.size(); ++i)
        EXPECT_EQ(tabs()->tabToolTip(i), toolTips[i]) << i;
    EXPECT_EQ(tabs()->tabText(0), QStringLiteral("Control Panel"));
    // The longest title has room for all of it at the window's size.
    EXPECT_EQ(tabs()->tabText(1), QStringLiteral("Holographic Material Management"));
    QTabBar* pBar = tabs()->tabBar();
    const QFontMetrics metrics(pBar->font());
    // tabText() returns the full title even when the bar draws it shortened, so the width of the
    // tab is what shows that the title fits.
    EXPECT_GE(pBar->tabRect(1).width(), metrics.horizontalAdvance(tabs()->tabText(1)) + tabs()->iconSize().width())
        << "the whole title and the icon";
    EXPECT_EQ(tabs()->tabText(2), QStringLiteral("Release Management"));
    EXPECT_FALSE(tabs()->tabIcon(0).isNull());

    // 1280 x 768 unless the pages need more room.
    EXPECT_EQ(m_pWindow->size(), QSize(1280, 768).expandedTo(m_pWindow->minimumSizeHint()));
    EXPECT_EQ(m_pWindow->windowFlags() & 0xFFFF, Qt::WindowFlags(0x6801));
    EXPECT_TRUE(m_pWindow->styleSheet().contains("Velmora--CMainTabBar::tab"));
    // The window opens on the Control Panel; no plug-in page was reset.
    EXPECT_EQ(shownPage(), controlPanel());
    EXPECT_TRUE(VelmoraTest::JournalEntries().empty());
}

TEST_F(VlmMainFrameTest, PluginPagesAreResetOnEverySwitchTheControlPanelNever)
{
    loadManagers({"Fleetdeck", "Dispatchly", "Tapsuite"});
    buildWindow();
    // Leave the Control Panel on another of its pages: coming back keeps it.
    QTest::mouseClick(controlPanel()->findChild<QWidget*>("toolButtonInsertText"), Qt::LeftButton);
    const int panelPage = controlPanelStack()->currentIndex();
    // If the panel were still on page 0, the last check of this test could not tell a kept page
    // from one that was reset.
    ASSERT_NE(panelPage, 0);

    struct Step
    {
        int tab;
        const char* plugin; // null: the Control Panel
    };
    // Tab 0 is the Control Panel and tabs 1 to 3 are the plug-ins in load order. The steps go from
    // panel to plug-in, from plug-in to plug-in and back to the panel, and visit Dispatchly twice
    // to show that a second visit resets it again.
    for (const Step& step : {Step{2, "Dispatchly"}, Step{0, nullptr}, Step{3, "Tapsuite"}, Step{2, "Dispatchly"},
                             Step{1, "Fleetdeck"}, Step{0, nullptr}}) {
        // Cleared for each step, so the comparison below demands exactly one reset per switch and
        // none for the Control Panel.
        VelmoraTest::JournalClear();
        // A real click on the tab bar takes the operator's path through the signals, which a
        // direct call to a switch method would not.
        QTest::mouseClick(tabs()->tabBar(), Qt::LeftButton, {}, tabs()->tabBar()->tabRect(step.tab).center());
        EXPECT_EQ(tabs()->currentIndex(), step.tab);
        const Journal expected = step.plugin ? Journal{std::string(step.plugin) + ".resetPage"} : Journal{};
        EXPECT_EQ(VelmoraTest::JournalEntries(), expected) << step.tab;
        QWidget* page = step.plugin ? pageOf(step.plugin) : controlPanel();
        EXPECT_EQ(shownPage(), page);
        EXPECT_TRUE(page->isVisible());
        // A switch has to replace the page in the stack; a page added beside the old one would
        // raise the count.
        EXPECT_EQ(m_pWindow->findChild<QStackedWidget*>()->count(), 1);
    }
    EXPECT_FALSE(pageOf("Tapsuite")->isVisible());
    EXPECT_EQ(controlPanelStack()->currentIndex(), panelPage);
}

TEST_F(VlmMainFrameTest, ReleaseFinishedOnTheControlPanelShowsTheReleaseTabAndDetail)
{
    // The release page is deliberately not on the second tab.
    loadManagers({"Fleetdeck", "Tapsuite", "Dispatchly"});
    buildWindow();
    // The Control Panel's own release page, opened by a cut-in release.
    ASSERT_TRUE(QMetaObject::invokeMethod(controlPanel(), "onInsertProgram", Q_ARG(int, 8)));
    QWidget* panelReleasePage = controlPanel()->findChild<QWidget*>("insertTextWidget")->layout()->itemAt(0)->widget();
    ASSERT_NE(panelReleasePage, nullptr);
    // The panel's release page and the plug-in's page are separate widgets. The signal comes from
    // the first and the window has to bring up the second.
    ASSERT_NE(panelReleasePage, pageOf("Dispatchly"));

    VelmoraTest::JournalClear();
    ASSERT_TRUE(QMetaObject::invokeMethod(panelReleasePage, "signalReleaseFinished", Q_ARG(int, 42)));
    // Fleetdeck is tab 1, Tapsuite tab 2 and Dispatchly tab 3, so the window has to look the
    // release page up and cannot rely on a fixed position.
    EXPECT_EQ(tabs()->currentIndex(), 3);
    EXPECT_EQ(shownPage(), pageOf("Dispatchly"));
    // Reset by the tab change and again by the page switch, then the detail.
    EXPECT_EQ(VelmoraTest::JournalEntries(),
              (Journal{"Dispatchly.resetPage", "Dispatchly.resetPage", "Dispatchly.showDetail 42"}));
}

TEST_F(VlmMainFrameTest, FinishedReleaseWithoutReleasePageChangesNothing)
{
    loadManagers({"Fleetdeck", "Tapsuite"});
    buildWindow();
    VelmoraTest::JournalClear();
    // The slot is called directly, because without Dispatchly there is no release tab to switch
    // to. The current tab, the page and the journal must all stay as they were.
    m_pWindow->onReleaseFinished(7);
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(shownPage(), controlPanel());
    EXPECT_TRUE(VelmoraTest::JournalEntries().empty());
}

TEST_F(VlmMainFrameTest, BusyStatesAskTheirQuestionBeforeQuitting)
{
    struct Case
    {
        bool releasing;
        bool upgrading;
        int answer;
        const char* question;
        int loopResult; // 0: the application quits
        bool portsClosed;
    };
    // With both states busy, the publishing question wins and is the one asked. Answer 0 keeps the
    // window and 1 quits. The ports are closed when a quit interrupts an upgrade (last row), but
    // not when it interrupts a release (second row).
    const Case cases[] = {
        {true, true, 0, "Publishing task in progress, force exit?", 1, false},
        {true, false, 1, "Publishing task in progress, force exit?", 0, false},
        {false, true, 0, "Terminal upgrade task in progress, force exit?", 1, false},
        {false, true, 1, "Terminal upgrade task in progress, force exit?", 0, true},
    };
    buildWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question + std::string(" answer ") + std::to_string(c.answer));
        bool portsClosed = false;
        // The three callbacks are, in order, the releasing check, the upgrading check and the
        // closing of the ports. The last one records its call in this round's portsClosed.
        CVlmMainFrame::SetQuitChecks(
            {[&] { return c.releasing; }, [&] { return c.upgrading; }, [&] { portsClosed = true; }});
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextAnswer(c.answer);
        m_pWindow->show();
        EXPECT_EQ(closeWindow(), c.loopResult);
        // Comparing the whole list also proves that no second question followed, which matters in
        // the first row, where both states are busy.
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(),
                  QStringList{QStringLiteral("Information\n") + QString::fromLatin1(c.question)});
        EXPECT_EQ(m_pWindow->isVisible(), c.loopResult != 0);
        EXPECT_EQ(portsClosed, c.portsClosed);
    }
}

// The program's own checks: an upgrade held by the port manager is asked
// about; declining keeps the window and the upgrade, quitting ends it.
TEST_F(VlmMainFrameTest, ProgramQuitChecksAskWhileATerminalUpgrades)
{
    auto* pUpgrades = Keel::CSingleton<Datacourt::UpgradePortManager>::Instance();
    const Datacourt::TerminalUpgradeParam param(-1, 7, "/tmp/package.zip");
    ASSERT_TRUE(pUpgrades->addUpgradeTask(7, QSharedPointer<Datacourt::TerminalUpgradeProcessTask>::create(param)));
    // Puts the program's real checks in place of stubs, so the answer now comes from the upgrade
    // manager that was given a task above.
    CVlmMainFrame::SetQuitChecks(ProgramQuitChecks());
    buildWindow();
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setNextAnswer(0);
    m_pWindow->show();
    EXPECT_EQ(closeWindow(), 1);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(),
              QStringList{QStringLiteral("Information\nTerminal upgrade task in progress, force exit?")});
    EXPECT_TRUE(m_pWindow->isVisible());
    EXPECT_TRUE(pUpgrades->isTerminalUpgrading());

    // The same window is closed a second time, which shows that declining left both it and the
    // upgrade in a state from which a quit still works.
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    EXPECT_EQ(closeWindow(), 0);
    EXPECT_FALSE(pUpgrades->isTerminalUpgrading());
    CVlmMainFrame::SetQuitChecks({});
}

TEST_F(VlmMainFrameTest, QuitDialogConfirmQuitsAndEveryOtherAnswerStays)
{
    buildWindow();
    // The confirming answer comes last because it is the one that quits; the two before it must
    // leave the window open for the next round.
    for (const char* answer : {"cancel", "close", "confirm"}) {
        SCOPED_TRACE(answer);
        QString title;
        QString text;
        QSize size;
        // Registered before closeWindow(), which blocks until the dialog is answered. Title, text
        // and size are copied before the click, since the dialog may be gone when they are
        // compared below.
        whenModal<CQuitDialog>([&](CQuitDialog* dialog) {
            title = dialog->GetTitle();
            text = dialog->findChild<QLabel*>(QStringLiteral("label"))->text();
            size = dialog->size();
            QAbstractButton* button = std::string(answer) == "cancel" ? dialog->GetCancelBtn()
                : std::string(answer) == "close"                      ? dialog->GetCloseBtn()
                                                                      : dialog->GetConfirmBtn();
            ASSERT_TRUE(button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        });
        m_pWindow->show();
        const bool quits = std::string(answer) == "confirm";
        EXPECT_EQ(closeWindow(), quits ? 0 : 1);
        EXPECT_EQ(title, QStringLiteral("Exit"));
        EXPECT_EQ(text, QStringLiteral("Are you sure you want to exit?"));
        EXPECT_EQ(size, QSize(270, 183));
        EXPECT_EQ(m_pWindow->isVisible(), !quits);
        // With nothing busy the window asks through CQuitDialog alone; a message box question as
        // well would show up in this list.
        EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
    }
}

TEST_F(VlmMainFrameTest, VanishedListenAddressOpensThePortsAndRestartsAfterTheSave)
{
    // Stored: an address that is not on this computer, ports the test picked.
    ASSERT_TRUE(portManager()->InitManager());
    Datacourt::PortConfigurationStruct config = portManager()->getPortConfigParam();
    // This address is from a range reserved for documentation, so a real machine is not expected
    // to have it.
    config.ipAddress = "192.0.2.1";
    VelmoraTest::useFreePorts(config);
    ASSERT_TRUE(portManager()->modifyPortConfig(config));
    // SetUp's fixed source would go on reporting an address that this machine has, and nothing
    // would seem to have vanished.
    CheckNetwork::Instance()->SetListenAddressSource(nullptr);

    // Starts as true so that the check below also fails when the dialog never appears.
    bool closeButtonShown = true;
    whenModal<PortConfigDialog>([&](PortConfigDialog* dialog) {
        QWidget* close = dialog->findChild<QWidget*>(QStringLiteral("pushButtonClose"));
        closeButtonShown = close && close->isVisible();
        Loomkit::CTestSeams::Instance()->setNextAnswer(1); // the restart question
        // No address is typed before the save: the form is expected to have put the machine's own
        // address in place of the vanished one, which the getIPAddress() check below confirms.
        QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("m_pPushButtonPortSave")), Qt::LeftButton);
    });
    buildWindow();
    ASSERT_TRUE(QTest::qWaitFor([] { return ProgramRestart::IsRequested(); }, 20000));
    EXPECT_FALSE(closeButtonShown);
    EXPECT_EQ(portManager()->getIPAddress(), kLocalAddress);
    const QStringList questions = Loomkit::CTestSeams::Instance()->questions();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions.front(),
              QStringLiteral("Information\nThe new port configuration takes effect after a "
                             "restart. The program will now restart."));
    EXPECT_FALSE(CheckNetwork::Instance()->IsThreadRunning());
}

TEST_F(VlmMainFrameTest, RendersTheStripAndThePage)
{
    // The toolkit's application style sheet, as the program loads it.
    const QString folder = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    qApp->setStyleSheet(Loomkit::CFile::ReadAll(QDir(folder).entryList(QDir::Files), folder));
    loadManagers({"Fleetdeck", "Dispatchly", "Tapsuite"});
    buildWindow();
    const QImage shot = m_pWindow->grab().toImage();
    // Taken off right after the grab and before the first ASSERT, which could leave the test early
    // and pass the style sheet on to later tests.
    qApp->setStyleSheet(QString());
    // Kept for a look when asked: VLM_SCREENSHOT_DIR=<folder>.
    const QString shotFolder = qEnvironmentVariable("VLM_SCREENSHOT_DIR");
    if (!shotFolder.isEmpty())
        shot.save(shotFolder + QStringLiteral("/MainWindow.png"));

    // The current tab carries the accent line; the strip has its own colour.
    QWidget* strip = m_pWindow->findChild<QFrame*>(QStringLiteral("pTopFrame"));
    ASSERT_NE(strip, nullptr);
    // tabRect() is in the tab bar's coordinates, while the image covers the whole window, so the
    // rectangle is moved by the bar's position in the window.
    const QRect tab = tabs()->tabBar()->tabRect(0).translated(tabs()->tabBar()->mapTo(m_pWindow.get(), QPoint()));
    int accent = 0;
    for (int x = tab.left(); x <= tab.right(); ++x)
        accent += shot.pixelColor(x, tab.bottom() - 1) == QColor(0xD6, 0x36, 0x38) ? 1 : 0;
    // More than half of the row is enough, which leaves room for the tab's edges: a tab 200 pixels
    // wide needs at least 101 accent pixels.
    EXPECT_GT(accent, tab.width() / 2);
    const QPoint stripEnd = strip->mapTo(m_pWindow.get(), QPoint(strip->width() - 4, 4));
    EXPECT_EQ(shot.pixelColor(stripEnd), QColor(0x19, 0x1C, 0x1F));
}
