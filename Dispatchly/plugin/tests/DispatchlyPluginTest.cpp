// The plug-in as the host sees it: its metadata and casts, init with and
// without "ReleaseDB", the page adapter and the host's release commands.
#include "plugin/CAbstractManagerUI.h"
#include "plugin/CDispatchly.h"
#include "logical/ReleaseTask/CReleaseTaskManager.h"
#include "ui/CreateRelease/CreateScheduleReleseTask.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"
#include "ui/ReleaseStatus/ReleaseOperationProxy.h"

#include <CLogCapture.h>
#include <PluginChecks.h>
#include <TestSupport.h>

#include <Datacourt/CDatacourt.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Keel/CMessageLoopForNotify.h>
#include <ovixhub/ID.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QFile>
#include <QMetaType>
#include <QPushButton>
#include <QPointer>
#include <QStackedWidget>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kPluginFile = QStringLiteral(VLM_PROGRAM_FOLDER "libDispatchly.so");

// Runs a plug-in object built into the test, not the library file, against a program folder of its
// own. Tests pass their pages to keep(), because an adapter does not delete its page.
class DispatchlyPluginTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // A connection left open by an earlier test would still use that test's database.
        Datacourt::CReleaseDbConn::Instance()->Close(); // opens in this folder on first use
        // Started before any init, as the tasks' notices are delivered on this loop.
        ASSERT_TRUE(Keel::CMessageLoopForNotify::Instance()->Start());
    }
    void TearDown() override
    {
        // A page the test has already deleted reads as null here, and deleting null does nothing.
        for (QPointer<QWidget>& page : m_pages)
            delete page.data(); // never placed by a host
        // The plug-in's destructor leaves the kept adapter alone, so it is freed here.
        m_plugin.destroyManagerUI();
        // Also runs after tests whose init failed or was not called, so uninit has to cope with
        // that.
        m_plugin.uninit();
        Datacourt::CReleaseDbConn::Instance()->Close();
        ProgramFolderTest::TearDown();
    }
    // The page of an adapter, deleted at the end of the test.
    Dispatchly::ReleaseManageFrame* keep(ovixhub::IAbstractManagerUI* pUI)
    {
        m_pages.append(pUI->widget());
        // Null when the widget is not a release page, so a test can assert on the result.
        return qobject_cast<Dispatchly::ReleaseManageFrame*>(pUI->widget());
    }

    Dispatchly::CDispatchly m_plugin;
    QList<QPointer<QWidget>> m_pages;
};

} // namespace

// This test and the next work on the library file itself and need neither fixture nor database.
TEST(DispatchlyPluginModuleTest, MetadataNamesTheInterfaceWithoutLoading)
{
    expectPluginMetadata(kPluginFile, QStringLiteral("Dispatchly"), QStringLiteral("CDispatchly"),
                         QStringLiteral(IClientManagerPluginAPI_iid));
}

TEST(DispatchlyPluginModuleTest, InstanceIsTheManagerPlugInAndStaysOneUntilDeleted)
{
    expectManagerPluginInstance(kPluginFile, "Dispatchly", "Dispatchly::CDispatchly", "Fleetdeck::CFleetdeck");
}

TEST_F(DispatchlyPluginTest, WithoutReleaseDBInitFailsWithAFatalLine)
{
    // Set up before init, so that the fatal line is caught.
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    // The assertion also shows that the database was there, so its removal is what makes init
    // fail.
    ASSERT_TRUE(QFile::remove(Datacourt::CDatacourt::databasePath("ReleaseDB")));
    EXPECT_FALSE(m_plugin.init());
    EXPECT_TRUE(log.text().contains(QStringLiteral("FATAL [Tolvar]CDispatchly initDatabase error, msg: ")))
        << qPrintable(log.text());
    EXPECT_TRUE(log.text().contains(QStringLiteral("ReleaseDB"))) << qPrintable(log.text());
}

// Stores a task in one run of the plug-in and finds it again in the next.
TEST_F(DispatchlyPluginTest, InitLoadsTheStoredTasksAndRegistersTheMetaTypes)
{
    ASSERT_TRUE(m_plugin.init());
    Dispatchly::ReleaseTaskInfo info;
    info.strTaskName = "stored";
    info.nReleaseType = Dispatchly::Schedule;
    info.vecDeviceIds = {3};
    ASSERT_TRUE(Dispatchly::CReleaseTaskManager::Instance()->createTask(info));
    // Ends the first run, so that the task found below was read from the database by the second
    // init.
    m_plugin.uninit();

    ASSERT_TRUE(m_plugin.init());
    std::vector<Dispatchly::CReleaseTaskManager::TaskPtr> vecTasks;
    Dispatchly::CReleaseTaskManager::Instance()->getAllTasks(vecTasks);
    ASSERT_EQ(vecTasks.size(), 1u);
    EXPECT_EQ(vecTasks.front()->getTaskName(), "stored");
    // The lookup by name must give the same id as the type itself, since queued connections find
    // argument types by name.
    EXPECT_EQ(QMetaType::type("ovixhub::ID"), qMetaTypeId<ovixhub::ID>());
    EXPECT_NE(QMetaType::type("std::string"), int(QMetaType::UnknownType));
}

TEST_F(DispatchlyPluginTest, InitGivesTheKeysTheirEnglishWording)
{
    // Before init no translation is installed and the button shows the bare key. A new proxy is
    // built after init, because the wording has to be in place before a widget is made.
    EXPECT_EQ(Dispatchly::ReleaseOperationProxy(3, 0, nullptr).cancelButton()->text(), QStringLiteral("CancelRelease"));
    ASSERT_TRUE(m_plugin.init());
    EXPECT_EQ(Dispatchly::ReleaseOperationProxy(3, 0, nullptr).cancelButton()->text(),
              QStringLiteral("Cancel Release"));
}

TEST_F(DispatchlyPluginTest, KeptAndFurtherPagesAreIndependentAndOutliveTheirAdapters)
{
    ASSERT_TRUE(m_plugin.init());
    // init alone makes no page.
    EXPECT_EQ(m_plugin.getManagerUI(), nullptr);
    m_plugin.destroyManagerUI(); // nothing kept: nothing happens
    EXPECT_TRUE(m_plugin.deleteManagerUI(nullptr));

    ovixhub::IAbstractManagerUI* pKept = m_plugin.createManagerUI();
    ASSERT_NE(pKept, nullptr);
    EXPECT_EQ(m_plugin.getManagerUI(), pKept);
    // Turns null if the page is deleted, which is how the end of the test tells that it outlived
    // its adapter.
    QPointer<QWidget> keptPage(keep(pKept));
    ovixhub::IAbstractManagerUI* pFirst = m_plugin.newManagerUI();
    ovixhub::IAbstractManagerUI* pSecond = m_plugin.newManagerUI();
    QPointer<QWidget> firstPage(keep(pFirst));
    keep(pSecond);
    EXPECT_NE(pFirst->widget(), pSecond->widget());
    EXPECT_NE(pFirst->widget(), keptPage.data());
    // Making further pages must not replace the kept adapter.
    EXPECT_EQ(m_plugin.getManagerUI(), pKept);

    // From here the adapters go one by one, while the pages stay until TearDown deletes them.
    EXPECT_TRUE(m_plugin.deleteManagerUI(pFirst));
    EXPECT_FALSE(firstPage.isNull());
    EXPECT_TRUE(m_plugin.deleteManagerUI(pSecond));
    m_plugin.destroyManagerUI();
    EXPECT_EQ(m_plugin.getManagerUI(), nullptr);
    EXPECT_FALSE(keptPage.isNull());
}

// Checks what the host reads from an adapter to build the page's tab, and that a new page starts
// on the task list.
TEST_F(DispatchlyPluginTest, AdapterAnswersThePageTab)
{
    ASSERT_TRUE(m_plugin.init());
    ovixhub::IAbstractManagerUI* pUI = m_plugin.createManagerUI();
    ASSERT_NE(pUI, nullptr);
    Dispatchly::ReleaseManageFrame* pPage = keep(pUI);
    ASSERT_NE(pPage, nullptr);
    EXPECT_EQ(pUI->pageId(), 10);
    EXPECT_EQ(pUI->title(), QStringLiteral("Release Management"));
    EXPECT_FALSE(pUI->icon().isNull());
    EXPECT_EQ(pUI->icon().size(), QSize(32, 32));
    EXPECT_EQ(pUI->reservedValue(), 0u);
    EXPECT_TRUE(pUI->isClosable());
    // The style comes from the resource path that CAbstractManagerUI hands to its base.
    EXPECT_FALSE(pPage->styleSheet().isEmpty());
    EXPECT_EQ(pPage->currentStackPage(), Dispatchly::ReleaseManageFrame::PageTaskList);
}

// The host's widget tree may delete the page before the adapter: the
// adapter then answers empty and takes no command.
TEST_F(DispatchlyPluginTest, AnAdapterWhosePageTheHostDeletedAnswersEmptyAndTakesNoCommand)
{
    ASSERT_TRUE(m_plugin.init());
    ovixhub::IAbstractManagerUI* pUI = m_plugin.newManagerUI();
    ASSERT_NE(pUI, nullptr);
    // Deletes the page only; the adapter stays in use for the rest of the test.
    delete pUI->widget(); // as the host's widget tree does when it ends
    EXPECT_EQ(pUI->widget(), nullptr);
    EXPECT_EQ(pUI->pageId(), 0);
    EXPECT_TRUE(pUI->title().isEmpty());
    EXPECT_TRUE(pUI->icon().isNull());
    // Has no result to compare: it only must not touch the deleted page. The same goes for
    // showDetail below.
    pUI->resetPage();
    for (int iType = 1; iType <= 5; ++iType)
        EXPECT_EQ(pUI->handleCommand(iType, 7), 0) << iType;
    pUI->showDetail(7);
    EXPECT_TRUE(m_plugin.deleteManagerUI(pUI));
}

// Each host command shows the creation page in its mode, with the id as the
// source (the default flag only for 5); any other type leaves the page as
// it is, and resetPage returns to the task list.
TEST_F(DispatchlyPluginTest, HandleCommandOpensTheCreationPageForTheFiveReleaseCommandsOnly)
{
    ASSERT_TRUE(m_plugin.init());
    ovixhub::IAbstractManagerUI* pUI = m_plugin.newManagerUI();
    ASSERT_NE(pUI, nullptr);
    Dispatchly::ReleaseManageFrame* pPage = keep(pUI);
    // The creation page is there from the start as a child of the release page, so one pointer
    // serves all cases.
    auto* pCreate = pPage->findChild<Dispatchly::CreateScheduleReleseTask*>();
    ASSERT_NE(pCreate, nullptr);
    // The order counts: 4 comes right after 5, so the default flag must return to false while the
    // source stays 10. Command 5 expects mode 2 because it opens the same creation mode as command
    // 2, with the flag set.
    const struct
    {
        int iType;
        int iId;
        int iStackPage;
        int iMode; // 0: the creation page is not touched
        bool bDefault;
    } kCases[] = {
        {1, 7, Dispatchly::ReleaseManageFrame::PageCreateRelease, 1, false},
        {2, 8, Dispatchly::ReleaseManageFrame::PageCreateRelease, 2, false},
        {3, 9, Dispatchly::ReleaseManageFrame::PageCreateRelease, 3, false},
        {5, 10, Dispatchly::ReleaseManageFrame::PageCreateRelease, 2, true},
        {4, 0, Dispatchly::ReleaseManageFrame::PageCreateRelease, 4, false},
        {0, 7, Dispatchly::ReleaseManageFrame::PageTaskList, 0, false},
        {6, 7, Dispatchly::ReleaseManageFrame::PageTaskList, 0, false},
        {-1, 7, Dispatchly::ReleaseManageFrame::PageTaskList, 0, false},
    };
    for (const auto& c : kCases) {
        // Back to the task list before each command; otherwise the creation page of an earlier
        // case would still be showing when type 0 expects the list.
        pUI->resetPage();
        // Mode and source are noted after the reset, so the comparison below shows the effect of
        // the command alone.
        const int iModeBefore = pCreate->releaseMode();
        const int iSourceBefore = pCreate->sourceId();
        EXPECT_EQ(pUI->handleCommand(c.iType, c.iId), 0) << c.iType;
        EXPECT_EQ(pPage->currentStackPage(), c.iStackPage) << c.iType;
        // With iMode 0 the mode must be what it was: after the caption case, types 0, 6 and -1
        // still find 4.
        EXPECT_EQ(pCreate->releaseMode(), c.iMode ? c.iMode : iModeBefore) << c.iType;
        EXPECT_EQ(pCreate->isDefaultProgram(), c.bDefault) << c.iType;
        // A caption carries no source: the page keeps the last one.
        const bool bSource = c.iMode && c.iMode != 4;
        EXPECT_EQ(pCreate->sourceId(), bSource ? c.iId : iSourceBefore) << c.iType;
    }
    // Frees the adapter only; keep() has noted the page for TearDown.
    m_plugin.deleteManagerUI(pUI);
}
