/*
 * Drives the program browser widget with real mouse and key events and checks what its labels,
 * table, page buttons, toasts and signals show. Tests fill and start the store first and then
 * build the browser, whose child widgets are found by object name, so renaming one in the widget
 * breaks the lookups here. Clicks are handled before the helper returns, so their effects are read
 * at once, while store changes reach the browser later and are awaited through the total label.
 * Questions and toasts go through the shared CTestSeams instance, which is cleared before a test
 * counts them. Page rows start at 0, the numbers shown start at 1.
 */
#include "ProgramBrowserFixture.h"

#include "ui/ProgramBrowser/CProgramListModel.h"
#include "ui/ProgramBrowser/CProgramMultiPageWidget.h"
#include "ui/ProgramBrowser/CProgramTableModel.h"

#include <Datacourt/CMultiConditionsSortFilterModel.h>
#include <Datacourt/CProgramPreviewFrame.h>
#include <Datacourt/CTableViewWithStatus.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CRangeDateTimeEdit.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <cstring>
#include <set>

using namespace Velmora;
namespace Role = Velmora::ProgramListRole;

namespace {

// Owns one browser and a model tester per test. The helpers work on the page currently shown, so a
// row argument is a row of that page and not of the whole list.
class ProgramMultiPageWidgetTest : public ProgramStoreTest
{
protected:
    // The tester watches the browser's page model, so it goes first, and both must be gone before
    // the base class takes the store down. Left to the destructor, they would outlive the base
    // TearDown.
    void TearDown() override
    {
        m_pTester.reset();
        m_pBrowser.reset();
        ProgramStoreTest::TearDown();
    }

    // Call it after startStore(). The ASSERT inside ends only this helper, not the calling test.
    void makeBrowser()
    {
        m_pBrowser.reset(new CProgramMultiPageWidget);
        // Fatal mode stops the run at the first broken model rule, such as a row change that was
        // not announced, instead of leaving a wrong count to be found later.
        m_pTester.reset(new QAbstractItemModelTester(m_pBrowser->pageModel(),
                                                     QAbstractItemModelTester::FailureReportingMode::Fatal));
        // Clicks are aimed at item rectangles in viewport coordinates, so the window needs a real
        // size and must be exposed before rows and icons can be hit.
        m_pBrowser->resize(1254, 900);
        m_pBrowser->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pBrowser.get()));
    }

    // Finds a child by type and object name. It uses EXPECT because ASSERT cannot stand in a
    // function that returns a value; a missing child is reported by name and null is returned.
    template<class T>
    T* child(const char* szName) const
    {
        T* pChild = m_pBrowser->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_NE(nullptr, pChild) << szName;
        return pChild;
    }
    // Tries a label first and falls back to a line edit, so "sumLabel" and "pageNumberEdit" are
    // read by the same call. A name that fits neither type fails in child().
    QString text(const char* szName) const
    {
        if (auto* pLabel = m_pBrowser->findChild<QLabel*>(QString::fromLatin1(szName)))
            return pLabel->text();
        return child<QLineEdit>(szName)->text();
    }
    // Enabled states of home, previous, next and last.
    QVector<bool> pageButtons() const
    {
        QVector<bool> states;
        for (const char* szName : {"homePageBtn", "previousPageBtn", "nextPageBtn", "lastPageBtn"})
            states << child<QAbstractButton>(szName)->isEnabled();
        return states;
    }
    void click(const char* szName) { QTest::mouseClick(child<QAbstractButton>(szName), Qt::LeftButton); }
    Datacourt::CTableViewWithStatus* table() const
    {
        return child<Datacourt::CTableViewWithStatus>("programTableView");
    }
    QAbstractItemModel* page() const { return m_pBrowser->pageModel(); }
    // Row numbers shown on the current page.
    QList<unsigned> pageNumbers() const
    {
        QList<unsigned> numbers;
        for (int nRow = 0; nRow < page()->rowCount(); ++nRow)
            numbers << page()->index(nRow, CProgramTableModel::NumberColumn).data().toUInt();
        return numbers;
    }
    // Both ends are included: range(21, 40) gives twenty numbers. A first number above the last
    // gives an empty list.
    static QList<unsigned> range(unsigned nFirst, unsigned nLast)
    {
        QList<unsigned> numbers;
        for (unsigned n = nFirst; n <= nLast; ++n)
            numbers << n;
        return numbers;
    }
    // Clicks the middle of a cell of the current page. A plain click in the name column makes the
    // row the only selected one and a Ctrl click toggles it; a click on an icon of the operation
    // column runs an action instead.
    void clickRow(int nRow, Qt::KeyboardModifiers eModifiers = Qt::NoModifier,
                  int nColumn = CProgramTableModel::NameColumn)
    {
        const QRect rect = table()->visualRect(page()->index(nRow, nColumn));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, eModifiers, rect.center());
    }
    void clickHeader(int nColumn)
    {
        QHeaderView* pHeader = table()->horizontalHeader();
        // The viewport position already takes horizontal scrolling into account. Half the section
        // width is added to hit the middle, away from the edges that resize a column: a section at
        // 100 that is 60 wide is clicked at 130.
        const QPoint pos(pHeader->sectionViewportPosition(nColumn) + pHeader->sectionSize(nColumn) / 2,
                         pHeader->height() / 2);
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, pos);
    }
    // Lists rows that are selected over their whole width. The selection model keeps its own
    // order, so the rows are sorted to compare them with a fixed list.
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex& index : table()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Gives the Qt::CheckState as a number: 0 is unchecked, 2 is checked. The check mark is read
    // from column 0.
    int checkOf(int nPageRow) const { return page()->index(nPageRow, 0).data(Qt::CheckStateRole).toInt(); }
    int idOf(int nPageRow) const { return page()->index(nPageRow, 0).data(Role::Id).toInt(); }
    // Searches the current page only and returns -1 when the name is not on it. The match is
    // exact, so "Program 1" does not find "Program 10".
    int rowOfName(const QString& strName) const
    {
        const QModelIndexList found = page()->match(page()->index(0, 0), Role::Name, strName, 1, Qt::MatchExactly);
        return found.isEmpty() ? -1 : found.first().row();
    }

    // Declared before the tester, so that the tester is destroyed first here too.
    std::unique_ptr<CProgramMultiPageWidget> m_pBrowser;
    std::unique_ptr<QAbstractItemModelTester> m_pTester;
};

} // namespace

// At 20 programs a page, 45 programs make three pages: 1 to 20, 21 to 40 and 41 to 45.
TEST_F(ProgramMultiPageWidgetTest, PagesThroughFortyFivePrograms)
{
    seedMixed45();
    startStore();
    makeBrowser();
    EXPECT_TRUE(m_pBrowser->isListMode());
    EXPECT_EQ("Total of 45", text("sumLabel"));
    EXPECT_EQ("1", text("pageNumberEdit"));
    EXPECT_EQ("/3Page", text("totalPageLabel"));
    EXPECT_EQ((QVector<bool>{false, false, true, true}), pageButtons());
    EXPECT_EQ(range(1, 20), pageNumbers());

    struct Step
    {
        const char* szButton;
        unsigned nPage;
        QVector<bool> buttons;
    };
    // Each step starts from the page the one before it reached: 1 to 3, 2, 1, 2 and 3 again. The
    // order of the entries therefore matters.
    const Step steps[] = {
        {"lastPageBtn", 3, {true, true, false, false}}, {"previousPageBtn", 2, {true, true, true, true}},
        {"homePageBtn", 1, {false, false, true, true}}, {"nextPageBtn", 2, {true, true, true, true}},
        {"nextPageBtn", 3, {true, true, false, false}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.szButton);
        click(step.szButton);
        EXPECT_EQ(step.nPage, m_pBrowser->currentPage());
        EXPECT_EQ(QString::number(step.nPage), text("pageNumberEdit"));
        EXPECT_EQ(step.buttons, pageButtons());
        // Numbers run on across pages. Page 3 starts at 20 * 2 + 1 = 41 and ends at the smaller of
        // 60 and 45.
        EXPECT_EQ(range(20 * (step.nPage - 1) + 1, qMin(20 * step.nPage, 45u)), pageNumbers());
    }
    // The last step left page 3 open, so its first row is the forty-first program.
    EXPECT_EQ("Program 41", page()->index(0, CProgramTableModel::NameColumn).data().toString());

    // The page field takes 1 to 3 only.
    auto* pEdit = child<QLineEdit>("pageNumberEdit");
    // From page 3, "2" moves to page 2; "4" and "0" are then refused and leave the browser there,
    // which is why the accepted value comes first.
    for (const char* szTyped : {"2", "4", "0"}) {
        pEdit->clear();
        QTest::keyClicks(pEdit, szTyped);
        QTest::keyClick(pEdit, Qt::Key_Return);
    }
    EXPECT_EQ(2u, m_pBrowser->currentPage());
    EXPECT_EQ(range(21, 40), pageNumbers());

    // Starts from page 3 so that the change to 50 a page is seen to go back to page 1, where all
    // 45 fit.
    click("lastPageBtn");
    auto* pPerPage = child<Loomkit::CComboBox>("itemPerPageComboBox");
    pPerPage->setCurrentIndex(pPerPage->findData(50));
    EXPECT_EQ(1u, m_pBrowser->currentPage());
    EXPECT_EQ("/1Page", text("totalPageLabel"));
    EXPECT_EQ("Total of 45", text("sumLabel"));
    EXPECT_EQ((QVector<bool>{false, false, false, false}), pageButtons());
    EXPECT_EQ(range(1, 45), pageNumbers());

    // Deleting the only program of the last page moves to the new last page.
    pPerPage->setCurrentIndex(pPerPage->findData(20));
    // Each id is read just before its delete, so four different programs go whether or not the
    // page has caught up in between: 45 become 41.
    ASSERT_TRUE(store()->deleteProgramByID(static_cast<unsigned>(idOf(0))));
    ASSERT_TRUE(store()->deleteProgramByID(static_cast<unsigned>(idOf(1))));
    ASSERT_TRUE(store()->deleteProgramByID(static_cast<unsigned>(idOf(2))));
    ASSERT_TRUE(store()->deleteProgramByID(static_cast<unsigned>(idOf(3))));
    // The store deletes at once but the browser hears of it later, so the total label is awaited
    // before the pages are used.
    ASSERT_TRUE(waitFor([&] { return text("sumLabel") == QLatin1String("Total of 41"); }));
    click("lastPageBtn");
    // With 41 programs page 3 holds a single row, which is deleted next.
    EXPECT_EQ((QList<unsigned>{41}), pageNumbers());
    ASSERT_TRUE(store()->deleteProgramByID(static_cast<unsigned>(idOf(0))));
    ASSERT_TRUE(waitFor([&] { return text("sumLabel") == QLatin1String("Total of 40"); }));
    // 40 programs fill two pages, so page 3 no longer exists and the browser falls back to page 2.
    EXPECT_EQ(2u, m_pBrowser->currentPage());
    EXPECT_EQ(range(21, 40), pageNumbers());
}

// No programs still count as one page: the field shows 1, the total "/1Page", and none of the four
// page buttons is enabled.
TEST_F(ProgramMultiPageWidgetTest, EmptyStoreShowsOneEmptyPage)
{
    startStore();
    makeBrowser();
    EXPECT_EQ("Total of 0", text("sumLabel"));
    EXPECT_EQ("1", text("pageNumberEdit"));
    EXPECT_EQ("/1Page", text("totalPageLabel"));
    EXPECT_EQ((QVector<bool>{false, false, false, false}), pageButtons());
    EXPECT_EQ(0, page()->rowCount());
    // With no rows the table shows its status instead, and it must take it away again when the
    // first program arrives below.
    EXPECT_TRUE(table()->IsStatusShown());
    EXPECT_FALSE(child<QAbstractButton>("deleteButton")->isEnabled());

    // The first program then arrives without a reload.
    addProgram("Only", "1920*1080", 1920, 1080);
    ASSERT_TRUE(waitFor([&] { return text("sumLabel") == QLatin1String("Total of 1"); }));
    EXPECT_EQ((QList<unsigned>{1}), pageNumbers());
    EXPECT_FALSE(table()->IsStatusShown());
}

TEST_F(ProgramMultiPageWidgetTest, TheTableShowsModificationTimesAsTheCardsDo)
{
    seedMixed45();
    startStore();
    makeBrowser();
    // Reads the model the table view itself displays, so the texts checked are those of the view.
    QAbstractItemModel* pShown = table()->model();
    ASSERT_EQ(20, pShown->rowCount());
    // The seeded times repeat every three programs: 2017, 2018, 2019. Row 19, the last of the
    // page, holds program 20, and 20 leaves 2 when divided by 3, so it has the time of program 2.
    const struct
    {
        int nRow;
        const char* szName;
        const char* szTime;
    } cases[] = {
        {0, "Program 1", "2017-06-01 10:00:00"},
        {1, "Program 2", "2018-01-01 00:00:00"},
        {2, "Program 3", "2019-03-15 12:30:00"},
        {19, "Program 20", "2018-01-01 00:00:00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.szName, pShown->index(c.nRow, CProgramTableModel::NameColumn).data().toString());
        EXPECT_EQ(QString::fromLatin1(c.szTime),
                  pShown->index(c.nRow, CProgramTableModel::ModTimeColumn).data().toString())
            << c.szName;
    }

    // A program stored now shows its time in the same form.
    addProgram("Fresh", "1920*1080", 1920, 1080);
    ASSERT_TRUE(waitFor([&] { return text("sumLabel") == QLatin1String("Total of 46"); }));
    // The first click on a header sorts ascending and the second reverses it. The program just
    // stored is newer than the seeded ones and so comes to row 0.
    clickHeader(CProgramTableModel::ModTimeColumn);
    clickHeader(CProgramTableModel::ModTimeColumn); // newest first
    ASSERT_EQ("Fresh", pShown->index(0, CProgramTableModel::NameColumn).data().toString());
    // The time of storing is not known beforehand, so the expected text is built from the stored
    // ISO value: "2019-03-15T12:30:00" would read "2019-03-15 12:30:00".
    const QString strStored = pShown->index(0, 0).data(Role::ModTime).toString();
    EXPECT_EQ(QDateTime::fromString(strStored, Qt::ISODate).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
              pShown->index(0, CProgramTableModel::ModTimeColumn).data().toString());
}

TEST_F(ProgramMultiPageWidgetTest, FiltersNarrowTheListAndResetBringsItBack)
{
    seedMixed45();
    startStore();
    // Adds the one program with a custom resolution, which makes 46 in all.
    addProgram("Wide custom", "selfDefine", 1280, 720);
    makeBrowser();
    auto* pResolution = child<Loomkit::CComboBox>("resolutionComboBox");
    QStringList listWords;
    for (int i = 0; i < pResolution->count(); ++i)
        listWords << pResolution->itemData(i).toString();
    // By the totals below, data 5 leaves all programs in, 0 keeps the 23 odd-numbered ones, 1 the
    // 22 even-numbered ones and 4 the custom one: 23 + 22 + 1 = 46.
    EXPECT_EQ((QStringList{"0", "1", "4", "5"}), listWords);
    EXPECT_EQ(5, pResolution->currentData().toInt());
    EXPECT_EQ("Total of 46", text("sumLabel"));

    auto* pSearch = child<Loomkit::CSearchLineEdit>("searchBox");
    auto* pTime = child<Loomkit::CRangeDateTimeEdit>("modTimeEdit");
    // Both limits equal times that seeded programs have, so a range that left out its ends would
    // give smaller totals.
    const QDateTime t2018(QDate(2018, 1, 1), QTime(0, 0));
    const QDateTime t2019(QDate(2019, 3, 15), QTime(12, 30));
    struct Case
    {
        const char* szSearch;
        int nResolution;
        QDateTime begin, end;
        int nTotal;
    };
    // "Program 1" matches 1 and 10 to 19, which is 11; with data 1 the even ones stay, 10, 12, 14,
    // 16 and 18. The range from 2018 to 2019 holds 15 programs of each time. It leaves out the
    // custom one, whose time is that of the test run.
    const Case cases[] = {
        {"Program 1", 5, {}, {}, 11}, {"Program 1", 1, {}, {}, 5},       {"", 1, {}, {}, 22}, {"", 0, {}, {}, 23},
        {"", 4, {}, {}, 1},           {"", 5, t2018, t2019, 30},         // both ends inclusive
        {"", 5, t2018, t2018, 15},    {"Program 4", 0, t2018, t2019, 2}, // 41 and 45
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szSearch + QString::number(test.nResolution).toStdString());
        // Starts each case from the full list, since the filters would otherwise add up. From the
        // second case on it also checks that Reset undoes the filters of the case before.
        click("pushButtonReset");
        ASSERT_EQ("Total of 46", text("sumLabel"));
        // No Return key follows: the list must narrow while the text is being typed.
        QTest::keyClicks(pSearch, test.szSearch);
        EXPECT_EQ(*test.szSearch != 0, pSearch->GetRightButton()->isVisibleTo(pSearch));
        pResolution->setCurrentIndex(pResolution->findData(test.nResolution));
        // A case without dates leaves the range as Reset left it, with no limits.
        if (test.begin.isValid())
            pTime->SetDateTimeRange(test.begin, test.end);
        EXPECT_EQ(QStringLiteral("Total of %1").arg(test.nTotal), text("sumLabel"));
        // The rows that pass are numbered anew from 1, and the page shows at most 20 of them.
        EXPECT_EQ(range(1, qMin(test.nTotal, 20)), pageNumbers());
    }
    click("pushButtonReset");
    EXPECT_EQ("Total of 46", text("sumLabel"));
    EXPECT_EQ(5, pResolution->currentData().toInt());
    EXPECT_TRUE(pSearch->text().isEmpty());
    EXPECT_FALSE(pSearch->GetRightButton()->isVisibleTo(pSearch)) << "the clear button of an empty field";
    EXPECT_FALSE(pTime->GetBeginDateTime().isValid());
    EXPECT_FALSE(pTime->GetEndDateTime().isValid());
}

TEST_F(ProgramMultiPageWidgetTest, SortsBySortableColumnsAndRenumbers)
{
    seedMixed45();
    startStore();
    addProgram("Wide custom", "selfDefine", 1280, 720);
    makeBrowser();
    QHeaderView* pHeader = table()->horizontalHeader();
    // The page model's source holds the rows of all pages, so the order can be checked over all 46
    // programs and not just the 20 shown.
    auto* pFilter = qobject_cast<QSortFilterProxyModel*>(m_pBrowser->pageModel()->sourceModel());
    ASSERT_NE(nullptr, pFilter);
    const auto columnTexts = [pFilter](int nColumn) {
        QStringList texts;
        for (int nRow = 0; nRow < pFilter->rowCount(); ++nRow)
            texts << pFilter->index(nRow, nColumn).data().toString();
        return texts;
    };
    for (int nColumn : {CProgramTableModel::NameColumn, CProgramTableModel::TypeColumn,
                        CProgramTableModel::ResolutionColumn, CProgramTableModel::ModTimeColumn}) {
        // The order of this loop matters: the first click on a new column sorts ascending, and the
        // second click on the same column turns it to descending.
        for (Qt::SortOrder eOrder : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            // The trace number holds column and order, so column 3 descending reads 31.
            SCOPED_TRACE(nColumn * 10 + eOrder);
            clickHeader(nColumn);
            EXPECT_TRUE(pHeader->isSortIndicatorShown());
            EXPECT_EQ(nColumn, pHeader->sortIndicatorSection());
            ASSERT_EQ(eOrder, pHeader->sortIndicatorOrder());
            const QStringList texts = columnTexts(nColumn);
            for (int i = 1; i < texts.size(); ++i) {
                // Comparing neighbours is enough to prove the whole order. Equal texts are allowed
                // both ways, as many programs share a type, a resolution or a time.
                const int nCompare = Datacourt::CMultiConditionsSortFilterModel::naturalCompare(texts[i - 1], texts[i]);
                EXPECT_TRUE(eOrder == Qt::AscendingOrder ? nCompare <= 0 : nCompare >= 0) << qPrintable(texts[i]);
            }
            // The numbers belong to the position and not to the program, so they run from 1 to 46
            // again after each sort.
            for (int nRow = 0; nRow < pFilter->rowCount(); ++nRow)
                ASSERT_EQ(static_cast<unsigned>(nRow + 1), pFilter->index(nRow, 0).data(Role::RowNumber).toUInt());
            // The page must show the first 20 rows of the sorted list. The lambda is called on the
            // spot to collect them.
            EXPECT_EQ(texts.mid(0, 20), [&] {
                QStringList shown;
                for (int nRow = 0; nRow < page()->rowCount(); ++nRow)
                    shown << page()->index(nRow, nColumn).data().toString();
                return shown;
            }());
        }
    }

    // "No" and "Operation" do not sort.
    const QStringList before = columnTexts(CProgramTableModel::NameColumn);
    for (int nColumn : {CProgramTableModel::NumberColumn, CProgramTableModel::OperationColumn}) {
        clickHeader(nColumn);
        EXPECT_FALSE(pHeader->isSortIndicatorShown());
        EXPECT_EQ(before, columnTexts(CProgramTableModel::NameColumn));
    }
}

TEST_F(ProgramMultiPageWidgetTest, ChecksAndSelectionFollowEachOther)
{
    seedMixed45();
    startStore();
    makeBrowser();
    auto* pDelete = child<QAbstractButton>("deleteButton");
    EXPECT_FALSE(pDelete->isEnabled());

    // The plain click selects row 0 alone, and the Ctrl click adds row 2 to it. The check marks
    // and the Delete button follow the selection.
    clickRow(0);
    clickRow(2, Qt::ControlModifier);
    EXPECT_EQ((QList<int>{0, 2}), selectedRows());
    EXPECT_EQ(2, checkOf(0));
    EXPECT_EQ(0, checkOf(1));
    EXPECT_EQ(2, checkOf(2));
    EXPECT_TRUE(pDelete->isEnabled());

    // A check mark set in the model selects the row.
    CProgramListModel* pList = m_pBrowser->listModel();
    // The list is unsorted and page 1 is open, so list row 5 is also page row 5.
    pList->setData(pList->index(5), 2, Qt::CheckStateRole);
    EXPECT_EQ((QList<int>{0, 2, 5}), selectedRows());

    // A Ctrl click on a selected row takes it out again, together with its check mark. Delete is
    // disabled once the last one is gone.
    clickRow(0, Qt::ControlModifier);
    clickRow(2, Qt::ControlModifier);
    clickRow(5, Qt::ControlModifier);
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_EQ(0, checkOf(5));
    EXPECT_FALSE(pDelete->isEnabled());

    // A row checked off the page shows selected when its page comes up.
    pList->setData(pList->index(25), 2, Qt::CheckStateRole);
    EXPECT_TRUE(selectedRows().isEmpty());
    // List row 25 lies on page 2 as row 25 - 20 = 5. Its check mark was kept in the list, so the
    // row is selected as soon as the page is built.
    click("nextPageBtn");
    EXPECT_EQ((QList<int>{5}), selectedRows());
    EXPECT_TRUE(pDelete->isEnabled());
    // Clears this mark so that the card view starts with nothing selected.
    clickRow(5, Qt::ControlModifier);

    // A card view shares the check marks.
    auto* pCards = new QListView;
    m_pBrowser->setThumbnailView(pCards, pCards);
    click("displayModeBtn");
    EXPECT_FALSE(m_pBrowser->isListMode());
    ASSERT_TRUE(pCards->isVisible());
    // Item views put off their layout until the event loop runs. Doing it now gives visualRect() a
    // real place for the card.
    pCards->doItemsLayout();
    const QRect card = pCards->visualRect(page()->index(3, 0));
    QTest::mouseClick(pCards->viewport(), Qt::LeftButton, Qt::NoModifier, card.center());
    EXPECT_EQ(2, checkOf(3));
    // The selection of the table follows even while the cards are the view on show.
    EXPECT_EQ((QList<int>{3}), selectedRows());
    EXPECT_TRUE(pDelete->isEnabled());
    QTest::mouseClick(pCards->viewport(), Qt::LeftButton, Qt::ControlModifier, card.center());
    EXPECT_EQ(0, checkOf(3));
    EXPECT_TRUE(selectedRows().isEmpty());
    EXPECT_FALSE(pDelete->isEnabled());
    // Page 2 is still open, so list row 24 is page row 4. The mark has to show among the cards
    // and, after the switch back, in the table.
    pList->setData(pList->index(24), 2, Qt::CheckStateRole);
    EXPECT_TRUE(pCards->selectionModel()->isRowSelected(4, QModelIndex()));
    click("displayModeBtn");
    EXPECT_TRUE(m_pBrowser->isListMode());
    EXPECT_EQ((QList<int>{4}), selectedRows());
}

TEST_F(ProgramMultiPageWidgetTest, DeleteTriesEverySelectedProgramAndReportsEachFailure)
{
    seedMixed45();
    startStore();
    makeBrowser();
    struct Case
    {
        QStringList selected;
        // The release query reports these programs as being released. Deleting them fails and they
        // stay in the list.
        QStringList releasing;
        QStringList goneBefore; // deleted behind the browser's back
        QStringList failed;     // one toast line each, in selection order
    };
    // The cases build on each other: the first takes 45 programs to 43 and the second takes those
    // to 40. The names lie on page 1, where rowOfName() can find them.
    const Case cases[] = {
        {{"Program 1", "Program 2", "Program 3"}, {"Program 2"}, {}, {"Program 2"}},
        {{"Program 4", "Program 5", "Program 6", "Program 7"},
         {"Program 4"},
         {"Program 5"},
         {"Program 4", "Program 5"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.selected.join(',').toStdString());
        Loomkit::CTestSeams::Instance()->clear();
        // Skips the nine characters of "Total of ", so "Total of 45" gives 45.
        const int nBefore = text("sumLabel").mid(int(strlen("Total of "))).toInt();
        std::set<unsigned> releasing;
        for (const QString& strName : test.selected) {
            const int nRow = rowOfName(strName);
            ASSERT_GE(nRow, 0);
            // Ctrl clicks add to the selection in the order of the case, and the question and the
            // toast are expected to name the programs in that order.
            clickRow(nRow, Qt::ControlModifier);
            if (test.releasing.contains(strName))
                releasing.insert(static_cast<unsigned>(idOf(nRow)));
        }
        // The set is captured by value, because the store keeps the query beyond this statement.
        store()->setReleaseQuery([releasing](unsigned nId) { return releasing.count(nId) > 0; });
        for (const QString& strName : test.goneBefore) // the store's notice is still on its way
            ASSERT_TRUE(store()->deleteProgramByID(static_cast<unsigned>(idOf(rowOfName(strName)))));
        // The answer has to be set before the click, as the question is asked and answered within
        // it. 1 agrees, and 0, used further down, declines.
        Loomkit::CTestSeams::Instance()->setNextAnswer(1);
        click("deleteButton");
        ASSERT_EQ(1, Loomkit::CTestSeams::Instance()->questions().size());
        EXPECT_EQ(
            QStringLiteral("Information\nAre you sure to delete selected programs?\n\nPrograms to delete (%1): %2.")
                .arg(test.selected.size())
                .arg(test.selected.join(QStringLiteral(", "))),
            Loomkit::CTestSeams::Instance()->questions().first());
        // Programs being released stay, and those gone before are among the selected that leave:
        // 45 - 3 + 1 = 43, then 43 - 4 + 1 = 40.
        const int nLeft = nBefore - test.selected.size() + test.releasing.size();
        ASSERT_TRUE(waitFor([&] { return text("sumLabel") == QStringLiteral("Total of %1").arg(nLeft); }));
        // A program deleted beforehand counts as a failure in the toast, yet its row has to go as
        // well. Only those being released are still listed.
        for (const QString& strName : test.selected)
            EXPECT_EQ(test.releasing.contains(strName), rowOfName(strName) >= 0) << qPrintable(strName);

        const QStringList toasts = Loomkit::CTestSeams::Instance()->toasts();
        // All failures of one delete share a single toast, with a line for each.
        ASSERT_EQ(1, toasts.size());
        const QStringList lines = toasts.first().split('\n');
        ASSERT_EQ(test.failed.size(), lines.size()) << qPrintable(toasts.first());
        for (int i = 0; i < lines.size(); ++i) {
            EXPECT_TRUE(lines[i].startsWith(test.failed[i] + ':')) << qPrintable(lines[i]);
            // A line longer than the name and its colon carries an error text. The wording is left
            // open.
            EXPECT_GT(lines[i].size(), test.failed[i].size() + 1) << "no error text";
        }
        // Removes the query and the remaining selection, so that neither reaches the next case.
        store()->setReleaseQuery(nullptr);
        table()->clearSelection();
    }

    // Declined: nothing is deleted.
    Loomkit::CTestSeams::Instance()->clear();
    clickRow(0);
    Loomkit::CTestSeams::Instance()->setNextAnswer(0);
    click("deleteButton");
    // Gives a store notice that is already queued the chance to arrive, so that the total would
    // show a deletion.
    QCoreApplication::processEvents();
    EXPECT_EQ("Total of 40", text("sumLabel"));
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());
}

TEST_F(ProgramMultiPageWidgetTest, OperationsCarryTheProgramId)
{
    seedMixed45();
    startStore();
    makeBrowser();
    QSignalSpy edits(m_pBrowser.get(), &CProgramMultiPageWidget::signalEditProgram);
    const QRect rect = table()->visualRect(page()->index(3, CProgramTableModel::NameColumn));
    // Plays a click, a double click and a release on the same cell. The whole sequence must ask
    // for editing once, not once per event.
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseDClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    QTest::mouseRelease(table()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    ASSERT_EQ(1, edits.count());
    EXPECT_EQ(idOf(3), edits[0][0].toInt());

    // The delegate places the icons inside the operation cell, so it is asked for their rectangles
    // instead of fixing positions here.
    auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(table()->itemDelegate());
    ASSERT_NE(nullptr, pDelegate);
    struct Case
    {
        Loomkit::CItemDataRole eRole;
        void (CProgramMultiPageWidget::*signal)(int);
    };
    const Case cases[] = {
        {Loomkit::ItemEditRole, &CProgramMultiPageWidget::signalEditProgram},
        {Loomkit::ItemCutInRole, &CProgramMultiPageWidget::signalCutinProgram},
        {Loomkit::ItemReleaseRole, &CProgramMultiPageWidget::signalQuickReleaseProgram},
        {Loomkit::ItemSetDefaultRole, &CProgramMultiPageWidget::signalSetDefaultProgram},
    };
    const QModelIndex operation = page()->index(6, CProgramTableModel::OperationColumn);
    const QRect cell = table()->visualRect(operation);
    // The signal must carry the id of the program in row 6, not the row number.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.eRole);
        QSignalSpy spy(m_pBrowser.get(), test.signal);
        const QRect icon = pDelegate->GetPixmapRect(cell, operation, test.eRole);
        ASSERT_FALSE(icon.isEmpty());
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
        ASSERT_EQ(1, spy.count());
        EXPECT_EQ(idOf(6), spy[0][0].toInt());
    }

    // Preview opens the program's record modally.
    QString strPreviewed;
    // Set up before the click, because the modal preview holds the click until it is closed. The
    // timer fires while the preview is open, notes the program's name and closes it. If no preview
    // is up, the name stays empty and the comparison fails.
    QTimer::singleShot(0, [&strPreviewed] {
        if (auto* pPreview = qobject_cast<Datacourt::CProgramPreviewFrame*>(QApplication::activeModalWidget())) {
            strPreviewed = QString::fromStdString(pPreview->programInfo().programName);
            pPreview->close();
        }
    });
    const QRect preview = pDelegate->GetPixmapRect(cell, operation, Loomkit::ItemPreviewRole);
    QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, preview.center());
    EXPECT_EQ(page()->index(6, CProgramTableModel::NameColumn).data().toString(), strPreviewed);
}

// A click on a row's operation icon runs it and ticks nothing: the marks
// before it stay, on an unticked row and on a ticked one, and Delete's
// question then names the programs ticked by the operator, with their
// count and at most ten names.
TEST_F(ProgramMultiPageWidgetTest, AnOperationIconTicksNothingAndDeleteNamesWhatGoes)
{
    seedMixed45();
    startStore();
    makeBrowser();
    clickRow(1, Qt::ControlModifier);
    clickRow(3, Qt::ControlModifier);
    ASSERT_EQ((QList<int>{1, 3}), selectedRows());
    // The names are kept now, as the selection changes before they are looked up in the question's
    // list.
    const QStringList ticked = {page()->index(1, CProgramTableModel::NameColumn).data().toString(),
                                page()->index(3, CProgramTableModel::NameColumn).data().toString()};
    auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(table()->itemDelegate());
    ASSERT_NE(nullptr, pDelegate);
    // Row 6 is unticked, rows 3 and 1 are ticked. The same two ticks must remain after each of the
    // twelve clicks.
    for (const int nRow : {6, 3, 1}) {
        for (const Loomkit::CItemDataRole eRole :
             {Loomkit::ItemReleaseRole, Loomkit::ItemCutInRole, Loomkit::ItemEditRole, Loomkit::ItemSetDefaultRole}) {
            SCOPED_TRACE(testing::Message() << "row " << nRow << ", icon " << eRole);
            // Only the release icon may send this signal, so the count is 1 for it and 0 for the
            // other three.
            QSignalSpy released(m_pBrowser.get(), &CProgramMultiPageWidget::signalQuickReleaseProgram);
            const QModelIndex operation = page()->index(nRow, CProgramTableModel::OperationColumn);
            const QRect icon = pDelegate->GetPixmapRect(table()->visualRect(operation), operation, eRole);
            ASSERT_FALSE(icon.isEmpty());
            QTest::mouseClick(table()->viewport(), Qt::LeftButton, Qt::NoModifier, icon.center());
            EXPECT_EQ(eRole == Loomkit::ItemReleaseRole ? 1 : 0, released.count());
            EXPECT_EQ((QList<int>{1, 3}), selectedRows());
        }
    }
    // A plain click on a row still makes it the only tick.
    clickRow(6);
    EXPECT_EQ(QList<int>{6}, selectedRows());

    // Thirteen ticked: ten names and how many more.
    for (int nRow = 0; nRow < 13; ++nRow)
        if (nRow != 6)
            clickRow(nRow, Qt::ControlModifier);
    // The loop leaves out row 6, since a Ctrl click would untick it: twelve new ticks and the one
    // from before make 13.
    ASSERT_EQ(13, selectedRows().size());
    QStringList names;
    // Takes the names in the selection model's own order, which the question follows. The sorted
    // selectedRows() helper would give other first ten names, as row 6 was ticked first.
    for (const QModelIndex& index : table()->selectionModel()->selectedRows(CProgramTableModel::NameColumn))
        names << index.data().toString();
    Loomkit::CTestSeams::Instance()->clear();
    Loomkit::CTestSeams::Instance()->setNextAnswer(0);
    click("deleteButton");
    ASSERT_EQ(1, Loomkit::CTestSeams::Instance()->questions().size());
    // 13 programs less the ten named leave "3 more".
    EXPECT_EQ(("Information\nAre you sure to delete selected programs?\n\nPrograms to delete (13): " +
               names.mid(0, 10).join(QStringLiteral(", ")) + " and 3 more.")
                  .toStdString(),
              Loomkit::CTestSeams::Instance()->questions().first().toStdString());
    EXPECT_TRUE(names.contains(ticked[0]) && names.contains(ticked[1]));
}

TEST_F(ProgramMultiPageWidgetTest, OperationIconsNameTheirActionsInToolTips)
{
    seedMixed45();
    startStore();
    makeBrowser();
    auto* pDelegate = qobject_cast<Loomkit::CMoreRightPixmapDelegate*>(table()->itemDelegate());
    ASSERT_NE(nullptr, pDelegate);
    const QModelIndex operation = page()->index(2, CProgramTableModel::OperationColumn);
    const QRect cell = table()->visualRect(operation);
    const struct
    {
        Loomkit::CItemDataRole eRole;
        const char* szText;
    } cases[] = {
        {Loomkit::ItemEditRole, "Edit"},
        {Loomkit::ItemPreviewRole, "Preview"},
        {Loomkit::ItemCutInRole, "Cut-in"},
        {Loomkit::ItemReleaseRole, "Release"},
        {Loomkit::ItemSetDefaultRole, "Set Default"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.szText);
        const QRect icon = pDelegate->GetPixmapRect(cell, operation, test.eRole);
        ASSERT_FALSE(icon.isEmpty());
        // Puts away the tip of the icon before, so that its text does not stand in for the next
        // one.
        QToolTip::hideText();
        // The event is sent straight to the viewport with the local and the global position, so no
        // hovering time has to pass.
        QHelpEvent event(QEvent::ToolTip, icon.center(), table()->viewport()->mapToGlobal(icon.center()));
        QApplication::sendEvent(table()->viewport(), &event);
        EXPECT_EQ(QLatin1String(test.szText), QToolTip::text());
    }
}

TEST_F(ProgramMultiPageWidgetTest, PageFilterMatchesTheWholePageTag)
{
    seedMixed45();
    startStore();
    makeBrowser();
    // A tag that only starts with the current page's tag ("Page0010" against
    // "Page001") must not bring its row onto page 1.
    CProgramListModel* pList = m_pBrowser->listModel();
    // List row 30 belongs to page 2. If the filter compared only the start of the tag, page 1
    // would get it as a twenty-first row.
    pList->setData(pList->index(30), QStringLiteral("Page0010"), Role::PageTag);
    // Leaves page 1 and comes back, so that the filter is applied again with the changed tag in
    // place.
    click("nextPageBtn");
    click("previousPageBtn");
    EXPECT_EQ(20, page()->rowCount());
    EXPECT_EQ(range(1, 20), pageNumbers());
}
// The modification-time range shows both dates whole in the page's widths at
// 1920 x 1080 and 1366 x 768 (the Control Panel's room), and the toolbar's
// controls still lie side by side within it.
TEST_F(ProgramMultiPageWidgetTest, TheModificationTimeRangeShowsItsDatesWhole)
{
    seedMixed45();
    startStore();
    makeBrowser();
    auto* pRange = child<Loomkit::CRangeDateTimeEdit>("modTimeEdit");
    pRange->SetDateTimeRange(QDateTime(QDate(2027, 3, 1), QTime(0, 0)), QDateTime(QDate(2027, 12, 28), QTime(0, 0)));
    for (const int nWidth : {1880, 1340}) {
        SCOPED_TRACE(nWidth);
        m_pBrowser->resize(nWidth, 700);
        // Lets the layout settle after the resize before any width is read.
        QApplication::processEvents();
        EXPECT_EQ(nWidth, m_pBrowser->width()); // the toolbar asks for no more
        for (Loomkit::CDateTimeEdit* pEdit : {pRange->GetBeginEdit(), pRange->GetEndEdit()}) {
            auto* pText = pEdit->findChild<QLineEdit*>();
            ASSERT_TRUE(pText);
            // Ten characters are a whole date with a four-digit year and two digits each for month
            // and day.
            EXPECT_EQ(10, pText->text().size()) << pText->text().toStdString();
            // QLineEdit draws its text 2 pixels in from each side.
            EXPECT_GE(pText->width(), pText->fontMetrics().horizontalAdvance(pText->text()) + 4)
                << pText->text().toStdString();
        }
        QWidget* pSearch = child<QWidget>("searchBox");
        // Both rectangles are brought into the browser's coordinates, because the positions of
        // widgets with different parents cannot be compared directly.
        const QRect range(pRange->mapTo(m_pBrowser.get(), QPoint(0, 0)), pRange->size());
        const QRect search(pSearch->mapTo(m_pBrowser.get(), QPoint(0, 0)), pSearch->size());
        EXPECT_FALSE(range.intersects(search));
        EXPECT_LE(search.right(), m_pBrowser->width());
    }
}
