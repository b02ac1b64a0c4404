// The device page through long random sequences of the operator's moves over
// two pages of terminals, some online, some offline: searches typed and
// cleared, ticks by box, row click, Ctrl- and Shift-click, the header box,
// the pager, rows per page, sorting, the wall and back (with a tile click),
// Reboot, Back Online opened and cancelled, terminals going offline and
// online, registering and leaving. After every move: the models pass
// QAbstractItemModelTester, the ticks are those the operator gave (none
// changes by itself), the page shows its rows of the list with their ticks,
// the header box and the toolbar follow the ticks shown, the operation
// panel's reach line counts them (on the wall, paged at random, against the
// wall page shown), and a Reboot
// reaches exactly the terminals shown ticked, which its question counted
// (with those on other pages and the ticked ones the search hides). The
// seed is fixed; the environment variable VLM_TEST_SEED gives another.
#include "DevicePageDriver.h"

#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "ui/Thumbnail/CThumbnailItem.h"
#include "ui/Thumbnail/CThumbnailScene.h"
#include "ui/Thumbnail/CThumbnailView.h"

#include <Datacourt/CPortConfigManager.h>
#include <Keel/CSingleton.h>

#include <QAbstractItemModelTester>

#include <map>
#include <random>
#include <set>
#include <sstream>

using namespace Fleetdeck;

namespace {

constexpr unsigned kDefaultSeed = 20261216u;
// Each move is followed by a full check(), so this number sets both how far the sequence wanders
// and how long the test runs.
constexpr int kMoves = 160;

// Runs the page against a small model of itself. move() picks an operator's move, applies the
// expected effect to m_ticks and then does the move with real input; check() compares everything
// the page shows with m_ticks. The random choices come from pick(), so a seed repeats a run as
// long as the page behaves the same. Adding, removing or reordering a pick() call changes the
// moves that follow it for a given seed.
class DevicePageSequenceTest : public DevicePageDriver
{
protected:
    // Gives 0 to nBound - 1. nBound must be above zero, since the remainder by zero is undefined;
    // callers with a list that may be empty test it first. The raw mt19937 output is fixed by the
    // standard, so the same seed draws the same numbers with any standard library.
    int pick(int nBound) { return int(m_random() % unsigned(nBound)); }

    // The model under the search's proxy: its rows include the ones the search hides, which
    // listModel() lacks. The cast is unchecked, so listModel() has to be a proxy model.
    QAbstractItemModel* columnModel() const { return static_cast<QAbstractProxyModel*>(listModel())->sourceModel(); }
    // Every terminal's id in the list the search leaves, in its order.
    std::vector<int> listIds() const
    {
        std::vector<int> ids;
        for (int iRow = 0; iRow < listModel()->rowCount(); ++iRow)
            ids.push_back(idOf(listModel()->index(iRow, 0)));
        return ids;
    }
    // A position in the result is the row number in the table's current page, which
    // shiftRangeStart() and the Shift-click move rely on.
    std::vector<int> pageIds() const
    {
        std::vector<int> ids;
        for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow)
            ids.push_back(idOf(table()->model()->index(iRow, 0)));
        return ids;
    }
    // Reads below the search, so ticks it hides are included, unlike in shownTicked(). A set,
    // because the order of the rows does not matter when comparing with m_ticks.
    std::set<int> allTicked() const
    {
        std::set<int> ids;
        for (int iRow = 0; iRow < columnModel()->rowCount(); ++iRow) {
            if (ticked(columnModel()->index(iRow, 0)))
                ids.insert(idOf(columnModel()->index(iRow, 0)));
        }
        return ids;
    }
    void toggle(int id)
    {
        // erase() returns how many ids it removed: 0 means the terminal was not ticked, so it is
        // ticked now.
        if (!m_ticks.erase(id))
            m_ticks.insert(id);
    }

    // Where a Shift-click on a row of the page starts its range: the nearest
    // other ticked row of the page, else the row pressed before when the
    // page shows it, else the row itself.
    int shiftRangeStart(int iRow) const
    {
        const std::vector<int> page = pageIds();
        // Searches outwards from the clicked row, starting at distance 1 so that the row's own
        // tick does not count. With rows 1 and 6 ticked and a click on row 4, distance 1 tries
        // rows 3 and 5, distance 2 tries 2 and then 6, and 6 is the start. At equal distance the
        // row above wins, being tried first.
        for (int iDistance = 1; iDistance < int(page.size()); ++iDistance) {
            for (int iOther : {iRow - iDistance, iRow + iDistance}) {
                if (iOther >= 0 && iOther < int(page.size()) && m_ticks.count(page[size_t(iOther)]))
                    return iOther;
            }
        }
        // Reached when no other row of the page is ticked. The initial -1, or a terminal that is
        // on another page, hidden or gone, is not found, and the range shrinks to the clicked row.
        const auto pressed = std::find(page.begin(), page.end(), m_idLastPressed);
        return pressed != page.end() ? int(pressed - page.begin()) : iRow;
    }

    // The checks after a move.
    void check()
    {
        // Comes first because the expectations below are derived from m_ticks. It also covers the
        // ticks the search hides, which the later comparisons see only as a number. A failed
        // ASSERT leaves just this method, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(allTicked(), m_ticks);
        // Built by walking the list, so the comparison with shownTicked() checks the order as well
        // as the ids.
        std::vector<int> expectedShown;
        for (int id : listIds()) {
            if (m_ticks.count(id))
                expectedShown.push_back(id);
        }
        const std::vector<int> shown = shownTicked();
        ASSERT_EQ(shown, expectedShown);
        // The page shows its rows of the list, with their ticks and highlight.
        const int nFirst = (pagedView()->GetCurrentPage() - 1) * pagedView()->GetPageRowCount();
        const std::vector<int> list = listIds();
        const std::vector<int> page = pageIds();
        // Pages count from 1. With 24 rows in the list and 20 to a page, page 2 starts at 20 and
        // its end, 40, is cut to 24, leaving four rows. Both ends are clamped so that an empty
        // list or a short last page never moves an iterator past the end.
        const std::vector<int> slice(
            list.begin() + std::min<size_t>(list.size(), size_t(nFirst)),
            list.begin() + std::min<size_t>(list.size(), size_t(nFirst + pagedView()->GetPageRowCount())));
        ASSERT_EQ(page, slice);
        for (int iRow = 0; iRow < int(page.size()); ++iRow) {
            const bool bTicked = m_ticks.count(page[size_t(iRow)]) > 0;
            ASSERT_EQ(ticked(table()->model()->index(iRow, 0)), bTicked) << "row " << iRow;
            // The highlight has to match the tick in both directions: a ticked row is selected and
            // an unticked one is not.
            ASSERT_EQ(table()->selectionModel()->isRowSelected(iRow, QModelIndex()), bTicked) << "row " << iRow;
        }
        // The empty case is tested first: when the search leaves no rows, both sizes are 0 and the
        // second test alone would expect Checked.
        const Qt::CheckState eHeader = shown.empty() ? Qt::Unchecked
            : shown.size() == list.size()            ? Qt::Checked
                                                     : Qt::PartiallyChecked;
        ASSERT_EQ(headerBox(), eHeader);
        // The count the page keeps as ticks and rows change is a full recount.
        ASSERT_EQ(m_pPage->tickedCount(), int(shown.size()));
        // The panel's reach line counts the ticks shown, those off the page and those the search hides.
        int nOnPage = 0;
        for (int id : page)
            nOnPage += int(m_ticks.count(id));
        // With five terminals ticked, three of them left by the search and two of those on this
        // page, the line must say 3 reached and 1 not in view, and the hidden line must show for
        // the other 2.
        expectReachLine(int(shown.size()), int(shown.size()) - nOnPage, int(m_ticks.size() - shown.size()));
        // The toolbar follows the ticks shown.
        size_t nOnline = 0;
        // Looks each terminal up in the registry, so the list must already have dropped terminals
        // that left; move() calls settle() for that.
        for (int id : shown)
            nOnline += screens()->findDeviceByID(id)->isOnline();
        const bool bAllOnline = !shown.empty() && nOnline == shown.size();
        ASSERT_EQ(enabled("toolButtonDelete"), !shown.empty());
        // True when at least one shown tick is offline. With nothing ticked it is 0 < 0, so the
        // button is expected disabled without a separate test.
        ASSERT_EQ(enabled("m_pToolButtonOnline"), nOnline < shown.size());
        ASSERT_EQ(enabled("toolButtonUpgrade"), bAllOnline);
        // Setting works on one terminal, so a second online tick disables it while Upgrade and
        // Reboot stay enabled.
        ASSERT_EQ(enabled("toolButtonSetting"), bAllOnline && shown.size() == 1);
        ASSERT_EQ(enabled("toolButtonReboot"), bAllOnline);
    }

    void expectReachLine(int nReached, int nNotInView, int nHidden) const
    {
        // Exactly 1 takes the singular; 0 takes the plural, as in "0 terminals (0 not in view)".
        const QString strLine = nReached == 1
            ? QStringLiteral("Values go to: 1 terminal (%1 not in view).").arg(nNotInView)
            : QStringLiteral("Values go to: %1 terminals (%2 not in view).").arg(nReached).arg(nNotInView);
        ASSERT_EQ(child<QLabel>("labelReach")->text().toStdString(), strLine.toStdString());
        // isVisibleTo() asks whether the label would show if the page did, so the result does not
        // depend on the page's window being visible.
        ASSERT_EQ(child<QLabel>("labelReachHidden")->isVisibleTo(m_pPage), nHidden > 0);
    }

    // One move; its description goes to the trace.
    void move(std::ostream& what)
    {
        const int nRows = table()->model()->rowCount();
        // Fifteen equally likely draws; two of them tick a box, and 14 falls to the default. The
        // description is written before the input, so a failure inside a move still names it. A
        // move that is impossible at the moment, such as a row click on an empty page, does
        // nothing and is still followed by check().
        switch (pick(15)) {
        case 0: {
            const QString terms[] = {QStringLiteral("ONL"), QStringLiteral("OFF-1"), QStringLiteral("2"),
                                     QStringLiteral("zzz")};
            const QString strTerm = terms[pick(4)];
            what << "search " << strTerm.toStdString();
            // m_ticks stays as it is: a tick must survive being hidden by the search.
            search(strTerm);
            break;
        }
        case 1:
            what << "clear the search";
            // clearSearch() asserts that the clear button is visible, so it is called only when
            // the box holds text.
            if (!searchBox()->text().isEmpty())
                clearSearch();
            break;
        case 2:
        case 3:
            if (nRows > 0) {
                const int iRow = pick(nRows);
                what << "box of row " << iRow;
                // The terminal is remembered by id, since sorting, paging and searching can move
                // it to another row before a Shift-click needs it.
                m_idLastPressed = idOf(table()->model()->index(iRow, 0));
                toggle(m_idLastPressed);
                clickBox(iRow);
            }
            break;
        case 4:
            if (nRows > 0) {
                const int iRow = pick(nRows);
                const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier};
                const Qt::KeyboardModifiers eModifiers = modifiers[pick(3)];
                const int id = idOf(table()->model()->index(iRow, 0));
                if (eModifiers == Qt::ControlModifier) {
                    what << "Ctrl-click on row " << iRow;
                    toggle(id);
                } else if (eModifiers == Qt::ShiftModifier) {
                    // Has to be worked out before m_ticks and m_idLastPressed change: afterwards
                    // the fallback would find the clicked row itself instead of the row pressed
                    // before.
                    const int iFrom = shiftRangeStart(iRow);
                    what << "Shift-click on row " << iRow << " (from row " << iFrom << ")";
                    const std::vector<int> page = pageIds();
                    // The start may lie on either side of the click, so the range runs from the
                    // smaller to the larger row, both included: from row 6 to a click on row 4 it
                    // ticks 4, 5 and 6. Ticks outside the range stay.
                    for (int iTick = std::min(iFrom, iRow); iTick <= std::max(iFrom, iRow); ++iTick)
                        m_ticks.insert(page[size_t(iTick)]);
                } else {
                    what << "click on row " << iRow;
                    // A plain click replaces the ticks of this page alone; those on other pages
                    // and those the search hides stay. The clicked terminal is inserted after the
                    // loop, which would otherwise erase it.
                    for (int other : pageIds())
                        m_ticks.erase(other);
                    m_ticks.insert(id);
                }
                m_idLastPressed = id;
                clickCell(iRow, CDeviceManageFrameModel::ColumnName, eModifiers);
            }
            break;
        case 5: {
            what << "header box";
            const std::vector<int> list = listIds();
            // The header box acts on the rows of every page that the search leaves, not on hidden
            // ones. With 10 of 24 ticked, one click ticks all 24 and the next unticks them. bAll
            // is fixed before the loop, because the loop changes m_ticks. For an empty list it is
            // true and nothing happens.
            const bool bAll = std::all_of(list.begin(), list.end(), [&](int id) { return m_ticks.count(id) > 0; });
            for (int id : list) {
                if (bAll)
                    m_ticks.erase(id);
                else
                    m_ticks.insert(id);
            }
            clickHeaderBox();
            break;
        }
        case 6: {
            const char* buttons[] = {"buttonHome", "buttonPrevious", "buttonNext", "buttonLast"};
            const char* szButton = buttons[pick(4)];
            what << szButton;
            if (pagerButton(szButton)->isEnabled())
                click(pagerButton(szButton));
            break;
        }
        case 7: {
            // Pages count from 1. The page count is the bound of pick(), so it must be at least 1
            // even when the search leaves no rows.
            const int iPage = 1 + pick(pagedView()->GetPageCount());
            what << "page " << iPage << " and Go";
            goToPage(iPage);
            break;
        }
        case 8: {
            // Index 1 comes up in one draw of three, index 0 in the other two.
            const int iIndex = pick(3) == 0 ? 1 : 0;
            what << "rows per page index " << iIndex;
            setRowsPerPage(iIndex);
            break;
        }
        case 9: {
            const int columns[] = {CDeviceManageFrameModel::ColumnNo, CDeviceManageFrameModel::ColumnName,
                                   CDeviceManageFrameModel::ColumnNetStatus, CDeviceManageFrameModel::ColumnIp};
            const int iColumn = columns[pick(4)];
            what << "sort by column " << iColumn;
            // Sorting moves rows between pages, but ticks belong to terminals, so m_ticks does not
            // change.
            sortBy(iColumn);
            break;
        }
        case 10: {
            what << "the wall and back";
            switchView();
            auto* pWall = child<CMultiPageThumbnailFrame>("deviceListFrame");
            std::vector<int> selected;
            pWall->getSelectedDevices(selected);
            const QList<CThumbnailItem*> items = pWall->scene()->thumbnailItems();
            for (CThumbnailItem* pItem : items) {
                const int id = int(pItem->info().idDevice);
                // Checked right after switching: a tile of the wall's page is selected exactly
                // when its terminal is ticked. Ticked terminals without a tile on this page are
                // not compared.
                ASSERT_EQ(std::count(selected.begin(), selected.end(), id) > 0, m_ticks.count(id) > 0) << id;
            }
            // The wall paged: the reach line counts the wall page shown.
            if (pick(2) == 0) {
                const char* buttons[] = {"pHomePageBtn", "pPreviousBtn", "pNextBtn", "pLastPageBtn"};
                const char* szButton = buttons[pick(4)];
                what << ", the wall's " << szButton;
                auto* pButton = pWall->findChild<QAbstractButton*>(QString::fromLatin1(szButton));
                if (pButton->isEnabled())
                    click(pButton);
                // In view now means having a tile on the wall page, not a row on the table's page.
                // With five ticks shown and two of them on tiles here, the line must say 5 and 3
                // not in view.
                int nInView = 0;
                for (CThumbnailItem* pTile : pWall->scene()->thumbnailItems())
                    nInView += int(m_ticks.count(int(pTile->info().idDevice)));
                const int nShown = int(shownTicked().size());
                expectReachLine(nShown, nShown - nInView, int(m_ticks.size()) - nShown);
            }
            // Fetched again because the pager may have changed the page since items was read. The
            // empty test comes before the draws, so pick() is not given a bound of 0.
            const QList<CThumbnailItem*> pageTiles = pWall->scene()->thumbnailItems();
            if (!pageTiles.isEmpty() && pick(2) == 0) {
                CThumbnailItem* pTile = pageTiles.at(pick(pageTiles.size()));
                what << ", a click on the tile of " << pTile->info().idDevice;
                // A tile click follows the rule of a plain row click, with the wall page in place
                // of the table page: ticks of its other tiles go, ticks elsewhere stay.
                for (CThumbnailItem* pOther : pageTiles)
                    m_ticks.erase(int(pOther->info().idDevice));
                m_ticks.insert(int(pTile->info().idDevice));
                CThumbnailView* pView = pWall->view();
                // Scrolls before the position is computed: mapFromScene() depends on the scroll
                // offset, and a click outside the viewport would miss the tile.
                pView->ensureVisible(pTile);
                QTest::mouseClick(pView->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  pView->mapFromScene(pTile->sceneBoundingRect().center()));
            }
            switchView();
            break;
        }
        case 11:
            what << "Reboot";
            // The button is enabled only when the shown ticks are all online, so each of them has
            // a simulated terminal that can report the command. rebootReaches() compares the
            // command counts before and after, which also catches a terminal reached without a
            // tick.
            if (enabled("toolButtonReboot")) {
                const std::vector<int> ticks = shownTicked();
                ASSERT_EQ(rebootReaches(), sorted(ticks));
                // Its question counted exactly those, and the ticks the search hides.
                int nHere = 0;
                for (int iRow = 0; iRow < table()->model()->rowCount(); ++iRow)
                    nHere += ticked(table()->model()->index(iRow, 0)) ? 1 : 0;
                QAbstractItemModel* pAll = static_cast<QAbstractProxyModel*>(listModel())->sourceModel();
                // Starts at minus the shown ticks and adds one for each tick in the whole list:
                // with 3 shown and 4 in all, -3 + 4 leaves 1 hidden.
                int nHidden = -int(ticks.size());
                for (int iRow = 0; iRow < pAll->rowCount(); ++iRow)
                    nHidden += ticked(pAll->index(iRow, 0)) ? 1 : 0;
                QString strCount = QStringLiteral("\n\nTerminals to act on: %1 (%2 on this page, %3 on other pages).")
                                       .arg(ticks.size())
                                       .arg(nHere)
                                       .arg(int(ticks.size()) - nHere);
                if (nHidden > 0)
                    strCount +=
                        QStringLiteral("\nTicked terminals hidden by the search, not acted on: %1.").arg(nHidden);
                // Compares the end of the question, so the counts must match to the letter while
                // the sentence before them is left open.
                ASSERT_TRUE(seams()->questions().last().endsWith(strCount))
                    << seams()->questions().last().toStdString() << "\nexpected to end with" << strCount.toStdString();
            }
            break;
        case 12:
            what << "Back Online and Cancel";
            if (enabled("m_pToolButtonOnline")) {
                click("m_pToolButtonOnline");
                auto* pDialog = m_pPage->findChild<CDeviceConfigDialog*>();
                ASSERT_TRUE(pDialog->isVisible());
                // Cancel must leave the ticks alone, so m_ticks is not touched here.
                click(pDialog->findChild<QWidget*>(QStringLiteral("pushButtonCancel")));
            }
            break;
        case 13: {
            const size_t nTerminal = size_t(pick(int(m_vecOnline.size())));
            const auto pDevice = screens()->findDeviceByID(m_vecOnline[nTerminal]);
            what << "terminal " << m_vecOnline[nTerminal] << (pDevice->isOnline() ? " goes offline" : " comes back");
            if (pDevice->isOnline()) {
                // The handle is saved before -1 overwrites it, and the same one is put back when
                // the terminal returns. Terminals of m_vecOnline start online and go offline only
                // here, so a saved handle exists whenever one comes back.
                m_handles[m_vecOnline[nTerminal]] = pDevice->getLoginHandle();
                pDevice->setLoginHandle(-1);
            } else {
                pDevice->setLoginHandle(m_handles[m_vecOnline[nTerminal]]);
            }
            // Lets events posted by the change reach the page before check() reads the toolbar.
            QApplication::processEvents();
            break;
        }
        default:
            // Below four offline terminals it registers instead of removing, so at least three
            // remain and the pick() below has a valid bound. A new terminal must appear unticked,
            // hence no change to m_ticks.
            if (pick(2) == 0 || m_vecOffline.size() < 4) {
                const std::string strName = "OFF-" + std::to_string(m_nNextOffline);
                what << "registers " << strName;
                // The remainder keeps the last part of the address within 1 to 250: number 0 gives
                // 1, 249 gives 250 and 250 gives 1 again.
                m_vecOffline.push_back(offline(strName, "127.0.4." + std::to_string(m_nNextOffline % 250 + 1)));
                ++m_nNextOffline;
            } else {
                const size_t nLeaving = size_t(pick(int(m_vecOffline.size())));
                what << "terminal " << m_vecOffline[nLeaving] << " leaves";
                // The tick leaves with its terminal. The entry in m_vecOffline goes last, because
                // the lines before still read the id from it.
                m_ticks.erase(m_vecOffline[nLeaving]);
                ASSERT_TRUE(screens()->deleteDevice(m_vecOffline[nLeaving]));
                m_vecOffline.erase(m_vecOffline.begin() + long(nLeaving));
            }
            // Waits until the page's list has as many rows as the registry has terminals;
            // otherwise check() could compare against the list from before the change.
            settle();
            break;
        }
    }

    std::mt19937 m_random;
    // The ticks the operator's moves should have left, by terminal id, including those on other
    // pages and those the search hides.
    std::set<int> m_ticks;
    std::vector<int> m_vecOffline;
    // Login handles of terminals taken offline, by terminal id, for bringing them back.
    std::map<int, long> m_handles;
    // Only grows, so a name is not used again after its terminal left.
    int m_nNextOffline = 0;
    // The terminal of the last press in the table (a Shift range may start there).
    int m_idLastPressed = -1;
};

} // namespace

TEST_F(DevicePageSequenceTest, RandomMovesKeepTheTicksShownTheTicksActedOn)
{
    const QByteArray seedText = qgetenv("VLM_TEST_SEED");
    // An unset or empty variable takes the default; text that is not a decimal number makes
    // toULong() return 0, which becomes the seed.
    const unsigned nSeed = seedText.isEmpty() ? kDefaultSeed : unsigned(seedText.toULong());
    SCOPED_TRACE(testing::Message() << "seed " << nSeed << " (VLM_TEST_SEED repeats it)");
    m_random.seed(nSeed);

    Keel::CSingleton<Datacourt::CPortConfigManager>::Instance()->serverNetworkChanged = true;
    for (int nHost = 2; nHost <= 9; ++nHost)
        addOnline("ONL-" + std::to_string(nHost), nHost);
    // Counts in the member itself, so terminals registered during the moves continue with OFF-16.
    for (; m_nNextOffline < 16; ++m_nNextOffline)
        m_vecOffline.push_back(
            offline("OFF-" + std::to_string(m_nNextOffline), "127.0.4." + std::to_string(m_nNextOffline + 1)));
    // Both testers are attached before the page is shown and live to the end of the test. In Fatal
    // mode a broken model rule aborts the process at the signal that broke it, rather than failing
    // an assertion later.
    QAbstractItemModelTester pageTester(table()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester listTester(listModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    show();
    // The first showing offers back online with every row ticked; Cancel.
    auto* pDialog = m_pPage->findChild<CDeviceConfigDialog*>();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pDialog->isVisible(); }));
    // The 8 online and 16 offline terminals registered above.
    ASSERT_EQ(shownTicked().size(), 24u);
    click(pDialog->findChild<QWidget*>(QStringLiteral("pushButtonCancel")));
    // m_ticks is still empty, so this also asserts that Cancel took back the 24 ticks.
    ASSERT_NO_FATAL_FAILURE(check());

    std::vector<std::string> moves;
    for (int nMove = 0; nMove < kMoves; ++nMove) {
        std::ostringstream what;
        // An ASSERT that fails inside move() returns from move() only; this wrapper ends the test
        // as well. The text is read after the move, so it holds the full description.
        ASSERT_NO_FATAL_FAILURE(move(what)) << "move " << nMove << ": " << what.str();
        moves.push_back(what.str());
        // Prints the moves so far in order, which shows how the page got into the failing state.
        ASSERT_NO_FATAL_FAILURE(check()) << "after move " << nMove << ": " << what.str()
                                         << "\nthe moves: " << testing::PrintToString(moves);
    }
}
