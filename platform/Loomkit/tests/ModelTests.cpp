// Combined model, multi-column filter and tree model, each under QAbstractItemModelTester.
#include <Loomkit/CCombination_Model.h>
#include <Loomkit/CItemDataRole.h>
#include <Loomkit/CMutilColumnFilterProxyModel.h>
#include <Loomkit/CStandardItem.h>
#include <Loomkit/CTreeViewModel.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using namespace Loomkit;

namespace {

// Fills small item models in memory, changes a source model or the model above it and checks what
// the other side shows. The combination tests share a fixture that feeds two sub-models into one
// three-column model; the filter and tree tests set up their own. The models under test run under
// a tester in fatal mode, so an inconsistent index or row signal aborts at the change that caused
// it. The two roles declared first hold a row's number and name, and the fixture's column mapping
// reads from them.
constexpr int kIdRole = Qt::UserRole + 2;
constexpr int kNameRole = Qt::UserRole + 3;

// Makes a one-item row for appendRow, which takes the item over. The name goes in twice: as the
// display text, by which the sub-models sort, and under kNameRole for the mapping. setCheckable
// also gives the item an unchecked state, so its check state is valid from the start.
QList<QStandardItem*> Row(int nId, const QString& strName)
{
    auto* pItem = new CStandardItem(strName);
    pItem->setData(nId, kIdRole);
    pItem->setData(strName, kNameRole);
    pItem->setData(QString("pass-%1").arg(nId), ItemPassThroughRole);
    pItem->setCheckable(true);
    return {pItem};
}

class CombinationModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_first.appendRow(Row(1, "alpha"));
        m_first.appendRow(Row(2, "beta"));
        m_second.appendRow(Row(3, "gamma"));
        m_model.insertColumns(0, 3);
        // Column 1 shows as its display text what the row's item in source column 0 holds under
        // kNameRole; the next line does the same for column 2 and kIdRole.
        m_model.AddMapping(1, Qt::DisplayRole, 0, kNameRole);
        m_model.AddMapping(2, Qt::DisplayRole, 0, kIdRole);
        m_model.setHeaderData(1, Qt::Horizontal, "Name");
        // The order of adding fixes the row order: alpha and beta become rows 0 and 1, gamma row
        // 2.
        m_model.AddModel(&m_first);
        m_model.AddModel(&m_second);
    }

    QStandardItemModel m_first;
    QStandardItemModel m_second;
    // Declared after the sub-models and so destroyed before them; they outlive the model that
    // refers to them.
    CCombination_Model m_model;
    // Has to follow m_model, whose address it takes. It is attached while the model is still
    // empty, so it also watches SetUp insert the columns and add the sub-models.
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(CombinationModelTest, RowsOfSubModelsFollowEachOtherThroughTheKeyMapping)
{
    ASSERT_EQ(m_model.rowCount(), 3);
    EXPECT_EQ(m_model.columnCount(), 3);
    EXPECT_EQ(m_model.index(2, 1).data().toString(), QString("gamma"));
    EXPECT_EQ(m_model.index(1, 2).data().toInt(), 2);
    EXPECT_EQ(m_model.headerData(1, Qt::Horizontal).toString(), QString("Name"));
    EXPECT_EQ(m_model.GetModelCount(), 2);
}

TEST_F(CombinationModelTest, UnmappedRolesComeFromTheRowItem)
{
    // Column 0 is the row item itself: its text and check state.
    EXPECT_EQ(m_model.index(0, 0).data().toString(), QString("alpha"));
    EXPECT_EQ(m_model.index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_TRUE(m_model.flags(m_model.index(0, 0)) & Qt::ItemIsUserCheckable);
    EXPECT_EQ(m_model.index(1, 0).data(kIdRole).toInt(), 2);
    EXPECT_EQ(m_model.index(1, 0).data(kNameRole).toString(), QString("beta"));
    // Only the pass-through role reaches the row item from the other columns.
    EXPECT_EQ(m_model.index(2, 1).data(ItemPassThroughRole).toString(), QString("pass-3"));
    EXPECT_EQ(m_model.index(2, 2).data(ItemPassThroughRole).toString(), QString("pass-3"));
    // kIdRole is where column 2 reads its display text from, not a role that it answers itself, so
    // asking for it directly finds nothing.
    EXPECT_FALSE(m_model.index(1, 2).data(kIdRole).isValid());
    EXPECT_FALSE(m_model.index(1, 1).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(m_model.flags(m_model.index(0, 1)) & Qt::ItemIsUserCheckable);
}

TEST_F(CombinationModelTest, ChangesOfSubModelsAreForwarded)
{
    QSignalSpy spyChanged(&m_model, &QAbstractItemModel::dataChanged);
    m_first.appendRow(Row(4, "delta"));
    ASSERT_EQ(m_model.rowCount(), 4);
    EXPECT_EQ(m_model.index(2, 1).data().toString(), QString("delta"));
    EXPECT_EQ(m_model.index(3, 1).data().toString(), QString("gamma"));

    // Writing goes back through the mapping: row 3 less the three rows of m_first is row 0 of
    // m_second, and the display text is stored under kNameRole.
    EXPECT_TRUE(m_model.setData(m_model.index(3, 1), "GAMMA"));
    EXPECT_EQ(m_second.item(0)->data(kNameRole).toString(), QString("GAMMA"));
    ASSERT_GE(spyChanged.count(), 1);
    EXPECT_EQ(spyChanged.last().at(0).toModelIndex().row(), 3);

    m_first.removeRow(0);
    EXPECT_EQ(m_model.index(0, 1).data().toString(), QString("beta"));
    m_first.sort(0, Qt::DescendingOrder);
    EXPECT_EQ(m_model.index(0, 1).data().toString(), QString("delta"));

    m_model.RemoveModel(&m_first);
    EXPECT_EQ(m_model.rowCount(), 1);
    // From column 2 the way down leads to the item in source column 0, and the way up from that
    // item leads to combined column 0: a round trip keeps the row but not the column.
    EXPECT_EQ(m_model.MapToSourceRow(m_model.index(0, 2)), m_second.index(0, 0));
    EXPECT_EQ(m_model.MapFromSource(m_second.index(0, 0)), m_model.index(0, 0));
}

TEST_F(CombinationModelTest, DeleteModelDeletesOnlyOwnedSubModels)
{
    // The parent makes this sub-model an owned one. QPointer turns null when the object dies,
    // which shows the deletion.
    QPointer<QStandardItemModel> pOwned = new QStandardItemModel(&m_model);
    pOwned->appendRow(Row(9, "owned"));
    m_model.AddModel(pOwned);
    EXPECT_EQ(m_model.rowCount(), 4);
    m_model.DeleteModel(pOwned);
    EXPECT_EQ(m_model.rowCount(), 3);
    // No event loop runs here, so a deletion posted with deleteLater would stay pending without
    // this call.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pOwned.isNull());

    // m_second is a fixture member without a parent: it leaves the combination but has to live on,
    // since the fixture destroys it.
    m_model.DeleteModel(&m_second);
    EXPECT_EQ(m_model.rowCount(), 2);
    EXPECT_EQ(m_second.rowCount(), 1);

    QStandardItemModel* pRoot = m_model.GetRootModel();
    pRoot->appendRow(Row(7, "root"));
    EXPECT_EQ(m_model.index(2, 1).data().toString(), QString("root"));
    EXPECT_EQ(m_model.GetRootModel(), pRoot);
}

TEST(FilterProxyTest, CustomFilterLooksAtEveryColumnOrTheKeyColumn)
{
    QStandardItemModel source;
    source.appendRow({new QStandardItem("Lobby"), new QStandardItem("10.0.0.1"), new QStandardItem("online")});
    source.appendRow({new QStandardItem("Hall"), new QStandardItem("10.0.0.2"), new QStandardItem("offline")});
    source.appendRow({new QStandardItem("Gate"), new QStandardItem("192.168.0.9"), new QStandardItem("online")});
    CMutilColumnFilterProxyModel proxy;
    proxy.setSourceModel(&source);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);

    EXPECT_EQ(proxy.rowCount(), 3);
    proxy.SetCoustomFilterText("10.0.0");
    EXPECT_EQ(proxy.rowCount(), 2);
    proxy.SetCoustomFilterText("OFFLINE");
    ASSERT_EQ(proxy.rowCount(), 1);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), QString("Hall"));
    // As a pattern, a.e would match Gate; taken literally it is in no cell.
    proxy.SetCoustomFilter(QRegExp("a.e", Qt::CaseSensitive, QRegExp::FixedString));
    EXPECT_EQ(proxy.rowCount(), 0) << "a fixed string is not a pattern";
    proxy.SetCoustomFilterText("line");
    // With a key column set, the search looks at that column alone, and no name contains "line".
    // The -1 below lifts this before the column list is tried.
    proxy.setFilterKeyColumn(0);
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.setFilterKeyColumn(-1);
    proxy.SetFilterColumns({0, 1});
    EXPECT_EQ(proxy.rowCount(), 0);
    proxy.SetFilterColumns({2});
    EXPECT_EQ(proxy.rowCount(), 3);
    proxy.SetCoustomFilter(QRegExp());
    EXPECT_EQ(proxy.rowCount(), 3);
}

// Without the dynamic sort (the lists' choice, so that a tick moves no row),
// a search, its clearing and rows inserted meanwhile keep the sorted order.
TEST(FilterProxyTest, ASortedListStaysSortedThroughSearchesAndInserts)
{
    QStandardItemModel source;
    for (const char* szName : {"Lobby", "Hall", "Gate", "Atrium"})
        source.appendRow(new QStandardItem(szName));
    CMutilColumnFilterProxyModel proxy;
    proxy.setDynamicSortFilter(false);
    proxy.setSourceModel(&source);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.sort(0, Qt::DescendingOrder);
    const auto names = [&proxy] {
        QStringList list;
        for (int nRow = 0; nRow < proxy.rowCount(); ++nRow)
            list << proxy.index(nRow, 0).data().toString();
        return list;
    };
    ASSERT_EQ(names(), QStringList({"Lobby", "Hall", "Gate", "Atrium"}));

    // Hides Lobby, the one name without an "a"; clearing the text has to bring it back at the top.
    proxy.SetCoustomFilterText("a");
    proxy.SetCoustomFilterText(QString());
    EXPECT_EQ(names(), QStringList({"Lobby", "Hall", "Gate", "Atrium"}));
    source.appendRow(new QStandardItem("Kiosk"));
    source.appendRow(new QStandardItem("Bay"));
    // Lets work posted to the event loop run before the order is read. In descending order Kiosk
    // belongs between Lobby and Hall, Bay between Gate and Atrium.
    QCoreApplication::processEvents();
    EXPECT_EQ(names(), QStringList({"Lobby", "Kiosk", "Hall", "Gate", "Bay", "Atrium"}));
    // A change of a row's data moves nothing.
    source.item(1)->setText("Alcove");
    // Sorted afresh, Alcove would go behind Atrium; instead it keeps Hall's old place, the third.
    EXPECT_EQ(names(), QStringList({"Lobby", "Kiosk", "Alcove", "Gate", "Bay", "Atrium"}));
}

TEST(TreeModelTest, HeaderCheckFollowsItemsAndChecksEverything)
{
    CTreeViewModel model;
    model.SetHeaderLabels({"Terminal", "Address"});
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy spyHeader(&model, &CTreeViewModel::SignalHeaderCheckStateChanged);

    auto* pGroup = new CTreeViewItem("Group");
    model.AddItem(pGroup);
    auto* pFirst = new CTreeViewItem("T1");
    auto* pSecond = new CTreeViewItem("T2");
    pSecond->SetData(1, Qt::DisplayRole, "10.0.0.2");
    model.AddItem(pFirst, pGroup);
    model.AddItem(pSecond, pGroup);
    model.AddItem(new CTreeViewItem("Single"));
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.rowCount(model.index(0, 0)), 2);
    EXPECT_EQ(model.index(1, 1, model.index(0, 0)).data().toString(), QString("10.0.0.2"));

    EXPECT_TRUE(model.setData(model.IndexFromItem(pFirst), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(pGroup->GetCheckState(), Qt::PartiallyChecked);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, HeaderCheckableRole).toBool());
    // One signal for the tick, though group and header changed with it; adding the unchecked items
    // sent none.
    ASSERT_EQ(spyHeader.count(), 1);

    EXPECT_TRUE(model.setHeaderData(0, Qt::Horizontal, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(model.GetHeaderCheckState(), Qt::Checked);
    // The model holds four items, yet three are returned, which fits T1, T2 and Single, the ones
    // without children.
    EXPECT_EQ(model.GetCheckedItems().size(), 3);
    EXPECT_EQ(spyHeader.last().at(0).value<Qt::CheckState>(), Qt::Checked);

    model.setData(model.IndexFromItem(pGroup), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_EQ(pSecond->GetCheckState(), Qt::Unchecked);
    EXPECT_EQ(model.GetHeaderCheckState(), Qt::PartiallyChecked);

    // With the group gone the header follows Single alone, which is still checked. A model without
    // items counts as unchecked.
    model.RemoveItem(pGroup);
    EXPECT_EQ(model.GetHeaderCheckState(), Qt::Checked);
    model.ClearItems();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.GetHeaderCheckState(), Qt::Unchecked);
}

} // namespace
