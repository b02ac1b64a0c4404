// Long random sequences of the operator's moves on the release page's task
// list (ticks, row clicks, the header box, search typed and cleared,
// sorting, paging, details and cancel icons, Delete) while tasks are added, end or are
// deleted elsewhere. After every move the page must agree with the rule the
// test keeps itself: ticks change only by the operator's input and a
// task's deletion; what shows ticked, what Delete removes and whether it
// is enabled, the header box and the page's row selection all follow the
// ticked tasks the search leaves; the models pass QAbstractItemModelTester.
//
// Two sequences, each a test of its own with its own time, from a fixed
// seed and the one after it; VLM_RELEASE_TICKS_SEED=<n> replays another
// first seed (printed on failure), VLM_RELEASE_TICKS_MOVES=<n> makes each
// sequence longer.
#include "model/CReleaseManageFrameModel.h"
#include "model/ReleaseTaskRoles.h"
#include "ReleaseListDriver.h"
#include "ReleaseManageFixture.h"
#include "ui/ReleaseManage/ReleaseManageFrame.h"

#include <Datacourt/CMultiPageTableView.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CTableView.h>

#include <QAbstractItemModelTester>
#include <QAbstractProxyModel>
#include <QMap>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <random>

namespace Dispatchly {

namespace {

using Set = QSet<int>;

// Failures reported by the model testers (their warnings start with "FAIL!").
QStringList g_listTesterFailures;
QtMessageHandler g_previousHandler = nullptr;

void recordTesterFailures(QtMsgType eType, const QMessageLogContext& context, const QString& strMessage)
{
    if (strMessage.contains(QLatin1String("FAIL!")))
        g_listTesterFailures.append(strMessage);
    if (g_previousHandler)
        g_previousHandler(eType, context, strMessage);
}

// Sequence p of kSequences runs from the first seed + p.
constexpr int kSequences = 2;

class ReleaseTicksRandomTest : public ReleaseManageFixture, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        ReleaseManageFixture::SetUp();
        g_listTesterFailures.clear();
        g_previousHandler = qInstallMessageHandler(recordTesterFailures);
    }
    void TearDown() override
    {
        qInstallMessageHandler(g_previousHandler);
        g_previousHandler = nullptr;
        ReleaseManageFixture::TearDown();
    }

    // A task named as the operator would find it; kept in the test's own list.
    void addTask(int nState)
    {
        const QString strKind = m_nAdded % 3 ? QStringLiteral("task") : QStringLiteral("Added");
        const QString strName = QStringLiteral("%1 %2").arg(strKind).arg(m_nAdded, 2, 10, QLatin1Char('0'));
        ++m_nAdded;
        const int nTask = createTask(strName.toStdString(), m_nAdded % 4 ? Schedule : Program, -1, {1}, nState);
        if (nTask > 0)
            m_mapNames.insert(nTask, strName);
    }
    // The tasks the search leaves, by the test's own reading of the names.
    Set expectedShown(const QString& strSearch) const
    {
        Set set;
        for (auto it = m_mapNames.constBegin(); it != m_mapNames.constEnd(); ++it) {
            if (it.value().contains(strSearch, Qt::CaseInsensitive))
                set.insert(it.key());
        }
        return set;
    }

    int m_nAdded = 0;
    QMap<int, QString> m_mapNames; // every task that exists: id -> name
};

} // namespace

TEST_P(ReleaseTicksRandomTest, EveryMoveKeepsTicksShownAndActedOnTheSame)
{
    unsigned nSeed = 20261216;
    if (const char* szSeed = std::getenv("VLM_RELEASE_TICKS_SEED"); szSeed && *szSeed)
        nSeed = unsigned(std::strtoul(szSeed, nullptr, 10));
    nSeed += unsigned(GetParam());
    int nMoves = 60 / kSequences; // the model testers check every change: a few seconds
    if (const char* szMoves = std::getenv("VLM_RELEASE_TICKS_MOVES"); szMoves && *szMoves)
        nMoves = std::atoi(szMoves);
    std::mt19937 random(nSeed);
    const auto chance = [&](int nPercent) { return int(random() % 100) < nPercent; };
    const auto pick = [&](int nCount) { return int(random() % unsigned(nCount)); };

    // Two pages of 20 rows and a few more; rows per page 50 makes it one.
    for (int i = 0; i < 26; ++i)
        addTask(i % 5 == 2 ? Releasing : Success);
    ReleaseManageFrame page;
    page.resize(1200, 1000);
    page.show();
    ASSERT_TRUE(waitForRows(page, m_mapNames.size()));
    ReleaseListDriver driver(page);
    auto* pModel = page.findChild<CReleaseManageFrameModel*>();
    QAbstractItemModel* pList = driver.pagedView()->GetPageProxyModel()->sourceModel();
    using Tester = QAbstractItemModelTester;
    Tester taskTester(pModel, Tester::FailureReportingMode::Warning);
    Tester listTester(pList, Tester::FailureReportingMode::Warning);
    Tester pageTester(driver.table()->model(), Tester::FailureReportingMode::Warning);
    auto* pSearch = page.findChild<Loomkit::CSearchLineEdit*>(QStringLiteral("lineEditQueryFliter"));

    Set setTicked; // the rule's ticks
    std::deque<std::string> dequeMoves;
    const auto trace = [&] {
        std::string strTrace = "seed " + std::to_string(nSeed) + " (VLM_RELEASE_TICKS_SEED=" + std::to_string(nSeed) +
            " repeats it as sequence 0), last moves:";
        for (const std::string& strMove : dequeMoves)
            strTrace += "\n  " + strMove;
        return strTrace;
    };
    // Rows of the page shown that the operator can see and click.
    const auto visibleRows = [&] {
        std::vector<int> vecRows;
        Loomkit::CTableView* pTable = driver.table();
        for (int nRow = 0; nRow < driver.shownRows(); ++nRow) {
            const QRect cell = pTable->visualRect(pTable->model()->index(nRow, 0));
            if (pTable->viewport()->rect().contains(cell))
                vecRows.push_back(nRow);
        }
        return vecRows;
    };
    const auto pageTasks = [&] {
        Set set;
        for (int nRow = 0; nRow < driver.shownRows(); ++nRow)
            set.insert(driver.taskAt(nRow));
        return set;
    };
    const auto settleRows = [&] { return waitForRows(page, m_mapNames.size()); };

    for (int nMove = 0; nMove < nMoves; ++nMove) {
        std::string strMove = std::to_string(nMove) + ": ";
        const std::vector<int> vecRows = visibleRows();
        const int nKind = pick(100);
        if (nKind < 16 && !vecRows.empty()) {
            const int nRow = vecRows.at(size_t(pick(int(vecRows.size()))));
            const int nTask = driver.taskAt(nRow);
            strMove += "box of task " + std::to_string(nTask);
            driver.clickBox(nRow);
            if (!setTicked.remove(nTask))
                setTicked.insert(nTask);
        } else if (nKind < 24 && !vecRows.empty()) {
            const int nRow = vecRows.at(size_t(pick(int(vecRows.size()))));
            const int nTask = driver.taskAt(nRow);
            const bool bControl = chance(50);
            strMove += (bControl ? "ctrl-click on task " : "click on task ") + std::to_string(nTask);
            if (bControl) {
                if (!setTicked.remove(nTask))
                    setTicked.insert(nTask);
            } else {
                setTicked -= pageTasks();
                setTicked.insert(nTask);
            }
            driver.clickRow(nRow, bControl ? Qt::ControlModifier : Qt::NoModifier);
        } else if (nKind < 32) {
            strMove += "header box";
            const Set setShown = expectedShown(pSearch->text());
            if (!setShown.isEmpty() && (setShown - setTicked).isEmpty())
                setTicked -= setShown;
            else
                setTicked += setShown;
            driver.clickHeaderBox();
        } else if (nKind < 42) {
            if (pSearch->text().isEmpty()) {
                static const char* const kTexts[] = {"task 1", "ADDED", "2", "task 0", "d 1", "zz", "T"};
                const QString strText = QString::fromLatin1(kTexts[pick(7)]);
                strMove += "search \"" + strText.toStdString() + "\"";
                driver.typeSearch(strText);
            } else {
                strMove += "clear search";
                driver.clearSearch();
            }
        } else if (nKind < 50) {
            const int nColumn = 1 + pick(5);
            strMove += "sort by column " + std::to_string(nColumn);
            driver.clickHeader(nColumn);
        } else if (nKind < 64) {
            static const char* const kButtons[] = {"buttonHome", "buttonPrevious", "buttonNext", "buttonLast"};
            const int nWhich = pick(7);
            if (nWhich < 4) {
                strMove += kButtons[nWhich];
                driver.clickPageButton(kButtons[nWhich]);
            } else if (nWhich < 6) {
                const int nPage = 1 + pick(driver.pagedView()->GetPageCount() + 1);
                strMove += "go to page " + std::to_string(nPage);
                driver.goToPage(nPage);
            } else {
                const bool bUp = chance(50);
                strMove += bUp ? "fewer rows per page" : "more rows per page";
                driver.stepRowsPerPage(bUp);
            }
        } else if (nKind < 66 && !vecRows.empty()) {
            const int nRow = vecRows.at(size_t(pick(int(vecRows.size()))));
            const int nTask = driver.taskAt(nRow);
            // Looking changes no tick.
            if (chance(50)) {
                strMove += "details of task " + std::to_string(nTask);
                ASSERT_TRUE(driver.openDetails(nRow, true)) << strMove << "\n" << trace();
                EXPECT_GE(driver.rowOf(nTask), 0) << strMove << ": its page is not shown\n" << trace();
            } else {
                strMove += "cancel icon of task " + std::to_string(nTask);
                ASSERT_TRUE(driver.clickIcon(nRow, Loomkit::ItemPreviewRole)) << strMove << "\n" << trace();
            }
        } else if (nKind < 76) {
            const Set setGoing = setTicked & expectedShown(pSearch->text());
            const bool bConfirm = chance(85);
            strMove += std::string("Delete, ") + (bConfirm ? "confirmed: " : "declined: ") + idsText(setGoing);
            driver.clickDelete(bConfirm);
            if (bConfirm) {
                for (int nTask : setGoing)
                    m_mapNames.remove(nTask);
                setTicked -= setGoing;
                ASSERT_TRUE(settleRows()) << strMove << "\n" << trace();
            }
            for (auto it = m_mapNames.constBegin(); it != m_mapNames.constEnd(); ++it)
                ASSERT_TRUE(manager()->getTask(it.key()) && storedRows(it.key()) > 0)
                    << strMove << ": task " << it.key() << " went\n"
                    << trace();
            for (int nTask : setGoing)
                ASSERT_EQ(storedRows(nTask) == 0, bConfirm) << strMove << ": task " << nTask << "\n" << trace();
        } else if (nKind < 86) {
            const int nCount = m_mapNames.size() < 21 ? 8 : 1 + pick(2);
            strMove += "tasks added elsewhere: " + std::to_string(nCount);
            for (int i = 0; i < nCount; ++i)
                addTask(chance(40) ? Releasing : Success);
            ASSERT_TRUE(settleRows()) << strMove << "\n" << trace();
        } else if (nKind < 94) {
            std::vector<int> vecReleasing;
            for (int nTask : m_mapNames.keys()) {
                const auto pTask = manager()->getTask(nTask);
                if (pTask && pTask->getReleaseStatus() == Releasing)
                    vecReleasing.push_back(nTask);
            }
            if (vecReleasing.empty())
                continue;
            const int nTask = vecReleasing.at(size_t(pick(int(vecReleasing.size()))));
            static const ReleaseStatus kEnds[] = {Success, Failed, Canceled};
            const ReleaseStatus eEnd = kEnds[pick(3)];
            strMove += "task " + std::to_string(nTask) + " ends " + std::to_string(eEnd);
            ASSERT_TRUE(manager()->getTask(nTask)->setTaskReleaseStatus(eEnd, "2031-05-06 10:00:00"));
            ASSERT_TRUE(waitUntil([&] {
                for (int nRow = 0; nRow < pModel->rowCount(); ++nRow) {
                    if (pModel->index(nRow, 0).data(TaskIdRole).toInt() == nTask)
                        return pModel->index(nRow, CReleaseManageFrameModel::ColumnStatus).data().toString() !=
                            QStringLiteral("Releasing");
                }
                return false;
            })) << strMove
                << "\n"
                << trace();
        } else if (!m_mapNames.isEmpty()) {
            const int nTask = m_mapNames.keys().at(pick(m_mapNames.size()));
            strMove += "task " + std::to_string(nTask) + " deleted elsewhere";
            ASSERT_TRUE(manager()->deleteTask(nTask));
            m_mapNames.remove(nTask);
            setTicked.remove(nTask);
            ASSERT_TRUE(settleRows()) << strMove << "\n" << trace();
        }
        dequeMoves.push_back(strMove);
        if (dequeMoves.size() > 25)
            dequeMoves.pop_front();

        // What the page shows and would act on is the rule's ticks.
        ASSERT_TRUE(g_listTesterFailures.isEmpty()) << g_listTesterFailures.join('\n').toStdString() << "\n" << trace();
        const Set setShown = expectedShown(pSearch->text());
        ASSERT_EQ(idsText(driver.shownTasks()), idsText(setShown)) << trace();
        ASSERT_EQ(idsText(driver.tickedInModel()), idsText(setTicked)) << trace();
        const Set setActedOn = setTicked & setShown;
        ASSERT_EQ(idsText(driver.shownTicked()), idsText(setActedOn)) << trace();
        ASSERT_EQ(driver.deleteEnabled(), !setActedOn.isEmpty()) << trace();
        // The count the page keeps as ticks and rows change is a full recount.
        ASSERT_EQ(page.tickedCount(), setActedOn.size()) << trace();
        const Qt::CheckState eHeader = setActedOn.isEmpty() ? Qt::Unchecked
            : setActedOn == setShown                        ? Qt::Checked
                                                            : Qt::PartiallyChecked;
        ASSERT_EQ(driver.headerState(), eHeader) << trace();
        ASSERT_EQ(idsText(driver.selectedTasks()), idsText(setTicked & pageTasks())) << trace();
    }
}

INSTANTIATE_TEST_SUITE_P(Sequences, ReleaseTicksRandomTest, ::testing::Range(0, kSequences));

} // namespace Dispatchly
