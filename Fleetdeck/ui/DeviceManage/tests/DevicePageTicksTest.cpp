// The device page's ticks through the operator's input: what is shown
// ticked, over every page of the rows the search leaves, is what the toolbar
// counts and what an action reaches, across searches, paging, sorting, the
// header box, the wall and the back-online offer.
#include "DevicePageDriver.h"

#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/Thumbnail/CThumbnailScene.h"
#include "ui/Thumbnail/CThumbnailView.h"

#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/CPortConfigManager.h>
#include <Keel/CSingleton.h>

#include <QSignalSpy>
#include <QTableView>

#include <functional>

#include <WaitUntil.h>

using namespace Fleetdeck;

namespace {

class DevicePageTicksTest : public DevicePageDriver
{
protected:
    // Offline terminals "<prefix>01".. on 127.0.3.x; their ids in the table's order.
    std::vector<int> offlines(const char* szPrefix, int nCount, int nFirstHost = 1)
    {
        std::vector<int> ids;
        for (int i = 1; i <= nCount; ++i) {
            const QString strName = QStringLiteral("%1%2").arg(QLatin1String(szPrefix)).arg(i, 2, 10, QLatin1Char('0'));
            ids.push_back(offline(strName.toStdString(), "127.0.3." + std::to_string(nFirstHost + i - 1)));
        }
        return ids;
    }
    QString total() const { return pagedView()->findChild<QLabel*>(QStringLiteral("labelTotal"))->text(); }
};

} // namespace

// A row ticked while a search left only it, then the search cleared with the
// box's clear button: the list, the tick and the toolbar stay whole through
// the pages and the wall.
TEST_F(DevicePageTicksTest, ClearingASearchOverATickedRowKeepsTheListAndTheTick)
{
    struct Case
    {
        const char* szHow;
        std::function<void()> tick;
    };
    const Case cases[] = {
        {"its box", [&] { clickBox(0); }},
        {"its Abnormal", [&] { clickCell(0, CDeviceManageFrameModel::ColumnWorkStatus); }},
    };
    std::vector<int> ids = offlines("T", 23);
    const int idAbnormal = offline("Q17", "127.0.3.99", 0);
    ids.push_back(idAbnormal);
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szHow);
        search(QStringLiteral("Q17"));
        ASSERT_EQ(table()->model()->rowCount(), 1);
        c.tick();
        EXPECT_EQ(shownTicked(), std::vector<int>{idAbnormal});
        clearSearch();
        EXPECT_EQ(total(), QStringLiteral("Total of 24"));
        EXPECT_EQ(table()->model()->rowCount(), 20);
        EXPECT_EQ(shownTicked(), std::vector<int>{idAbnormal});
        EXPECT_TRUE(enabled("toolButtonDelete"));
        EXPECT_TRUE(enabled("m_pToolButtonOnline"));
        click(pagerButton("buttonNext"));
        EXPECT_EQ(table()->model()->rowCount(), 4);
        ASSERT_GE(rowOf(idAbnormal), 0);
        EXPECT_TRUE(ticked(table()->model()->index(rowOf(idAbnormal), 0)));
        EXPECT_TRUE(table()->selectionModel()->isRowSelected(rowOf(idAbnormal), QModelIndex()));
        switchView();
        switchView();
        EXPECT_EQ(shownTicked(), std::vector<int>{idAbnormal});
        EXPECT_TRUE(enabled("toolButtonDelete"));
        // Unticked again for the next case.
        clickBoxOf(idAbnormal);
        EXPECT_TRUE(shownTicked().empty());
        EXPECT_FALSE(enabled("toolButtonDelete"));
        click(pagerButton("buttonHome"));
    }
}

// After every row was ticked and some unticked by hand, a search typed and
// cleared and one more box clicked: the ticks shown are the ones a Reboot
// reaches, no more.
TEST_F(DevicePageTicksTest, ARebootReachesTheTicksShownAfterASearchRoundTrip)
{
    std::vector<int> ids;
    for (int nHost = 2; nHost <= 7; ++nHost)
        ids.push_back(addOnline("ONL-" + std::to_string(nHost), nHost));
    show();
    clickHeaderBox();
    clickHeaderBox();
    clickHeaderBox();
    ASSERT_EQ(sorted(shownTicked()), sorted(ids));
    const int idFirst = idOf(table()->model()->index(0, 0));
    const int idSecond = idOf(table()->model()->index(1, 0));
    clickBox(0);
    clickBox(1);
    search(QStringLiteral("ONL-5"));
    EXPECT_EQ(table()->model()->rowCount(), 1);
    clearSearch();
    clickBoxOf(idFirst);
    std::vector<int> expected = ids;
    expected.erase(std::find(expected.begin(), expected.end(), idSecond));
    EXPECT_EQ(sorted(shownTicked()), sorted(expected));
    ASSERT_TRUE(enabled("toolButtonReboot"));
    EXPECT_EQ(rebootReaches(), sorted(expected));
}

// The header box stands for every row the search leaves, on every page.
TEST_F(DevicePageTicksTest, TheHeaderBoxTicksEveryRowTheSearchLeaves)
{
    const std::vector<int> a = offlines("A", 12);
    const std::vector<int> b = offlines("B", 12, 50);
    std::vector<int> all = a;
    all.insert(all.end(), b.begin(), b.end());
    show();
    struct Step
    {
        const char* szWhat;
        std::function<void()> act;
        std::vector<int> ticked; // sorted
        Qt::CheckState eHeader;
    };
    std::vector<int> aAndB = b;
    aAndB.push_back(a[0]);
    const Step steps[] = {
        {"header", [&] { clickHeaderBox(); }, sorted(all), Qt::Checked},
        {"header again", [&] { clickHeaderBox(); }, {}, Qt::Unchecked},
        {"one box", [&] { clickBoxOf(a[0]); }, {a[0]}, Qt::PartiallyChecked},
        {"search B", [&] { search(QStringLiteral("B")); }, {}, Qt::Unchecked},
        {"header over B", [&] { clickHeaderBox(); }, sorted(b), Qt::Checked},
        {"search cleared", [&] { clearSearch(); }, sorted(aAndB), Qt::PartiallyChecked},
        {"header over some", [&] { clickHeaderBox(); }, sorted(all), Qt::Checked},
        {"header over all", [&] { clickHeaderBox(); }, {}, Qt::Unchecked},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(sorted(shownTicked()), step.ticked) << step.szWhat;
        EXPECT_EQ(headerBox(), step.eHeader) << step.szWhat;
        EXPECT_EQ(enabled("toolButtonDelete"), !step.ticked.empty()) << step.szWhat;
        EXPECT_EQ(enabled("m_pToolButtonOnline"), !step.ticked.empty()) << step.szWhat;
    }
}

// The offer ticks every row; its Cancel gives back what was ticked before.
TEST_F(DevicePageTicksTest, CancellingTheBackOnlineOfferGivesTheTicksBack)
{
    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged = true;
    addOnline("ONL-2", 2);
    const std::vector<int> ids = offlines("T", 22);
    show();
    auto* pDialog = m_pPage->findChild<CDeviceConfigDialog*>();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pDialog->isVisible(); }));
    EXPECT_EQ(pDialog->m_iOptMode, 2);
    EXPECT_EQ(shownTicked().size(), 23u);
    EXPECT_EQ(headerBox(), Qt::Checked);
    QSignalSpy hidden(pDialog, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
    click(pDialog->findChild<QWidget*>(QStringLiteral("pushButtonCancel")));
    EXPECT_TRUE(shownTicked().empty());
    EXPECT_EQ(headerBox(), Qt::Unchecked);
    EXPECT_FALSE(enabled("toolButtonDelete"));
    EXPECT_FALSE(enabled("m_pToolButtonOnline"));
    EXPECT_TRUE(table()->selectionModel()->selectedRows().isEmpty());
    ASSERT_TRUE(hidden.count() > 0 || hidden.wait(vlmtest::kHangBoundMs));
}

// A tick on page 1 counts on every page; the moves of the pager change no tick.
TEST_F(DevicePageTicksTest, TurningThePageAfterATickKeepsItCounted)
{
    const std::vector<int> ids = offlines("T", 24);
    show();
    struct Case
    {
        const char* szMove;
        std::function<void()> move;
        int nRows;
    };
    const Case cases[] = {
        {"next", [&] { click(pagerButton("buttonNext")); }, 4},
        {"typed page and Go", [&] { goToPage(2); }, 4},
        {"last", [&] { click(pagerButton("buttonLast")); }, 4},
        {"50 rows per page", [&] { setRowsPerPage(1); }, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szMove);
        const int idTicked = idOf(table()->model()->index(3, 0));
        clickBox(3);
        c.move();
        EXPECT_EQ(table()->model()->rowCount(), c.nRows);
        EXPECT_EQ(shownTicked(), std::vector<int>{idTicked});
        EXPECT_TRUE(enabled("toolButtonDelete"));
        EXPECT_TRUE(enabled("m_pToolButtonOnline"));
        setRowsPerPage(0);
        click(pagerButton("buttonHome"));
        ASSERT_EQ(rowOf(idTicked), 3);
        EXPECT_TRUE(ticked(table()->model()->index(3, 0)));
        EXPECT_TRUE(table()->selectionModel()->isRowSelected(3, QModelIndex()));
        clickBox(3);
        EXPECT_TRUE(shownTicked().empty());
    }
}

// Ticks given between sorts that carry the ticked rows to the other page
// all reach the terminals.
TEST_F(DevicePageTicksTest, ARebootAfterSortingReachesEveryTickedTerminal)
{
    std::vector<int> onlines;
    for (int nHost = 2; nHost <= 7; ++nHost)
        onlines.push_back(addOnline("ONL-" + std::to_string(9 - nHost), nHost));
    offlines("OFF-", 18);
    show();
    // The first online row of the current page that is not ticked.
    const auto tickAnOnlineRow = [&](std::vector<int>& ticked) {
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow) {
            const int id = idOf(table()->model()->index(iRow, 0));
            if (std::count(onlines.begin(), onlines.end(), id) && !this->ticked(table()->model()->index(iRow, 0))) {
                clickBox(iRow);
                ticked.push_back(id);
                return;
            }
        }
        ADD_FAILURE() << "no online row to tick";
    };
    std::vector<int> expected;
    tickAnOnlineRow(expected);                   // the list's order: the online terminals on page 1
    sortBy(CDeviceManageFrameModel::ColumnName); // "OFF-" before "ONL-": they go to page 2
    goToPage(2);
    tickAnOnlineRow(expected);
    sortBy(CDeviceManageFrameModel::ColumnName); // descending: back to page 1
    click(pagerButton("buttonHome"));
    tickAnOnlineRow(expected);
    EXPECT_EQ(sorted(shownTicked()), sorted(expected));
    ASSERT_TRUE(enabled("toolButtonReboot"));
    EXPECT_EQ(rebootReaches(), sorted(expected));
}

// Back Online is enabled exactly while a ticked terminal is offline.
TEST_F(DevicePageTicksTest, BackOnlineFollowsTheTickedTerminalsNetState)
{
    const int idOnline = addOnline("ONL-2", 2);
    const std::vector<int> ids = offlines("T", 22);
    show();
    clickBoxOf(ids[0]);
    EXPECT_TRUE(enabled("m_pToolButtonOnline"));
    EXPECT_FALSE(enabled("toolButtonUpgrade"));
    clickBoxOf(ids[0]);
    clickBoxOf(idOnline);
    EXPECT_FALSE(enabled("m_pToolButtonOnline"));
    EXPECT_TRUE(enabled("toolButtonUpgrade"));
    // The terminal goes offline: its tick stays, the states follow.
    screens()->findDeviceByID(idOnline)->setLoginHandle(-1);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return enabled("m_pToolButtonOnline"); }));
    EXPECT_EQ(shownTicked(), std::vector<int>{idOnline});
    EXPECT_FALSE(enabled("toolButtonUpgrade"));
    EXPECT_FALSE(enabled("toolButtonReboot"));
    // An offline tick on page 2 counts beside an online one on page 1.
    clickBoxOf(idOnline);
    screens()->findDeviceByID(idOnline)->setLoginHandle(m_host.waitLoginId("ONL-2"));
    ASSERT_TRUE(vlmtest::waitUntil([&] { return screens()->findDeviceByID(idOnline)->isOnline(); }));
    click(pagerButton("buttonNext"));
    clickBox(1);
    click(pagerButton("buttonHome"));
    clickBoxOf(idOnline);
    EXPECT_EQ(shownTicked().size(), 2u);
    EXPECT_TRUE(enabled("m_pToolButtonOnline"));
    EXPECT_FALSE(enabled("toolButtonUpgrade"));
}

// A search hides a tick without dropping it; the wall shows and changes the
// same ticks, and the way back keeps them all.
TEST_F(DevicePageTicksTest, SearchAndWallRoundTripsKeepTheTicks)
{
    const std::vector<int> a = offlines("A", 12);
    const std::vector<int> b = offlines("B", 12, 50);
    show();
    clickBoxOf(a[1]);
    click(pagerButton("buttonNext"));
    clickBoxOf(b[10]);
    click(pagerButton("buttonHome"));
    const std::vector<int> both = sorted({a[1], b[10]});

    search(QStringLiteral("A"));
    EXPECT_EQ(shownTicked(), std::vector<int>{a[1]});
    clickBoxOf(a[1]);
    EXPECT_TRUE(shownTicked().empty());
    EXPECT_FALSE(enabled("toolButtonDelete"));
    clickBoxOf(a[1]);
    clearSearch();
    EXPECT_EQ(sorted(shownTicked()), both);

    switchView();
    auto* pWall = child<CMultiPageThumbnailFrame>("deviceListFrame");
    std::vector<int> tiles;
    pWall->getSelectedDevices(tiles);
    EXPECT_EQ(tiles, std::vector<int>{a[1]}); // the wall's first page holds twelve
    EXPECT_TRUE(enabled("toolButtonDelete"));
    // A click on a tile makes it the wall page's only tick; other pages keep theirs.
    CThumbnailItem* pTile = nullptr;
    for (CThumbnailItem* pItem : pWall->scene()->thumbnailItems()) {
        if (int(pItem->info().idDevice) == a[4])
            pTile = pItem;
    }
    ASSERT_TRUE(pTile);
    CThumbnailView* pView = pWall->view();
    QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pView->mapFromScene(pTile->sceneBoundingRect().center()));
    EXPECT_EQ(sorted(shownTicked()), sorted({a[4], b[10]}));
    switchView();
    EXPECT_EQ(sorted(shownTicked()), sorted({a[4], b[10]}));
    EXPECT_TRUE(ticked(table()->model()->index(rowOf(a[4]), 0)));
    EXPECT_EQ(headerBox(), Qt::PartiallyChecked);
}

// The upgrade dialog lists the ticked terminals top down, as the table shows them.
TEST_F(DevicePageTicksTest, TheUpgradeDialogListsTheTicksInTheTablesOrder)
{
    const std::vector<int> ids = {addOnline("ONL-A", 2), addOnline("ONL-B", 3), addOnline("ONL-C", 4)};
    show();
    sortBy(CDeviceManageFrameModel::ColumnName);
    sortBy(CDeviceManageFrameModel::ColumnName); // descending: C, B, A
    ASSERT_EQ(idOf(table()->model()->index(0, 0)), ids[2]);
    for (int iRow : {1, 2, 0})
        clickBox(iRow);
    ASSERT_TRUE(enabled("toolButtonUpgrade"));
    click("toolButtonUpgrade");
    auto* pList = m_pPage->findChild<QTableView*>(QStringLiteral("tableViewDeviceUpgrade"));
    ASSERT_TRUE(pList);
    QStringList names;
    for (int iRow = 0; iRow < pList->model()->rowCount(); ++iRow)
        names << pList->model()->index(iRow, 1).data().toString();
    EXPECT_EQ(names, QStringList({QStringLiteral("ONL-C"), QStringLiteral("ONL-B"), QStringLiteral("ONL-A")}));
}

// Shift-click ticks the current page's rows from the nearest ticked row (or
// the current row) to the clicked one; rows off the page or hidden by the
// search keep their ticks as they were.
TEST_F(DevicePageTicksTest, AShiftClickTicksARangeOfThePagesRows)
{
    for (int i = 1; i <= 12; ++i) { // A01, B01, A02, B02, ...: page 1 ends with B10
        const std::string strNumber = (i < 10 ? "0" : "") + std::to_string(i);
        offline("A" + strNumber, "127.0.3." + std::to_string(i));
        offline("B" + strNumber, "127.0.3." + std::to_string(50 + i));
    }
    show();
    const auto idsOfRows = [&](int iFirst, int iLast) {
        std::vector<int> ids;
        for (int iRow = iFirst; iRow <= iLast; ++iRow)
            ids.push_back(idOf(table()->model()->index(iRow, 0)));
        return ids;
    };
    const auto shiftClick = [&](int iRow) { clickCell(iRow, CDeviceManageFrameModel::ColumnName, Qt::ShiftModifier); };
    struct Case
    {
        const char* szWhat;
        // Gives the ticks before the Shift-click, makes it and returns the ticks expected after it.
        std::function<std::vector<int>()> act;
    };
    const Case cases[] = {
        {"from the tick above",
         [&] {
             clickBox(2);
             shiftClick(6);
             return idsOfRows(2, 6);
         }},
        {"from the tick below",
         [&] {
             clickBox(9);
             shiftClick(5);
             return idsOfRows(5, 9);
         }},
        {"from the nearer of two ticks",
         [&] {
             clickBox(1);
             clickBox(12);
             shiftClick(9);
             std::vector<int> ids = idsOfRows(9, 12);
             ids.push_back(idOf(table()->model()->index(1, 0)));
             return ids;
         }},
        {"from the current row, beside a tick on the next page",
         [&] {
             click(pagerButton("buttonNext"));
             clickBox(1);
             const int idOtherPage = idOf(table()->model()->index(1, 0));
             click(pagerButton("buttonHome"));
             clickBox(4);
             clickBox(4);
             shiftClick(8);
             std::vector<int> ids = idsOfRows(4, 8);
             ids.push_back(idOtherPage);
             return ids;
         }},
        {"only over the rows the search leaves",
         [&] {
             search(QStringLiteral("A"));
             clickBox(1);
             shiftClick(4);
             const std::vector<int> ids = idsOfRows(1, 4); // A02 to A05
             clearSearch();
             return ids;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.szWhat);
        const std::vector<int> expected = c.act();
        EXPECT_EQ(sorted(shownTicked()), sorted(expected));
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow) {
            EXPECT_EQ(table()->selectionModel()->isRowSelected(iRow, QModelIndex()),
                      ticked(table()->model()->index(iRow, 0)))
                << "row " << iRow;
        }
        EXPECT_TRUE(enabled("toolButtonDelete"));
        // Every tick goes for the next case.
        while (headerBox() != Qt::Unchecked)
            clickHeaderBox();
    }
}

// The count of ticked terminals that the page keeps for its toolbar and
// header box follows every tick and every row the search gains or loses:
// terminals leaving while hidden or shown, one arriving, sorting, paging and
// the wall, each checked against the ticks shown.
TEST_F(DevicePageTicksTest, TheKeptTickCountFollowsSearchSortPagingAndRowsComingAndGoing)
{
    const std::vector<int> ids = offlines("T", 24);
    int idArrived = -1;
    const auto leave = [&](int id) {
        ASSERT_TRUE(screens()->deleteDevice(id));
        settle();
    };
    struct Step
    {
        const char* szWhat;
        std::function<void()> act;
        int nTicked;
    };
    const Step steps[] = {
        {"the header box", [&] { clickHeaderBox(); }, 24},
        {"a search for T1", [&] { search(QStringLiteral("T1")); }, 10},
        {"a ticked terminal the search hides leaves", [&] { leave(ids[1]); }, 10},
        {"a ticked terminal the search shows leaves", [&] { leave(ids[14]); }, 9},
        {"a terminal the search shows arrives",
         [&] {
             idArrived = offline("T1X", "127.0.3.200");
             settle();
         },
         9},
        {"its box", [&] { clickBoxOf(idArrived); }, 10},
        {"sorting by name", [&] { sortBy(CDeviceManageFrameModel::ColumnName); }, 10},
        {"a box unticked", [&] { clickBox(0); }, 9},
        {"the search cleared", [&] { clearSearch(); }, 22},
        {"the next page and a box unticked",
         [&] {
             click(pagerButton("buttonNext"));
             clickBox(0);
         },
         21},
        {"the wall and back",
         [&] {
             switchView();
             switchView();
         },
         21},
        {"a search that leaves nothing", [&] { search(QStringLiteral("zzz")); }, 0},
    };
    show();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szWhat);
        step.act();
        EXPECT_EQ(int(shownTicked().size()), step.nTicked);
        EXPECT_EQ(m_pPage->tickedCount(), step.nTicked);
        const int nRows = listModel()->rowCount();
        EXPECT_EQ(headerBox(),
                  step.nTicked == 0           ? Qt::Unchecked
                      : step.nTicked == nRows ? Qt::Checked
                                              : Qt::PartiallyChecked);
        EXPECT_EQ(enabled("toolButtonDelete"), step.nTicked > 0);
    }
}
