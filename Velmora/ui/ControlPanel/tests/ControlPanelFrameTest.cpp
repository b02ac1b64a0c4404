// The Control Panel with the stand-in plug-ins: quick release and
// set-default schedules, hosting of the editors and the release page, the
// release commands and the way back home.
#include "ui/ControlPanel/ControlPanelFrame.h"

#include "controller/Plugin/CPluginManager.h"
#include "controller/Plugin/tests/plugins/TestJournal.h"
#include "ui/VLMApplication/CInitLogicalObject.h"
#include "tests/TestProgramFolder.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/ScheduleXML.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <ovixhub/IAbstractAppUI.h>
#include <ovixhub/IAbstractWidget.h>
#include <ovixhub/IClientAppPluginAPI.h>
#include <ovixhub/ID.h>

#include <QGridLayout>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace Velmora;
using Datacourt::CPlayScheduleEditor;
using Datacourt::ScheduleXML::ScheduleInfo;
using Journal = std::vector<std::string>;

namespace {

// Drives a ControlPanelFrame the way its users and plug-ins do, with mouse clicks, slots called by
// name and signals emitted from the hosted widgets. It then reads the outcome from four places:
// the current page of the stacked widget, the plug-in journal, the schedule store, and the toasts
// and questions kept by CTestSeams. The store, the plug-in manager and the seams are process-wide
// singletons, so each fixture sets them up in a fresh temporary folder and puts them back
// afterwards. Plug-ins are loaded before the panel is built, and the panel is destroyed before
// they are unloaded.
CPlayScheduleEditor* scheduleStore()
{
    return Keel::CSingleton<CPlayScheduleEditor>::Instance();
}

// A test body calls start() itself, because the set of plug-ins differs between tests. Until then
// m_pPanel is null and the helpers that search the panel must not be used.
class ControlPanelFrameTest : public ::testing::Test
{
protected:
    // The order matters: the program folder has to point at the temporary directory before
    // databases are created in it, and the store can only be started on databases that exist. A
    // failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        ASSERT_TRUE(scheduleStore()->initManager());
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);
        VelmoraTest::JournalClear();
    }
    // The panel goes first, because it hosts widgets that come from the plug-ins and must not
    // outlive them. This also runs after a SetUp that stopped early, when m_pPanel is still null
    // and the reset does nothing.
    void TearDown() override
    {
        m_pPanel.reset();
        plugins()->UnInit();
        scheduleStore()->unInitManager();
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->clearDefaultAnswer();
    }
    static CPluginManager* plugins() { return Keel::CSingleton<CPluginManager>::Instance(); }

    // Loads the stand-ins (all three unless said), then builds the page.
    void start(std::vector<std::string> managers = {"libTestDispatchly.so"},
               std::vector<std::string> apps = {"libTestCanvasmith.so", "libTestTimeweave.so"})
    {
        plugins()->LoadManagerPlugins(managers);
        plugins()->LoadAppPlugins(apps);
        // Drops whatever loading the plug-ins has written, so that a test sees only entries caused
        // by the panel and by its own steps.
        VelmoraTest::JournalClear();
        m_pPanel = std::make_unique<ControlPanelFrame>();
        m_pPanel->resize(1258, 638);
        m_pPanel->show();
    }

    // The search is recursive, so it also reaches into hosted plug-in widgets. An unknown name
    // gives null, which click() passes on unchecked.
    QWidget* child(const char* szName) const { return m_pPanel->findChild<QWidget*>(QLatin1String(szName)); }
    int stackPage() const { return m_pPanel->findChild<QStackedWidget*>("stackedWidgetMainControl")->currentIndex(); }
    void click(const char* szButton) { QTest::mouseClick(child(szButton), Qt::LeftButton); }
    // Calls the slot through the meta-object, so it needs no public access. The call is direct in
    // this thread, and its effects can be checked as soon as it returns. A misspelt name or a
    // different argument type makes invokeMethod return false; the ASSERT then records a failure
    // but leaves only this helper, not the test.
    void invoke(const char* szSlot, int nArgument)
    {
        ASSERT_TRUE(QMetaObject::invokeMethod(m_pPanel.get(), szSlot, Q_ARG(int, nArgument))) << szSlot;
    }
    // The named plug-in must be loaded already, since the result of the lookup is used without a
    // null check.
    static QWidget* editorWidget(const char* szPlugin)
    {
        return plugins()->findAppPlugin(szPlugin)->getAppUI()->abstractWidget()->widget();
    }
    // The release page placed on the Control Panel's page 3.
    QWidget* releasePage() const
    {
        // Null means either that no page has been placed yet or that the layout holds more than
        // one item, so a non-null result also proves that the page was placed exactly once.
        QLayout* pLayout = child("insertTextWidget")->layout();
        return pLayout && pLayout->count() == 1 ? pLayout->itemAt(0)->widget() : nullptr;
    }
    static Journal commands()
    {
        Journal entries;
        // rfind with position 0 is a "starts with" test. An entry "Dispatchly.handleCommand 2 5"
        // is kept as "handleCommand 2 5", while entries of other plug-ins and other calls are
        // dropped.
        for (const std::string& entry : VelmoraTest::JournalEntries())
            if (entry.rfind("Dispatchly.handleCommand", 0) == 0)
                entries.push_back(entry.substr(std::string("Dispatchly.").size()));
        return entries;
    }
    static ScheduleInfo stored(unsigned nId)
    {
        ScheduleInfo info;
        // A failed read is recorded here and the function still returns its info, so the caller's
        // comparison runs as well.
        EXPECT_TRUE(scheduleStore()->readScheduleFile(nId, info)) << nId;
        return info;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ControlPanelFrame> m_pPanel;
};

// Builds the record the panel should have written for one program. For (5, "loop", 7) the name is
// "Schedule_5" and loopPrograms is {7}; for (7, "defaultSchedule", 9) the program goes into
// defaultProgramId instead and the loop list is left alone.
ScheduleInfo expectedSchedule(unsigned nId, const char* szType, int idProgram)
{
    ScheduleInfo info;
    info.id = nId;
    info.name = "Schedule_" + std::to_string(nId);
    info.scheduleType = szType;
    info.programType = "normal";
    info.orgNo = 1;
    info.approveState = "approved";
    info.shareProperty = "public";
    // The conversion to std::string compares the text; comparing the two char pointers would
    // compare addresses.
    if (std::string(szType) == "loop")
        info.loopPrograms = {idProgram};
    else
        info.defaultProgramId = idProgram;
    return info;
}

// The data library started as the running program starts it after the
// login, with no store started by hand.
class ControlPanelStartupTest : public ControlPanelFrameTest
{
protected:
    // Replaces the base SetUp instead of extending it: the schedule store is deliberately left
    // stopped, so that the test fails if the start-up does not start it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Datacourt::CDatacourt::setProgramFolder(m_dir.path());
        ASSERT_TRUE(Datacourt::CDatabaseCreator::createMissing(Datacourt::CDatacourt::databaseFolder()));
        Loomkit::CTestSeams::Instance()->clear();
        VelmoraTest::JournalClear();
    }
    void TearDown() override
    {
        m_pPanel.reset();
        plugins()->UnInit();
        // The test has already stopped the start-up when it runs to its end, so this is then a
        // second stop. It is needed when an ASSERT ends the body early.
        m_startup.stopMainThreadSynch();
        VelmoraTest::stopManagersTheStartUpKeeps();
        Loomkit::CTestSeams::Instance()->clear();
    }

    // As a member of the derived class it is destroyed before the base's m_pPanel, which TearDown
    // must therefore have released already.
    CInitLogicalObject m_startup;
};

} // namespace

TEST_F(ControlPanelStartupTest, QuickReleaseAndSetDefaultWriteTheirSchedulesAfterTheStartUp)
{
    ASSERT_TRUE(m_startup.startMainThreadSynch());
    start();
    invoke("onProgramQuickRelease", 7);
    invoke("onSetDefaultProgram", 9);
    // The fresh store numbers from 1, so the quick release becomes schedule 1 and the set-default
    // schedule 2. The same numbers come back as the second value of the two commands.
    EXPECT_TRUE(stored(1) == expectedSchedule(1, "loop", 7));
    EXPECT_TRUE(stored(2) == expectedSchedule(2, "defaultSchedule", 9));
    EXPECT_EQ(commands(), (Journal{"handleCommand 2 1", "handleCommand 5 2"}));
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());

    // The store stops with the other data managers.
    EXPECT_TRUE(m_startup.stopMainThreadSynch());
    EXPECT_FALSE(scheduleStore()->isManagerStarted());
}

TEST_F(ControlPanelFrameTest, IsPageNineWithItsTitleIconAndHomeButtons)
{
    start();
    EXPECT_EQ(m_pPanel->GetFrameID(), 9);
    EXPECT_EQ(m_pPanel->GetFrameTitle(), QStringLiteral("Control Panel"));
    EXPECT_FALSE(m_pPanel->GetFramePixmap().isNull());
    EXPECT_EQ(stackPage(), 0);
    const std::pair<const char*, const char*> buttons[] = {{"toolButtonCreateProgram", "Create Program"},
                                                           {"toolButtonCreateSchedule", "Create Schedule"},
                                                           {"toolButtonInsertText", "Insert Text"}};
    for (const auto& button : buttons) {
        auto* pButton = qobject_cast<QToolButton*>(child(button.first));
        ASSERT_NE(pButton, nullptr) << button.first;
        EXPECT_EQ(pButton->text(), QLatin1String(button.second));
        EXPECT_FALSE(pButton->icon().isNull()) << button.first;
        EXPECT_EQ(pButton->size(), QSize(160, 120));
    }
    EXPECT_FALSE(m_pPanel->styleSheet().isEmpty());
}

TEST_F(ControlPanelFrameTest, QuickReleaseAndSetDefaultWriteOneProgramSchedulesAndDriveTheReleasePage)
{
    start();
    // Takes number 4 in advance. The cases below then expect 5, 6 and 7, which shows that a new
    // schedule gets the highest number plus one and not the first free one, as 1 to 3 are unused.
    ScheduleInfo existing = expectedSchedule(4, "daily", 1);
    existing.loopPrograms.clear();
    ASSERT_TRUE(scheduleStore()->writeScheduleFile(existing));

    const struct
    {
        const char* szSlot;
        int idProgram;
        unsigned nScheduleId;
        const char* szType;
        const char* szCommand;
    } cases[] = {
        {"onProgramQuickRelease", 7, 5, "loop", "handleCommand 2 5"},
        {"onProgramQuickRelease", 7, 6, "loop", "handleCommand 2 6"},
        {"onSetDefaultProgram", 9, 7, "defaultSchedule", "handleCommand 5 7"},
    };
    Journal expectedCommands;
    // Releasing program 7 twice must give two schedules, 5 and 6, not a reused one. The journal is
    // not cleared between steps, so the expected commands grow along with it and a repeated
    // command would show.
    for (const auto& step : cases) {
        invoke(step.szSlot, step.idProgram);
        EXPECT_TRUE(stored(step.nScheduleId) == expectedSchedule(step.nScheduleId, step.szType, step.idProgram))
            << step.szSlot << " " << step.nScheduleId;
        expectedCommands.push_back(step.szCommand);
        EXPECT_EQ(commands(), expectedCommands);
        EXPECT_EQ(stackPage(), 3);
    }
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());
}

TEST_F(ControlPanelFrameTest, StoreFailureShowsTheToastAndSendsNoCommand)
{
    start();
    // With the store stopped neither slot can write its schedule, which gives the first two
    // toasts.
    scheduleStore()->unInitManager();
    for (const char* szSlot : {"onProgramQuickRelease", "onSetDefaultProgram"})
        invoke(szSlot, 7);
    // Started again so that the third failure comes from the program number 0 alone, and so that
    // queryMaxID() below asks a running store.
    ASSERT_TRUE(scheduleStore()->initManager());
    invoke("onProgramQuickRelease", 0); // no such program: nothing is written

    const QString strFail = QStringLiteral("Create program quick release fail.");
    // Both slots report a failure with the same text, so set-default also speaks of a quick
    // release.
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), (QStringList{strFail, strFail, strFail}));
    EXPECT_TRUE(commands().empty());
    EXPECT_EQ(scheduleStore()->queryMaxID(), 0u);
    EXPECT_EQ(stackPage(), 0);
    // The release page is not even placed when no schedule could be written.
    EXPECT_EQ(releasePage(), nullptr);
}

TEST_F(ControlPanelFrameTest, ProgramEditorIsPlacedOnceAndItsConnectionsNeverDouble)
{
    start();
    QWidget* pEditor = editorWidget("Canvasmith");
    // Three rounds open the editor six times, by button and by onEditProgram. If an opening
    // connected the signals again, the single emissions after the loop would produce several
    // commands and schedules.
    for (int round = 0; round < 3; ++round) {
        click("toolButtonCreateProgram");
        EXPECT_EQ(stackPage(), 1);
        // A signal can be invoked by name like a slot, which emits it from the editor without the
        // test knowing the widget's class.
        QMetaObject::invokeMethod(pEditor, "signalExitButtonClicked");
        EXPECT_EQ(stackPage(), 0);
        invoke("onEditProgram", 5);
        EXPECT_EQ(stackPage(), 1);
        QMetaObject::invokeMethod(pEditor, "signalExitButtonClicked");
    }
    invoke("onEditProgram", 0); // the editor refuses: the page stays home
    EXPECT_EQ(stackPage(), 0);
    auto* pGrid = qobject_cast<QGridLayout*>(child("createProgramWidget")->layout());
    ASSERT_NE(pGrid, nullptr);
    EXPECT_EQ(pGrid->count(), 1);
    EXPECT_EQ(pEditor->parentWidget(), child("createProgramWidget"));

    // One emission, one reaction each.
    QMetaObject::invokeMethod(pEditor, "signalCreateProgramQuickRelease", Q_ARG(int, 3));
    QMetaObject::invokeMethod(pEditor, "signalCreateProgramInsert", Q_ARG(int, 4));
    // The quick release of program 3 first writes schedule 1 and sends that number. The insert
    // sends program number 4 itself and writes nothing, so the highest schedule number stays at 1.
    EXPECT_EQ(commands(), (Journal{"handleCommand 2 1", "handleCommand 3 4"}));
    EXPECT_EQ(scheduleStore()->queryMaxID(), 1u);
    EXPECT_EQ(stackPage(), 3);
    QMetaObject::invokeMethod(pEditor, "signalCreateSchedule");
    EXPECT_EQ(stackPage(), 2);
}

TEST_F(ControlPanelFrameTest, ScheduleEditorAndReleasePageArePlacedOnceAndRelayOnce)
{
    start();
    QSignalSpy released(m_pPanel.get(), &ControlPanelFrame::signalReleaseFinished);
    QWidget* pScheduleEditor = editorWidget("Timeweave");
    // Every round leaves and re-enters both pages and also sends an insert, so the release page is
    // reached in more than one way before its relay is counted.
    for (int round = 0; round < 3; ++round) {
        click("toolButtonCreateSchedule");
        EXPECT_EQ(stackPage(), 2);
        QMetaObject::invokeMethod(pScheduleEditor, "signalReturnClicked", Q_ARG(bool, false));
        EXPECT_EQ(stackPage(), 0);
        click("toolButtonInsertText");
        EXPECT_EQ(stackPage(), 3);
        invoke("onInsertProgram", 8);
    }
    EXPECT_EQ(child("createScheduleWidget")->layout()->count(), 1);
    EXPECT_EQ(pScheduleEditor->parentWidget(), child("createScheduleWidget"));
    QWidget* pReleasePage = releasePage();
    ASSERT_NE(pReleasePage, nullptr);

    click("toolButtonCreateSchedule");
    // Removes the commands sent during the rounds, so the lists below start empty.
    VelmoraTest::JournalClear();
    // invokeMethod matches arguments by type name, so the argument is passed as ovixhub::ID and
    // not as a plain int.
    QMetaObject::invokeMethod(pScheduleEditor, "signalScheduleEditorID", Q_ARG(ovixhub::ID, 6));
    EXPECT_EQ(commands(), Journal{"handleCommand 1 6"});
    EXPECT_EQ(stackPage(), 3);
    EXPECT_EQ(releasePage(), pReleasePage); // the same page object is reused

    // Insert text last: the relay of the earlier commands stays, once.
    click("toolButtonInsertText");
    EXPECT_EQ(commands(), (Journal{"handleCommand 1 6", "handleCommand 4 0"}));
    QMetaObject::invokeMethod(pReleasePage, "signalReturnClicked", Q_ARG(bool, false));
    QMetaObject::invokeMethod(pReleasePage, "signalReleaseFinished", Q_ARG(int, 42));
    EXPECT_EQ(stackPage(), 0);
    // The page has been opened many times by now; a count of one shows that its signal is
    // connected to the panel only once.
    ASSERT_EQ(released.count(), 1);
    EXPECT_EQ(released.at(0).at(0).toInt(), 42);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
}

TEST_F(ControlPanelFrameTest, ReturnAsksOnlyWhenTheSenderWantsATip)
{
    start();
    const struct
    {
        bool bShowTip;
        int nAnswer;
        int nExpectedPage;
        int nQuestions;
    } cases[] = {{true, 0, 3, 1}, {true, 1, 0, 1}, {false, 0, 0, 0}};
    for (const auto& step : cases) {
        // Cleared for each case, so the number of questions is that of this case and not a running
        // total.
        Loomkit::CTestSeams::Instance()->clear();
        Loomkit::CTestSeams::Instance()->setNextAnswer(step.nAnswer);
        click("toolButtonInsertText");
        QMetaObject::invokeMethod(releasePage(), "signalReturnClicked", Q_ARG(bool, step.bShowTip));
        EXPECT_EQ(stackPage(), step.nExpectedPage) << step.bShowTip << step.nAnswer;
        const QStringList questions = Loomkit::CTestSeams::Instance()->questions();
        ASSERT_EQ(questions.size(), step.nQuestions);
        if (step.nQuestions) {
            EXPECT_EQ(questions.first(),
                      QStringLiteral("Information\nExit will return to the control panel, Are you sure to exit?"));
        }
    }
    // From the home page itself, a return without tip stays home.
    QMetaObject::invokeMethod(releasePage(), "signalReturnClicked", Q_ARG(bool, false));
    EXPECT_EQ(stackPage(), 0);
}

TEST_F(ControlPanelFrameTest, MissingModuleLeavesTheHomePageAndTellsTheOperator)
{
    // Empty lists load neither a manager nor an editor, yet the panel must still come up and show
    // its home page.
    start({}, {});
    const std::pair<const char*, const char*> cases[] = {
        {"toolButtonCreateProgram", "The program editor is not installed."},
        {"toolButtonCreateSchedule", "The schedule editor is not installed."},
        {"toolButtonInsertText", "Release management is not installed."},
    };
    for (const auto& step : cases) {
        // The toasts are compared as a whole list, so those of the previous button have to go
        // first.
        Loomkit::CTestSeams::Instance()->clear();
        click(step.first);
        EXPECT_EQ(stackPage(), 0) << step.first;
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList(QLatin1String(step.second)));
    }
    EXPECT_EQ(child("createScheduleWidget")->layout(), nullptr);
    EXPECT_EQ(releasePage(), nullptr);

    // Quick release and set-default without release page: told, and no
    // schedule is written that could never be sent.
    for (const char* szSlot : {"onProgramQuickRelease", "onSetDefaultProgram"}) {
        Loomkit::CTestSeams::Instance()->clear();
        invoke(szSlot, 2);
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(),
                  QStringList(QStringLiteral("Release management is not installed.")))
            << szSlot;
        EXPECT_EQ(stackPage(), 0);
    }
    // An empty store reports 0 as its highest number, so this proves that neither slot left a
    // schedule behind.
    EXPECT_EQ(scheduleStore()->queryMaxID(), 0u);
}
