// The program browser beside the real release page (libDispatchly.so, loaded
// as the host loads it): a program whose schedule a simulated terminal is
// still fetching is refused by the browser's delete, with the store's reason
// in the toast, also when another terminal has refused the release; once
// the terminal has its files the same delete goes through.
#include "ui/ProgramBrowser/CProgramListModel.h"
#include "ui/ProgramBrowser/CProgramMultiPageWidget.h"
#include "ui/ProgramBrowser/CProgramTableModel.h"

#include <CTerminal.h>
#include <ReleaseFolderTest.h>
#include <WaitUntil.h>

#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CReleaseDbConn.h>
#include <Datacourt/CTableViewWithStatus.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <Rowkeeper/CSQLite3Recordset.h>
#include <Uplinqcms/Uplinqcms.h>
#include <ovixhub/IAbstractManagerUI.h>
#include <ovixhub/IClientManagerPluginAPI.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Velmora;

namespace {

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

// Holds both pages at once over the same store. storeSchedule() and release() start a transfer
// through the plugin's page, deleteFromTheBrowser() tries to delete the program through the
// browser, and programStored() asks the store itself instead of trusting the table.
class ProgramBrowserReleaseTest : public ReleaseFolderTest
{
protected:
    void SetUp() override
    {
        ReleaseFolderTest::SetUp();
        // A fatal failure in the base SetUp() returns only from that call, so it has to be checked
        // before the plugin is loaded.
        if (HasFatalFailure())
            return;

        m_loader.setFileName(QStringLiteral(VLM_PROGRAM_FOLDER "libDispatchly.so"));
        // The cast gives null both when the library does not load and when its root object lacks
        // the interface.
        m_pPlugin = qobject_cast<ovixhub::IClientManagerPluginAPI*>(m_loader.instance());
        ASSERT_TRUE(m_pPlugin) << qPrintable(m_loader.errorString());
        ASSERT_TRUE(m_pPlugin->init());
        m_pReleaseUI = m_pPlugin->createManagerUI();
        ASSERT_TRUE(m_pReleaseUI);
        m_releasePage = m_pReleaseUI->widget();
        m_releasePage->resize(1366, 768);
        m_releasePage->show();

        m_pBrowser = std::make_unique<CProgramMultiPageWidget>();
        m_pBrowser->resize(1254, 900);
        m_pBrowser->show();
    }

    void TearDown() override
    {
        // The browser goes first, then the plugin's UI and the plugin, and last the base fixture
        // with the folder they work on. This also runs after a SetUp() that stopped early, hence
        // the check of m_pPlugin.
        m_pBrowser.reset();
        if (m_pPlugin) {
            m_pPlugin->destroyManagerUI();
            m_pPlugin->uninit();
        }
        // The QPointer reads null if destroyManagerUI() has already deleted the page, and deleting
        // null does nothing; otherwise the page is deleted here.
        delete m_releasePage.data();
        ReleaseFolderTest::TearDown();
    }

    // A one-page program "lobby" in a loop schedule; the schedule's id.
    unsigned storeSchedule()
    {
        Datacourt::ProgramModuleNameSpace::Page page;
        page.id = 1;
        page.PageBasicInfo.initDefault();
        return storeLobbySchedule(page);
    }

    // Releases the schedule from the release page to every terminal, as the operator does.
    void release(unsigned nSchedule)
    {
        m_pReleaseUI->handleCommand(1, int(nSchedule));
        QWidget* pCreate = nullptr;
        // The form's class belongs to the plugin, so it is found by its meta-object name, which
        // must be spelt exactly as the plugin declares it. If several match, the last one is used.
        for (QWidget* pChild : m_releasePage->findChildren<QWidget*>())
            if (pChild->inherits("Dispatchly::CreateScheduleReleseTask"))
                pCreate = pChild;
        ASSERT_TRUE(pCreate);
        auto* pName = pCreate->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"));
        auto* pTree = pCreate->findChild<QAbstractItemView*>(QStringLiteral("treeViewSelectDevice"));
        auto* pRelease = pCreate->findChild<QAbstractButton*>(QStringLiteral("pushButtonRelease"));
        ASSERT_TRUE(pName && pTree && pRelease);
        ASSERT_TRUE(pRelease->isVisible());
        pName->setFocus();
        QTest::keyClicks(pName, QStringLiteral("lobby"));
        // The list must hold one row per terminal before the boxes are checked; a row that came
        // later would stay unchecked and its terminal would be left out of the release.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return pTree->model()->rowCount() == int(m_terminals.size()); }));
        for (int nRow = 0; nRow < pTree->model()->rowCount(); ++nRow)
            pTree->model()->setData(pTree->model()->index(nRow, 0), Qt::Checked, Qt::CheckStateRole);
        QTest::mouseClick(pRelease, Qt::LeftButton);
    }

    // Selects the program's row in the browser, deletes it and confirms;
    // the toasts shown.
    QStringList deleteFromTheBrowser()
    {
        // Drops the questions and toasts of an earlier call, as the tests delete twice and each
        // result must stand for its own attempt.
        Loomkit::CTestSeams::Instance()->clear();
        auto* pTable = m_pBrowser->findChild<Datacourt::CTableViewWithStatus*>(QStringLiteral("programTableView"));
        QAbstractItemModel* pPage = m_pBrowser->pageModel();
        QModelIndexList found;
        // The row may not have reached the page yet, so the search is repeated until it does. This
        // function returns a value and cannot use ASSERT, so an empty result is tested again
        // below.
        EXPECT_TRUE(vlmtest::waitUntil([&] {
            found = pPage->match(pPage->index(0, 0), ProgramListRole::Id, int(m_nProgram), 1, Qt::MatchExactly);
            return !found.isEmpty();
        }));
        if (found.isEmpty())
            return {};
        // match() gives the column-0 index; the click goes to the name cell of the same row, away
        // from the check box. visualRect() is in viewport coordinates, which is why the viewport
        // gets the click.
        const QRect rect = pTable->visualRect(pPage->index(found.first().row(), CProgramTableModel::NameColumn));
        QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        // The answer has to be in place before the click, because the question is asked and
        // answered while the click is being handled.
        Loomkit::CTestSeams::Instance()->setNextAnswer(1);
        QTest::mouseClick(m_pBrowser->findChild<QAbstractButton*>(QStringLiteral("deleteButton")), Qt::LeftButton);
        EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions().size(), 1);
        return Loomkit::CTestSeams::Instance()->toasts();
    }

    bool programStored() const
    {
        // The store hands out a weak reference, which is expired when it holds no program with
        // this id.
        return !single<Datacourt::CProgramBasicInfoManager>()->getProgramBasicInfoByID(m_nProgram).expired();
    }

    QPluginLoader m_loader;
    ovixhub::IClientManagerPluginAPI* m_pPlugin = nullptr;
    ovixhub::IAbstractManagerUI* m_pReleaseUI = nullptr;
    QPointer<QWidget> m_releasePage;
    std::unique_ptr<CProgramMultiPageWidget> m_pBrowser;
};

} // namespace

// Holding the request makes the timing certain: the fetch cannot finish between the wait for it
// and the first delete. Letting go of it then makes the second delete differ from the first only
// in that the release is over.
TEST_F(ProgramBrowserReleaseTest, AProgramATerminalIsFetchingIsNotDeletedUntilTheReleaseEnds)
{
    Datacourt::DeviceParam record;
    record.strName = record.strDevAccount = record.strDeviceId = "hall";
    ASSERT_TRUE(m_terminals.add("hall", 2, record, [](termsim::CTerminal& terminal) {
        terminal.publisher().setEnabled(true);
        terminal.publisher().setHoldRequest(true); // connects, then holds the fetch open
    }));
    termsim::CPublishAgent& hall = m_terminals.back().publisher();
    // The assertions inside release() return only from that helper, so the wrapper is what stops
    // the test when the form could not be filled in.
    ASSERT_NO_FATAL_FAILURE(release(storeSchedule()));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return hall.fetching(); }));

    EXPECT_EQ(deleteFromTheBrowser(), QStringList{QStringLiteral("lobby: The program is being released.")});
    EXPECT_TRUE(programStored());

    // The terminal takes its files; the release ends and the program may go.
    hall.setHoldRequest(false);
    ASSERT_TRUE(hall.waitFor([&] { return hall.fetches().size() == 1 && !hall.fetching(); }, 30000));
    ASSERT_TRUE(hall.fetches().front().result.bComplete);
    // The terminal being done does not mean that the store has noticed. Deleting before
    // isProgramReleasing() turns false could still be refused.
    ASSERT_TRUE(vlmtest::waitUntil(
        [&] { return !single<Datacourt::CProgramBasicInfoManager>()->isProgramReleasing(m_nProgram); }));
    // No toast means that no refusal was shown; the store is asked as well, to prove that the
    // program is really gone.
    EXPECT_TRUE(deleteFromTheBrowser().isEmpty());
    EXPECT_FALSE(programStored());
}

// Another terminal refused the release command at once: the task is not over
// while the hall still fetches, and neither may the program go.
TEST_F(ProgramBrowserReleaseTest, AProgramIsNotDeletedWhileOneTerminalFetchesAfterAnotherRefused)
{
    Datacourt::DeviceParam refusing;
    refusing.strName = refusing.strDevAccount = refusing.strDeviceId = "door";
    ASSERT_TRUE(m_terminals.add("door", 2, refusing, [](termsim::CTerminal& terminal) {
        terminal.publisher().setEnabled(true);
        terminal.commands().refuse(NET_UCMS_CMD_POST_SCHEDULE, 9);
    }));
    Datacourt::DeviceParam record;
    record.strName = record.strDevAccount = record.strDeviceId = "hall";
    ASSERT_TRUE(m_terminals.add("hall", 3, record, [](termsim::CTerminal& terminal) {
        terminal.publisher().setEnabled(true);
        terminal.publisher().setHoldRequest(true);
    }));
    // back() is the hall only because it was added last; adding the door after it would make the
    // test hold and watch the wrong terminal.
    termsim::CPublishAgent& hall = m_terminals.back().publisher();
    ASSERT_NO_FATAL_FAILURE(release(storeSchedule()));
    // The door's refusal is stored, and the hall is fetching.
    const auto doorFailed = [] {
        // Reads the stored result straight from the release database, with a new query at each
        // poll. Exactly one of the two terminals may have status 3.
        Rowkeeper::CSQLite3Recordset rows;
        Datacourt::CReleaseDbConn::Instance()->Execute("SELECT COUNT(*) FROM ReleaseDevice WHERE ReleaseStatus=3",
                                                       rows);
        return rows.GetInt(0) == 1;
    };
    // Both must be true in the same poll. Without the stored refusal the delete could come too
    // early, and the test would only repeat the case of a single terminal.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return hall.fetching() && doorFailed(); }));

    EXPECT_EQ(deleteFromTheBrowser(), QStringList{QStringLiteral("lobby: The program is being released.")});
    EXPECT_TRUE(programStored());

    hall.setHoldRequest(false);
    ASSERT_TRUE(hall.waitFor([&] { return hall.fetches().size() == 1 && !hall.fetching(); }, 30000));
    // The hall's fetch was the last one open, so the release can end now even though the door
    // never took the schedule.
    ASSERT_TRUE(vlmtest::waitUntil(
        [&] { return !single<Datacourt::CProgramBasicInfoManager>()->isProgramReleasing(m_nProgram); }));
    EXPECT_TRUE(deleteFromTheBrowser().isEmpty());
    EXPECT_FALSE(programStored());
}
