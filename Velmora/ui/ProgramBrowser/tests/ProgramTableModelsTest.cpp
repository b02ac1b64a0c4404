/*
 * Checks the models behind the program browser without any widget: a list model over the store, a
 * table model that spreads its roles over columns, and a filter model that narrows and sorts the
 * table. Values written to the list show up in the table, and selections given to the table are
 * written back to the list as check marks. Each test gets a fresh chain over 45 seeded programs,
 * with a model tester on the table and one on the filter.
 */
#include "ProgramBrowserFixture.h"

#include "ui/ProgramBrowser/CProgramListModel.h"
#include "ui/ProgramBrowser/CProgramSortFilterModel.h"
#include "ui/ProgramBrowser/CProgramTableModel.h"

#include <Loomkit/CItemDataRole.h>

#include <QAbstractItemModelTester>
#include <QPixmap>
#include <QSignalSpy>

using namespace Velmora;
namespace Role = Velmora::ProgramListRole;

namespace {

// The seeded 45 programs behind a table model and a filter model.
class ProgramTableModelsTest : public ProgramStoreTest
{
protected:
    // Builds the chain from the bottom up, as each model is given a pointer to the one below it.
    // The store is seeded and running before the list model is made, and the testers come last
    // because they look at finished models.
    void SetUp() override
    {
        ProgramStoreTest::SetUp();
        seedMixed45();
        startStore();
        m_pList.reset(new CProgramListModel);
        m_pTable.reset(new CProgramTableModel(m_pList.get()));
        m_pFilter.reset(new CProgramSortFilterModel);
        m_pFilter->setSourceModel(m_pTable.get());
        m_pTableTester.reset(
            new QAbstractItemModelTester(m_pTable.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
        m_pFilterTester.reset(
            new QAbstractItemModelTester(m_pFilter.get(), QAbstractItemModelTester::FailureReportingMode::Fatal));
    }
    // Takes everything down in the reverse order, so that no tester or model outlives the one it
    // points to, and the models are gone before the store.
    void TearDown() override
    {
        m_pFilterTester.reset();
        m_pTableTester.reset();
        m_pFilter.reset();
        m_pTable.reset();
        m_pList.reset();
        ProgramStoreTest::TearDown();
    }

    // Lists the names in the filter model's current order, which makes it serve both the filter
    // and the sort tests.
    QStringList filteredNames() const
    {
        QStringList listNames;
        for (int nRow = 0; nRow < m_pFilter->rowCount(); ++nRow)
            listNames << m_pFilter->index(nRow, CProgramTableModel::NameColumn).data().toString();
        return listNames;
    }

    std::unique_ptr<CProgramListModel> m_pList;
    std::unique_ptr<CProgramTableModel> m_pTable;
    std::unique_ptr<CProgramSortFilterModel> m_pFilter;
    std::unique_ptr<QAbstractItemModelTester> m_pTableTester;
    std::unique_ptr<QAbstractItemModelTester> m_pFilterTester;
};

} // namespace

TEST_F(ProgramTableModelsTest, ColumnsMapTheListRoles)
{
    ASSERT_EQ(45, m_pTable->rowCount());
    ASSERT_EQ(7, m_pTable->columnCount());
    const char* headers[] = {"", "No", "Program Name", "Program Type", "Resolution", "Mod Time", "Operation"};
    for (int nColumn = 0; nColumn < 7; ++nColumn) {
        EXPECT_EQ(headers[nColumn], m_pTable->headerData(nColumn, Qt::Horizontal).toString());
        // The numbers are Qt alignment flags: 132 is 4 + 128, centred both ways, for the check box
        // column, and 129 is 1 + 128, left and vertically centred, for the others.
        EXPECT_EQ(nColumn == 0 ? 132 : 129,
                  m_pTable->headerData(nColumn, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    }
    EXPECT_EQ(0, m_pTable->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    EXPECT_TRUE(m_pTable->headerData(0, Qt::Horizontal, Loomkit::HeaderCheckableRole).toBool());

    // The number column shows the value stored in the list and not the position: row 1 is given 5
    // and has to show 5.
    m_pList->setData(m_pList->index(1), 5u, Role::RowNumber);
    const auto cell = [this](int nColumn, int nRole = Qt::DisplayRole) {
        return m_pTable->index(1, nColumn).data(nRole);
    };
    EXPECT_EQ(QString(), cell(0).toString());
    EXPECT_EQ(5u, cell(1).toUInt());
    EXPECT_EQ("Program 2", cell(2).toString());
    EXPECT_EQ("normal", cell(3).toString());
    EXPECT_EQ("VerticalScreen", cell(4).toString());
    EXPECT_EQ("2018-01-01 00:00:00", cell(5).toString()); // as the cards show it
    // The operation column has no text. Its icons come as pixmaps, one for each role from edit to
    // set default, so the loop relies on these roles being consecutive.
    EXPECT_FALSE(cell(6).isValid());
    for (int nRole = Loomkit::ItemEditRole; nRole <= Loomkit::ItemSetDefaultRole; ++nRole)
        EXPECT_FALSE(cell(6, nRole).value<QPixmap>().isNull()) << nRole;
    EXPECT_EQ("Set Default", cell(6, Role::SetDefaultText).toString());
    // The check box and the list roles live in column 0 only.
    EXPECT_EQ(0, cell(0, Qt::CheckStateRole).toInt());
    EXPECT_FALSE(cell(2, Qt::CheckStateRole).isValid());
    EXPECT_EQ(cell(0, Role::Id), m_pList->index(1).data(Role::Id));
    // A write to column 0 is passed on to the list model, so a page tag set through the table is
    // found in the list.
    EXPECT_TRUE(m_pTable->setData(m_pTable->index(1, 0), QStringLiteral("Page009"), Role::PageTag));
    EXPECT_EQ("Page009", m_pList->index(1).data(Role::PageTag).toString());
}

TEST_F(ProgramTableModelsTest, ColumnZeroChangesAnnounceTheCheckState)
{
    QSignalSpy checks(m_pTable.get(), &CProgramTableModel::signalIndexCheckBoxStateChanged);
    QItemSelection selected;
    // The two rows have 14 selected cells, but only the cell in column 0 counts for each, so two
    // signals are expected and not 14.
    selected.select(m_pTable->index(2, 0), m_pTable->index(3, 6)); // two whole rows
    m_pTable->updateCheckStates(selected, QItemSelection());
    EXPECT_EQ(2, m_pList->index(2).data(Qt::CheckStateRole).toInt());
    EXPECT_EQ(2, m_pList->index(3).data(Qt::CheckStateRole).toInt());
    ASSERT_EQ(2, checks.count());
    EXPECT_EQ(m_pTable->index(2, 0), checks[0][0].toModelIndex());
    EXPECT_TRUE(checks[0][1].toBool());

    struct Case
    {
        int nRow;
        bool bChecked;
    };
    // A change of the row number alone also announces the check state as it stands. Row 3 was
    // checked above and reports true, row 4 was not and reports false.
    for (const Case& test : {Case{3, true}, Case{4, false}}) {
        checks.clear();
        m_pList->setData(m_pList->index(test.nRow), 11u, Role::RowNumber);
        ASSERT_EQ(1, checks.count());
        EXPECT_EQ(test.nRow, checks[0][0].toModelIndex().row());
        EXPECT_EQ(test.bChecked, checks[0][1].toBool());
    }

    checks.clear();
    QItemSelection deselected;
    deselected.select(m_pTable->index(2, 1), m_pTable->index(2, 6)); // no column 0: skipped
    m_pTable->updateCheckStates(QItemSelection(), deselected);
    EXPECT_EQ(0, checks.count());
    // select() adds a second range to the one already there. The new one holds column 0, so the
    // row is now unchecked, with one signal.
    deselected.select(m_pTable->index(2, 0), m_pTable->index(2, 0));
    m_pTable->updateCheckStates(QItemSelection(), deselected);
    EXPECT_EQ(0, m_pList->index(2).data(Qt::CheckStateRole).toInt());
    ASSERT_EQ(1, checks.count());
    EXPECT_FALSE(checks[0][1].toBool());
}

TEST_F(ProgramTableModelsTest, FilterCombinesRulesAndAnInclusiveTimeRange)
{
    QStringList all;
    for (int n = 1; n <= 45; ++n)
        all << QStringLiteral("Program %1").arg(n);
    EXPECT_EQ(all, filteredNames()); // no rule: every row in source order

    const QDateTime t2018(QDate(2018, 1, 1), QTime(0, 0));
    struct Case
    {
        const char* szName;
        QString strResolution;
        QDateTime begin, end;
        int nRows;
    };
    // The 45 programs have three times, 15 programs each, so a limit at 2018 that includes its end
    // keeps 30. One second later drops the 15 programs of 2018 and keeps the 15 of 2019. The
    // lower-case "program 1" shows that letter case does not matter in a name.
    const Case cases[] = {
        {"", QString(), t2018, QDateTime(), 30}, // 2018 (begin equals a time) and 2019
        {"", QString(), QDateTime(), t2018, 30}, // 2017 and 2018 (end equals a time)
        {"", QString(), t2018, t2018, 15},
        {"", QString(), t2018.addSecs(1), QDateTime(), 15},
        {"", QStringLiteral("VerticalScreen"), QDateTime(), QDateTime(), 22},
        {"", QStringLiteral("Landscape"), QDateTime(), QDateTime(), 23},
        {"", QStringLiteral("Custom"), QDateTime(), QDateTime(), 0},
        {"program 1", QString(), QDateTime(), QDateTime(), 11},                       // 1 and 10 to 19
        {"Program 1", QStringLiteral("VerticalScreen"), QDateTime(), QDateTime(), 5}, // 10, 12, 14, 16, 18
        {"Program 4", QStringLiteral("Landscape"), t2018, QDateTime(), 2}, // 41 (2018) and 45 (2019); 43 is of 2017
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3 %4")
                .arg(test.szName, test.strResolution, test.begin.toString(Qt::ISODate), test.end.toString(Qt::ISODate))
                .toStdString());
        // Name, resolution and range are all set in each pass, so nothing is left over from the
        // case before.
        m_pFilter->setFilterRule(Role::Name, QString::fromLatin1(test.szName));
        m_pFilter->setFilterRule(Role::Resolution, test.strResolution);
        m_pFilter->setTimeRole(Role::ModTime);
        m_pFilter->setModTimeRange(test.begin, test.end);
        EXPECT_EQ(test.nRows, m_pFilter->rowCount());
        for (int nRow = 0; nRow < m_pFilter->rowCount(); ++nRow) {
            const QModelIndex index = m_pFilter->index(nRow, 0);
            const QDateTime time = index.data(Role::ModTime).toDateTime();
            // A null limit leaves that side of the range open.
            EXPECT_TRUE(test.begin.isNull() || time >= test.begin);
            EXPECT_TRUE(test.end.isNull() || time <= test.end);
            EXPECT_TRUE(index.data(Role::Resolution).toString().contains(test.strResolution));
        }
    }
}

TEST_F(ProgramTableModelsTest, SortingOrdersNumbersInNamesByValue)
{
    m_pFilter->setSortRole(Qt::DisplayRole);
    m_pFilter->sort(CProgramTableModel::NameColumn, Qt::DescendingOrder);
    const QStringList listNames = filteredNames();
    ASSERT_EQ(45, listNames.size());
    EXPECT_EQ("Program 45", listNames.first());
    // In descending order, index n holds program 45 - n, so 10 stands at 35 and 9 at 36. Compared
    // as plain text, "Program 9" would come first.
    EXPECT_EQ("Program 10", listNames[35]);
    EXPECT_EQ("Program 9", listNames[36]);
    EXPECT_EQ("Program 1", listNames.last());

    struct Case
    {
        const char* szLeft;
        const char* szRight;
        int nSign;
    };
    // Digits are compared as whole numbers: 9 comes before 10, and 1280 after 640 although "1" is
    // less than "6". "a2b" and "a02b" have equal numbers and still get a fixed order, and a text
    // that is the start of another comes first.
    const Case cases[] = {
        {"Program 9", "Program 10", -1},
        {"program b", "Program A", 1},
        {"a2b", "a02b", 1},
        {"Custom(1280*720)", "Custom(640*480)", 1},
        {"2018-01-01T00:00:00", "2017-12-31T23:59:59", 1},
        {"abc", "abc", 0},
        {"ab", "abc", -1},
    };
    for (const Case& test : cases) {
        const int nResult = Datacourt::CMultiConditionsSortFilterModel::naturalCompare(
            QString::fromLatin1(test.szLeft), QString::fromLatin1(test.szRight));
        // Only the sign of the result is checked. The difference of the two comparisons turns a
        // result such as 5 into 1 and -3 into -1.
        EXPECT_EQ(test.nSign, (nResult > 0) - (nResult < 0)) << test.szLeft << " / " << test.szRight;
    }
}

TEST_F(ProgramTableModelsTest, NamesAreShownWithTheirControlCharactersMadeVisible)
{
    const unsigned nId = addProgram("Bell\aNews", "1920*1080", 1920, 1080);
    // The new program reaches the table only when the store's notice has been handled, so the row
    // count is awaited.
    ASSERT_TRUE(waitFor([this] { return m_pTable->rowCount() == 46; }));
    for (int nRow = 0; nRow < m_pTable->rowCount(); ++nRow) {
        // Looks for the program by its id, so the test does not depend on the row where it was
        // inserted.
        if (m_pTable->index(nRow, 0).data(Role::Id).toUInt() != nId)
            continue;
        // The bell character has the code 7 and is shown as the four characters \x07.
        EXPECT_EQ("Bell\\x07News", m_pTable->index(nRow, CProgramTableModel::NameColumn).data().toString());
        // The stored name itself is kept for sorting and filtering.
        EXPECT_EQ("Bell\aNews", m_pList->index(nRow).data(Role::Name).toString());
        return;
    }
    // Reached only when no row has the id; without it the test would pass with nothing checked.
    ADD_FAILURE() << "program " << nId << " is not in the table";
}
