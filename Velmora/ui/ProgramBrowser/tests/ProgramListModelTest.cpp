/*
 * Checks the list model against a running store: how rows follow adds, changes, deletes and
 * reloads, what each role returns, and where writes and removals stop. Each test starts the store
 * before it builds the model, which loads the programs already stored and gains later ones through
 * notices. Store notices arrive through the event loop, so a test waits after changing the store,
 * while a notice given directly on the GUI thread takes effect within the call.
 */
#include "ProgramBrowserFixture.h"

#include "ui/ProgramBrowser/CProgramListModel.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDateTime>
#include <QPixmap>
#include <QSignalSpy>

#include <QThread>

#include <thread>

using Velmora::CProgramListModel;
namespace Role = Velmora::ProgramListRole;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ProgramListModelTest : public ProgramStoreTest
{ };

QStringList names(const CProgramListModel& model)
{
    QStringList listNames;
    for (int nRow = 0; nRow < model.rowCount(); ++nRow)
        listNames << model.index(nRow).data(Role::Name).toString();
    return listNames;
}

} // namespace

TEST_F(ProgramListModelTest, RowsFollowTheStoreOnTheGuiThread)
{
    startStore();
    CProgramListModel model;
    // Checks the model's consistency at its change signals and aborts the run at the first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(0, model.rowCount());
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy events(&model, &CProgramListModel::signalProgramManagerEvent);
    QList<QThread*> listEmitters;
    // A direct connection runs the lambda on the thread that emits. A queued one would run it on
    // the model's thread each time and hide an emission from the wrong thread.
    QObject::connect(
        &model, &CProgramListModel::signalProgramManagerEvent, &model,
        [&listEmitters](Datacourt::CProgramBasicInfoMgrEvent) { listEmitters << QThread::currentThread(); },
        Qt::DirectConnection);

    const unsigned nFirst = addProgram("First", "1920*1080", 1920, 1080);
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 1; }));
    // The new program must come as an inserted row, since a reset would make attached views lose
    // their selection.
    EXPECT_EQ(1, inserted.count());
    EXPECT_EQ(0, resets.count());
    EXPECT_EQ(nFirst, model.index(0).data(Role::Id).toUInt());

    // A notice given on another thread reaches the rows only on the GUI
    // thread; a second notice of the same program keeps its one row.
    const unsigned nSecond = addProgram("Second", "1080*1920", 1080, 1920);
    // Once join() returns the call is over, yet no events have been served since the save. A row
    // count still at 1 therefore shows that both notices are waiting in the queue.
    std::thread worker([&model, nSecond] { model.OnProgramInfoChanged({CProgramListModel::Add, nSecond}); });
    worker.join();
    EXPECT_EQ(1, model.rowCount());
    ASSERT_TRUE(waitFor([&] { return events.count() == 3; })); // first add, the store's and the handed-over notice
    EXPECT_EQ((QStringList{QStringLiteral("First"), QStringLiteral("Second")}), names(model));
    EXPECT_EQ(3, listEmitters.size());
    for (QThread* pThread : listEmitters)
        EXPECT_EQ(QCoreApplication::instance()->thread(), pThread);

    // A modified program comes back whole: unchecked, without number and page tag.
    const QModelIndex first = model.index(0);
    // These three values live in the row and not in the saved program, so they are set first to
    // make their loss after the save visible.
    ASSERT_TRUE(model.setData(first, 2, Role::CheckState));
    ASSERT_TRUE(model.setData(first, 7u, Role::RowNumber));
    ASSERT_TRUE(model.setData(first, QStringLiteral("Page001"), Role::PageTag));
    Datacourt::ProgramModuleNameSpace::Program program;
    ASSERT_TRUE(store()->getProgramInfoByID(program, static_cast<int>(nFirst)));
    program.programName = "First renamed";
    ASSERT_TRUE(store()->saveProgram(program, QImage()));
    // Waits for the name because a modification leaves the row count at 2. The index is fetched
    // anew each time, as a plain QModelIndex is not kept up to date when the model changes.
    ASSERT_TRUE(waitFor([&] { return model.index(0).data(Role::Name).toString() == QLatin1String("First renamed"); }));
    EXPECT_EQ(0, model.index(0).data(Role::CheckState).toInt());
    EXPECT_FALSE(model.index(0).data(Role::RowNumber).isValid());
    EXPECT_FALSE(model.index(0).data(Role::PageTag).isValid());

    // A delete for an id no row carries changes nothing but is announced.
    const int nEventsBefore = events.count();
    // Called on the GUI thread, so the notice is handled before the call returns and no wait is
    // needed.
    model.OnProgramInfoChanged({CProgramListModel::Delete, 999});
    EXPECT_EQ(2, model.rowCount());
    EXPECT_EQ(nEventsBefore + 1, events.count());

    ASSERT_TRUE(store()->deleteProgramByID(nFirst));
    ASSERT_TRUE(waitFor([&] { return model.rowCount() == 1; }));
    EXPECT_EQ((QStringList{QStringLiteral("Second")}), names(model));

    // A reload is one reset and leaves every row unchecked.
    ASSERT_TRUE(model.setData(model.index(0), 2, Role::CheckState));
    // Starts the count afresh, so that the single reset below belongs to this reload.
    resets.clear();
    model.OnProgramInfoChanged({CProgramListModel::Reload, 0});
    EXPECT_EQ(1, resets.count());
    EXPECT_EQ(1, model.rowCount());
    EXPECT_EQ(0, model.index(0).data(Role::CheckState).toInt());
}

TEST_F(ProgramListModelTest, RowsCarryTheRoleTable)
{
    startStore();
    struct Case
    {
        const char* szResolution;
        int nWidth, nHeight;
        const char* szShown;
    };
    // The resolution word decides the text, not the shape alone: 1280 by 720 is wider than tall,
    // yet selfDefine shows as Custom(1280*720) and not as Landscape.
    const Case cases[] = {
        {"1920*1080", 1920, 1080, "Landscape"},        {"3840*2160", 3840, 2160, "Landscape"},
        {"1080*1920", 1080, 1920, "VerticalScreen"},   {"2160*3840", 2160, 3840, "VerticalScreen"},
        {"selfDefine", 1280, 720, "Custom(1280*720)"},
    };
    for (const Case& test : cases)
        addProgram(test.szResolution, test.szResolution, test.nWidth, test.nHeight);
    // Built after the programs are stored, so its rows are there without a wait, in the order of
    // saving; row n is compared with cases[n].
    CProgramListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(5, model.rowCount());
    for (int nRow = 0; nRow < 5; ++nRow) {
        SCOPED_TRACE(cases[nRow].szResolution);
        const QModelIndex index = model.index(nRow);
        EXPECT_EQ(cases[nRow].szShown, index.data(Role::Resolution).toString());
        const unsigned nId = index.data(Role::Id).toUInt();
        EXPECT_GT(nId, 0u);
        // toUInt() would also accept other types, so the stored type is checked separately.
        EXPECT_EQ(QVariant::UInt, index.data(Role::Id).type());
        // Only the path is compared. It lies under the application's directory, not the test's
        // folder, and for id 1 ends in Program_1.png.
        EXPECT_EQ(QCoreApplication::applicationDirPath() +
                      QStringLiteral("/ProgramResources/Screenshots/Program_%1.png").arg(nId),
                  index.data(Role::Thumbnail).toString());
        EXPECT_EQ(QString(), index.data(Role::CheckText).toString());
        // toString() gives an empty string for a missing value too, so this check tells an empty
        // text from none at all.
        EXPECT_TRUE(index.data(Role::CheckText).isValid());
        EXPECT_EQ(0, index.data(Qt::CheckStateRole).toInt());
        // The list model has no display text of its own; the table model maps named roles to it
        // for each column.
        EXPECT_FALSE(index.data(Qt::DisplayRole).isValid());
        EXPECT_FALSE(index.data(Qt::ToolTipRole).isValid());
        EXPECT_FALSE(index.data(Role::RowNumber).isValid());
        EXPECT_EQ("normal", index.data(Role::Type).toString());
        EXPECT_TRUE(QDateTime::fromString(index.data(Role::ModTime).toString(), Qt::ISODate).isValid());
        EXPECT_TRUE(model.flags(index) & Qt::ItemIsUserCheckable);
    }
    // Pairs each pixmap role with its text role. texts below is read with the same position, so
    // the two lists must keep the same order.
    const int operations[][2] = {{Role::EditPixmap, Role::EditText},
                                 {Role::PreviewPixmap, Role::PreviewText},
                                 {Role::CutInPixmap, Role::CutInText},
                                 {Role::ReleasePixmap, Role::ReleaseText},
                                 {Role::SetDefaultPixmap, Role::SetDefaultText}};
    const char* texts[] = {"Edit", "Preview", "Cut-in", "Release", "Set Default"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(model.index(0).data(operations[i][0]).value<QPixmap>().isNull()) << texts[i];
        EXPECT_EQ(texts[i], model.index(0).data(operations[i][1]).toString());
    }
}

TEST_F(ProgramListModelTest, SeededCustomResolutionsShowTheirSize)
{
    seed({QStringLiteral("2"), QStringLiteral("--resolution"), QStringLiteral("selfDefine:1280*720"),
          QStringLiteral("--resolution"), QStringLiteral("1920*1080")});
    startStore();
    CProgramListModel model;
    ASSERT_EQ(2, model.rowCount());
    QStringList listShown;
    for (int nRow = 0; nRow < model.rowCount(); ++nRow)
        listShown << model.index(nRow).data(Role::Resolution).toString();
    // Sorted so that the comparison does not depend on the order of the rows.
    listShown.sort();
    EXPECT_EQ(QStringList({"Custom(1280*720)", "Landscape"}), listShown);
}

TEST_F(ProgramListModelTest, SetDataAndRemoveRowsKeepTheirBounds)
{
    seed({QStringLiteral("10")});
    startStore();
    CProgramListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(10, model.rowCount());

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(model.setData(model.index(4), 2, Qt::CheckStateRole));
    EXPECT_EQ(2, model.index(4).data(Qt::CheckStateRole).toInt());
    ASSERT_EQ(1, changed.count());
    EXPECT_EQ(model.index(4), changed[0][0].toModelIndex());
    // An unsupported role and an invalid index are both refused without a signal, so the count of
    // changes stays at 1.
    EXPECT_FALSE(model.setData(model.index(4), 2, Qt::ToolTipRole));
    EXPECT_FALSE(model.setData(QModelIndex(), 2, Qt::CheckStateRole));
    EXPECT_EQ(1, changed.count());

    struct Case
    {
        int nRow, nCount;
        bool bResult;
        QStringList left; // names after the call, from a list of "Program 1" .. "Program 10"
    };
    const auto program = [](int n) { return QStringLiteral("Program %1").arg(n); };
    QStringList all;
    for (int n = 1; n <= 10; ++n)
        all << program(n);
    // removeAll() compares whole strings, so taking out "Program 1" leaves "Program 10" in the
    // list.
    const auto without = [&all](std::initializer_list<int> removed) {
        QStringList listNames = all;
        for (int n : removed)
            listNames.removeAll(QStringLiteral("Program %1").arg(n));
        return listNames;
    };
    // Row 3 is "Program 4", as rows count from 0. The range is cut to the rows that exist: 8 with
    // count 5 covers 8 to 12 and removes rows 8 and 9, and -2 with count 3 covers -2 to 0 and
    // removes row 0. A start past the last row, or a count of 0, removes nothing and returns
    // false.
    const Case cases[] = {
        {3, 2, true, without({4, 5})},
        {8, 5, true, without({9, 10})},
        {-2, 3, true, without({1})},
        {10, 1, false, all},
        {0, 0, false, all},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(QStringLiteral("row %1 count %2").arg(test.nRow).arg(test.nCount).toStdString());
        // Brings back the ten rows for each case; removeRows() takes rows from the model only, and
        // the programs stay in the store.
        model.loadAllPrograms();
        EXPECT_EQ(test.bResult, model.removeRows(test.nRow, test.nCount));
        EXPECT_EQ(test.left, names(model));
    }
}
