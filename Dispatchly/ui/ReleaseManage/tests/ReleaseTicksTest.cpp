// Ticks of the release page's task list, driven through the page's own
// input: a tick belongs to its task through paging, sorting, the search and
// its clearing, the header box and tasks added or ending, and Delete acts on
// exactly the ticked tasks the search leaves.
#include "model/CReleaseManageFrameModel.h"
#include "ReleaseListDriver.h"
#include "ReleaseManageFixture.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"

#include <Datacourt/CMultiPageTableView.h>
#include <Loomkit/CTableView.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Dispatchly {

namespace {

using Set = QSet<int>;

class ReleaseTicksTest : public ReleaseManageFixture
{
protected:
    void SetUp() override
    {
        ReleaseManageFixture::SetUp();
        m_pPage = std::make_unique<ReleaseManageFrame>();
        m_pPage->resize(1200, 1000);
        m_pPage->show();
        m_pDriver = std::make_unique<ReleaseListDriver>(*m_pPage);
    }
    void TearDown() override
    {
        m_pDriver.reset();
        m_pPage.reset();
        ReleaseManageFixture::TearDown();
    }

    // Tasks "task 00" .. on three pages of 20 rows; their ids in list order.
    void makeTasks(int nCount = 45)
    {
        for (int i = 0; i < nCount; ++i) {
            const std::string strName = (i < 10 ? "task 0" : "task ") + std::to_string(i);
            m_vecTasks.push_back(createTask(strName, Schedule, -1, {1}, i % 7 == 3 ? Releasing : Success));
        }
        ASSERT_TRUE(waitForRows(*m_pPage, nCount));
    }
    void tickBoxOf(int nTaskId)
    {
        const int nRow = driver().rowOf(nTaskId);
        ASSERT_GE(nRow, 0) << nTaskId;
        driver().clickBox(nRow);
    }
    // Delete is enabled and, confirmed, removes exactly these tasks from the
    // list and "ReleaseDB".
    void expectDeleteRemovesExactly(const Set& setTasks)
    {
        ASSERT_EQ(driver().deleteEnabled(), !setTasks.isEmpty());
        std::vector<CReleaseTaskManager::TaskPtr> vecBefore;
        manager()->getAllTasks(vecBefore);
        driver().clickDelete(true);
        ASSERT_TRUE(waitForRows(*m_pPage, int(vecBefore.size()) - setTasks.size()));
        for (const auto& pTask : vecBefore)
            EXPECT_EQ(storedRows(pTask->getTaskId()) == 0, setTasks.contains(pTask->getTaskId())) << pTask->getTaskId();
    }
    ReleaseListDriver& driver() { return *m_pDriver; }

    std::unique_ptr<ReleaseManageFrame> m_pPage;
    std::unique_ptr<ReleaseListDriver> m_pDriver;
    std::vector<int> m_vecTasks;
};

} // namespace

// Two tasks ticked on page 1 stay ticked when the operator turns the page
// (no crash), show ticked and selected on page 1 again, and Delete removes
// those two.
TEST_F(ReleaseTicksTest, TicksStayWithTheirTasksWhenThePageTurns)
{
    makeTasks();
    const struct
    {
        const char* szMove;
        std::function<void(ReleaseListDriver&)> move;
        int nPage;
    } kCases[] = {
        {"next", [](ReleaseListDriver& d) { d.clickPageButton("buttonNext"); }, 2},
        {"last", [](ReleaseListDriver& d) { d.clickPageButton("buttonLast"); }, 3},
        {"typed page", [](ReleaseListDriver& d) { d.goToPage(2); }, 2},
        {"rows per page", [](ReleaseListDriver& d) { d.stepRowsPerPage(false); }, 1},
    };
    int nCase = 0;
    for (const auto& c : kCases) {
        const Set setTicked = {m_vecTasks.at(4 * nCase + 1), m_vecTasks.at(4 * nCase + 3)};
        ++nCase;
        for (int nTask : setTicked)
            tickBoxOf(nTask);
        ASSERT_EQ(driver().shownTicked(), setTicked) << c.szMove;
        c.move(driver());
        EXPECT_EQ(driver().pagedView()->GetCurrentPage(), c.nPage) << c.szMove;
        EXPECT_EQ(driver().shownTicked(), setTicked) << c.szMove;
        EXPECT_TRUE(driver().deleteEnabled()) << c.szMove;
        EXPECT_EQ(driver().headerState(), Qt::PartiallyChecked) << c.szMove;
        driver().clickPageButton("buttonHome");
        driver().stepRowsPerPage(true);
        EXPECT_EQ(driver().selectedTasks(), setTicked) << c.szMove;
        expectDeleteRemovesExactly(setTicked);
        EXPECT_TRUE(driver().shownTicked().isEmpty()) << c.szMove;
    }
}

// Typing into the search or clearing it ticks and unticks nothing: with
// nothing ticked Delete stays disabled, and a ticked task that is not the
// first match stays the only one ticked and the only one deleted.
TEST_F(ReleaseTicksTest, SearchTypedOrClearedChangesNoTick)
{
    makeTasks();
    const int nSecondMatch = m_vecTasks.at(12); // "task 12", after "task 1", "task 10", "task 11"
    for (bool bTickFirst : {false, true}) {
        if (bTickFirst)
            tickBoxOf(nSecondMatch);
        const Set setTicked = bTickFirst ? Set{nSecondMatch} : Set{};
        driver().typeSearch(QStringLiteral("task 1"));
        ASSERT_EQ(driver().shownTasks().size(), 10); // tasks 10 to 19
        EXPECT_EQ(driver().shownTicked(), setTicked) << bTickFirst;
        EXPECT_EQ(driver().tickedInModel(), setTicked) << bTickFirst;
        EXPECT_EQ(driver().deleteEnabled(), bTickFirst);
        driver().clearSearch();
        EXPECT_EQ(driver().tickedInModel(), setTicked) << bTickFirst;
        EXPECT_EQ(driver().deleteEnabled(), bTickFirst);
        driver().typeSearch(QStringLiteral("task 1"));
        expectDeleteRemovesExactly(setTicked);
        driver().clearSearch();
    }
}

// Ticks made before a sort (by clicking column headers) are the tasks
// Delete removes.
TEST_F(ReleaseTicksTest, DeleteAfterASortRemovesExactlyTheTickedTasks)
{
    makeTasks();
    const std::vector<int> kSorts[] = {{CReleaseManageFrameModel::ColumnName},
                                       {CReleaseManageFrameModel::ColumnName, CReleaseManageFrameModel::ColumnName},
                                       {CReleaseManageFrameModel::ColumnStatus, CReleaseManageFrameModel::ColumnNo}};
    for (const std::vector<int>& vecSorts : kSorts) {
        const Set setTicked = {driver().taskAt(2), driver().taskAt(6)};
        driver().clickBox(2);
        driver().clickBox(6);
        for (int nColumn : vecSorts)
            driver().clickHeader(nColumn);
        EXPECT_EQ(driver().shownTicked(), setTicked) << vecSorts.size();
        Set setSelected;
        for (int nTask : setTicked) {
            if (driver().rowOf(nTask) >= 0)
                setSelected.insert(nTask);
        }
        EXPECT_EQ(driver().selectedTasks(), setSelected) << vecSorts.size();
        expectDeleteRemovesExactly(setTicked);
    }
}

// After a sort, with ticks on two pages: a click on a task's details icon
// or its cancel icon only looks. The ticks stay on every page, the page's
// selection shows them, and Delete removes exactly them.
TEST_F(ReleaseTicksTest, DetailsAndCancelIconsLeaveTheTicks)
{
    makeTasks();
    const int nTicked = driver().taskAt(1);
    driver().clickBox(1);
    driver().clickPageButton("buttonNext");
    const int nOther = driver().taskAt(0);
    driver().clickBox(0);
    driver().clickPageButton("buttonHome");
    driver().clickHeader(CReleaseManageFrameModel::ColumnName);
    driver().clickHeader(CReleaseManageFrameModel::ColumnName);
    const Set setTicked({nTicked, nOther});
    // An unticked row of the page shown whose task is (not) releasing.
    const auto untickedRow = [&](bool bReleasing) {
        for (int nRow = 0; nRow < driver().shownRows(); ++nRow) {
            const int nTask = driver().taskAt(nRow);
            if (!setTicked.contains(nTask) &&
                (manager()->getTask(nTask)->getReleaseStatus() == Releasing) == bReleasing)
                return nRow;
        }
        return -1;
    };
    const struct
    {
        const char* szMove;
        std::function<bool()> move;
    } moves[] = {
        {"details of an unticked task", [&] { return driver().openDetails(untickedRow(false), true); }},
        {"cancel of an unticked releasing task",
         [&] { return driver().clickIcon(untickedRow(true), Loomkit::ItemPreviewRole); }},
        {"cancel of an unticked finished task",
         [&] { return driver().clickIcon(untickedRow(false), Loomkit::ItemPreviewRole); }},
        {"a drag from a cancel icon over other rows",
         [&] {
             const QRect icon = driver().iconRect(untickedRow(false), Loomkit::ItemPreviewRole);
             Loomkit::CTableView* pTable = driver().table();
             const QPoint end = pTable->visualRect(pTable->model()->index(driver().shownRows() - 1, 2)).center();
             QTest::mousePress(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
             // The button held down while the pointer moves (QTest moves it with no button).
             for (const QPoint& point : {icon.center() - QPoint(40, 0), end}) {
                 QMouseEvent move(QEvent::MouseMove, point, pTable->viewport()->mapToGlobal(point), Qt::NoButton,
                                  Qt::LeftButton, Qt::NoModifier);
                 QApplication::sendEvent(pTable->viewport(), &move);
             }
             QTest::mouseRelease(pTable->viewport(), Qt::LeftButton, Qt::NoModifier, end);
             return !icon.isEmpty();
         }},
        {"details of a ticked task",
         [&] {
             driver().clickPageButton("buttonNext");
             return driver().rowOf(nOther) >= 0 && driver().openDetails(driver().rowOf(nOther), true);
         }},
    };
    for (const auto& move : moves) {
        SCOPED_TRACE(move.szMove);
        ASSERT_TRUE(move.move());
        EXPECT_EQ(driver().shownTicked(), setTicked) << idsText(driver().shownTicked());
        Set setOnPage;
        for (int nTask : setTicked) {
            if (driver().rowOf(nTask) >= 0)
                setOnPage.insert(nTask);
        }
        EXPECT_EQ(driver().selectedTasks(), setOnPage) << idsText(driver().selectedTasks());
    }
    expectDeleteRemovesExactly(setTicked);
}

// The header box stands for every task the search leaves, on every page.
TEST_F(ReleaseTicksTest, HeaderBoxTicksAndUnticksEveryTaskTheSearchLeaves)
{
    makeTasks();
    const Set setAll(m_vecTasks.begin(), m_vecTasks.end());
    EXPECT_EQ(driver().headerState(), Qt::Unchecked);
    driver().clickHeaderBox();
    EXPECT_EQ(driver().shownTicked(), setAll);
    EXPECT_EQ(driver().headerState(), Qt::Checked);
    EXPECT_TRUE(driver().deleteEnabled());
    driver().clickHeaderBox();
    EXPECT_TRUE(driver().shownTicked().isEmpty());
    EXPECT_EQ(driver().headerState(), Qt::Unchecked);
    EXPECT_FALSE(driver().deleteEnabled());

    const int nHidden = m_vecTasks.at(30);
    tickBoxOf(m_vecTasks.at(2));
    driver().clickBox(driver().rowOf(m_vecTasks.at(2))); // off again
    driver().clickPageButton("buttonNext");
    tickBoxOf(nHidden);
    EXPECT_EQ(driver().headerState(), Qt::PartiallyChecked);

    // "task 1" leaves tasks 10 to 19: none of them ticked.
    driver().typeSearch(QStringLiteral("task 1"));
    Set setFound = driver().shownTasks();
    ASSERT_EQ(setFound.size(), 10);
    EXPECT_EQ(driver().headerState(), Qt::Unchecked);
    EXPECT_FALSE(driver().deleteEnabled());
    driver().clickBox(0);
    EXPECT_EQ(driver().headerState(), Qt::PartiallyChecked);
    driver().clickHeaderBox();
    EXPECT_EQ(driver().shownTicked(), setFound);
    EXPECT_EQ(driver().headerState(), Qt::Checked);
    EXPECT_EQ(driver().tickedInModel(), setFound + Set{nHidden});

    driver().clearSearch();
    EXPECT_EQ(driver().shownTicked(), setFound + Set{nHidden});
    EXPECT_EQ(driver().headerState(), Qt::PartiallyChecked);
    driver().typeSearch(QStringLiteral("task 1"));
    expectDeleteRemovesExactly(setFound);
    driver().clearSearch();
    EXPECT_EQ(driver().shownTicked(), Set({nHidden}));
}

// Tasks added, ending or deleted elsewhere change no other tick, and Delete
// and the header box follow; a new task that takes a deleted task's id
// comes unticked.
TEST_F(ReleaseTicksTest, TasksAddedEndingOrDeletedElsewhereLeaveTheOtherTicks)
{
    makeTasks(22);
    QAbstractItemModelTester tester(m_pPage->findChild<CReleaseManageFrameModel*>(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    const int nReleasing = m_vecTasks.at(3);
    const int nNewest = m_vecTasks.back();
    tickBoxOf(nReleasing);
    tickBoxOf(m_vecTasks.at(5));
    driver().clickPageButton("buttonLast");
    tickBoxOf(nNewest);
    const Set setTicked = {nReleasing, m_vecTasks.at(5), nNewest};
    ASSERT_EQ(driver().shownTicked(), setTicked);

    for (int i = 0; i < 3; ++i)
        m_vecTasks.push_back(createTask("added " + std::to_string(i), Program, -1, {1}, Releasing));
    ASSERT_TRUE(waitForRows(*m_pPage, 25));
    ASSERT_TRUE(manager()->getTask(nReleasing)->setTaskReleaseStatus(Success, "2031-05-06 10:00:00"));
    ASSERT_TRUE(waitUntil([&] {
        return m_pPage->findChild<CReleaseManageFrameModel*>()
                   ->index(3, CReleaseManageFrameModel::ColumnStatus)
                   .data()
                   .toString() != QStringLiteral("Releasing");
    }));
    EXPECT_EQ(driver().shownTicked(), setTicked);
    EXPECT_TRUE(driver().deleteEnabled());
    EXPECT_EQ(driver().headerState(), Qt::PartiallyChecked);

    // The tasks added and the newest ticked one deleted elsewhere; the next
    // new task gets the ticked one's id.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(manager()->deleteTask(m_vecTasks.back()));
        m_vecTasks.pop_back();
    }
    ASSERT_TRUE(manager()->deleteTask(nNewest));
    ASSERT_TRUE(waitForRows(*m_pPage, 21));
    const Set setLeft = {nReleasing, m_vecTasks.at(5)};
    EXPECT_EQ(driver().shownTicked(), setLeft);
    const int nReused = createTask("reused id", Schedule, -1, {1}, Success);
    ASSERT_EQ(nReused, nNewest);
    ASSERT_TRUE(waitForRows(*m_pPage, 22));
    EXPECT_EQ(driver().shownTicked(), setLeft);
    expectDeleteRemovesExactly(setLeft);
}

// A search and its clearing keep the order the column headers chose: the
// rows the search had hidden come back in their sorted places, not after
// the matches.
TEST_F(ReleaseTicksTest, ClearedSearchKeepsTheSortedOrder)
{
    makeTasks();
    const auto shownOrder = [this] {
        std::vector<int> vecOrder;
        for (int iRow = 0; iRow < driver().shownRows(); ++iRow)
            vecOrder.push_back(driver().taskAt(iRow));
        return vecOrder;
    };
    for (const char* szOrder : {"ascending", "descending"}) {
        driver().clickHeader(CReleaseManageFrameModel::ColumnName);
        const std::vector<int> vecSorted = shownOrder();
        ASSERT_EQ(vecSorted.size(), 20u);
        driver().typeSearch(QStringLiteral("task 1"));
        ASSERT_EQ(driver().shownTasks().size(), 10);
        driver().clearSearch();
        EXPECT_EQ(shownOrder(), vecSorted) << szOrder;
    }
}

} // namespace Dispatchly
