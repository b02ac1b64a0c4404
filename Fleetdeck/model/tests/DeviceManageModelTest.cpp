/*
 * Runs the frame model against the real registries and checks what reaches its rows, cells,
 * signals and static operations. The fixture builds the model before a test adds devices, so rows
 * arrive while a model tester is watching. Tests change a registry, let the event loop run and
 * then read the model. The later ones stack a filter proxy, and in one case a paged view with its
 * selection, on top of the same model.
 */
#include "model/CDeviceManageFrameModel.h"
#include "model/CDeviceManageModel.h"

#include <DeviceTestSupport.h>

#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/DeviceManageRole.h>
#include <Loomkit/CItemDataRole.h>
#include <Loomkit/CMutilColumnFilterProxyModel.h>
#include <Loomkit/CTableView.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QSortFilterProxyModel>

#include <functional>

using namespace Datacourt;
using namespace Fleetdeck;

namespace {

using Tester = QAbstractItemModelTester;

// Holds one frame model and the tester bound to it for each test. The helpers put a different
// prefix before the name, "S-" or "H-", so records of the two registries stay distinct even when
// their names agree.
class DeviceManageModelTest : public DeviceRegistryFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the model attaches to the registries as soon as it
        // is constructed.
        DeviceRegistryFixture::SetUp();
        m_pModel = std::make_unique<CDeviceManageFrameModel>();
        // Fatal mode ends the run at the first breach of the item model rules, such as a row count
        // that does not fit the announced insertions.
        m_pTester = std::make_unique<Tester>(m_pModel.get(), Tester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        // Runs in reverse order of SetUp: the tester refers to the model, and the model has to let
        // go of the registries before the base fixture cleans up.
        m_pTester.reset();
        m_pModel.reset();
        DeviceRegistryFixture::TearDown();
    }

    static std::shared_ptr<CBaseDevice> addScreen(const std::string& strName, const std::string& strIp,
                                                  const std::string& strKey = std::string())
    {
        return screens()->createDevice(strName, param("S-" + strName, strIp, strKey));
    }

    static std::shared_ptr<CBaseDevice> addHologram(const std::string& strName, const std::string& strIp)
    {
        DeviceParam record = param("H-" + strName, strIp);
        // param() also serves the screen terminals, so the category is set here to match the
        // registry that receives the record.
        record.nCategory = DeviceCategory::HologramDevice;
        return holograms()->createDevice(strName, record);
    }

    // Column 2 is ColumnName, whose display role is mapped to the source's Name role.
    QString nameAt(int nRow) const { return m_pModel->index(nRow, 2).data().toString(); }

    std::unique_ptr<CDeviceManageFrameModel> m_pModel;
    std::unique_ptr<Tester> m_pTester;
};

} // namespace

// Checks the order of the two registry blocks, then that deletion, addition and renaming move only
// the rows they concern.
TEST_F(DeviceManageModelTest, ScreenTerminalsComeFirstAndRowsFollowTheRegistries)
{
    // Added as h1, s1, s2, h2, so the expected s1, s2, h1, h2 can come only from grouping by
    // registry, not from the time of adding.
    addHologram("h1", "10.1.0.1");
    addScreen("s1", "10.0.0.1");
    auto pS2 = addScreen("s2", "10.0.0.2");
    addHologram("h2", "10.1.0.2");
    // Lets posted notices be delivered before the rows are counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(4, m_pModel->rowCount());
    EXPECT_EQ(CDeviceManageFrameModel::ColumnCount, m_pModel->columnCount());
    EXPECT_EQ((QStringList{"s1", "s2", "h1", "h2"}), (QStringList{nameAt(0), nameAt(1), nameAt(2), nameAt(3)}));

    // Row 1 is vacated by s2 and taken by s3, which joins the end of the screen block. So h1 moves
    // up to row 1 and back to row 2, without being touched itself.
    ASSERT_TRUE(screens()->deleteDevice(pS2->getID()));
    addScreen("s3", "10.0.0.3");
    DeviceParam renamed = holograms()->findDeviceByDevIp("10.1.0.1")->getDeviceParam();
    renamed.strName = "h1 renamed";
    // A rename is a change in place: h1 has to stay ahead of h2 under its new name.
    ASSERT_TRUE(holograms()->modifyDevice(holograms()->findDeviceByDevIp("10.1.0.1")->getID(), renamed, true));
    QCoreApplication::processEvents();
    EXPECT_EQ((QStringList{"s1", "s3", "h1 renamed", "h2"}), (QStringList{nameAt(0), nameAt(1), nameAt(2), nameAt(3)}));

    // A model of one registry only.
    CDeviceManageModel holoOnly({false, true});
    Tester holoTester(&holoOnly, Tester::FailureReportingMode::Fatal);
    EXPECT_EQ(1, holoOnly.columnCount());
    // This model was built after the changes, so its two rows come from what the registry holds
    // now and not from earlier notices.
    ASSERT_EQ(2, holoOnly.rowCount());
    // The one-column model is asked by the library's role; the mapping from the display role
    // belongs to the frame model.
    EXPECT_EQ(QStringLiteral("h1 renamed"), holoOnly.index(0, 0).data(DeviceManageRole::Name).toString());
}

TEST_F(DeviceManageModelTest, RegistryNoticesAreRelayedToThePage)
{
    // Spies at the far end of the relay: the library model's signal passes through
    // CDeviceManageModel and the frame model before it is counted here.
    QSignalSpy events(m_pModel.get(), &CDeviceManageFrameModel::signalDeviceManagerOutEvent);
    addScreen("s1", "10.0.0.1");
    addHologram("h1", "10.1.0.1");
    QCoreApplication::processEvents();
    QList<int> kinds;
    QList<int> categories;
    for (const QList<QVariant>& args : events) {
        const auto event = args.at(0).value<DeviceManagerEvent>();
        kinds << event.getEventKind();
        categories << event.getCategory();
    }
    // Tests for presence, not for exact counts, so other notices may accompany the two additions.
    EXPECT_TRUE(kinds.contains(DeviceManagerEvent::DeviceAdded));
    EXPECT_TRUE(categories.contains(DeviceCategory::ScreenDevice));
    EXPECT_TRUE(categories.contains(DeviceCategory::HologramDevice));
}

// Compares each mapped cell with the source role it should come from, then checks fixed texts and
// the header.
TEST_F(DeviceManageModelTest, ColumnsAnswerTheirMappedRolesAndTheHeaderIsAsDesigned)
{
    DeviceParam record = param("ACC", "10.0.0.7");
    record.strSerialNo = "SN-7";
    auto pDevice = screens()->createDevice("screen seven", record);
    ASSERT_TRUE(pDevice);
    // The login handle puts the terminal online, which is the state the net-status cells and the
    // flag handed through by the columns are read in.
    pDevice->setLoginHandle(3);
    QCoreApplication::processEvents();
    ASSERT_EQ(1, m_pModel->rowCount());
    // Ticks the box first, so that the check-state comparison below works on a value that was
    // really set.
    ASSERT_TRUE(m_pModel->setData(m_pModel->index(0, 0), Qt::Checked, Qt::CheckStateRole));

    // One expectation: nRole asked of the frame model in nColumn must equal nSourceRole asked of
    // the source's column 0.
    struct Cell
    {
        int nColumn;
        int nRole;
        int nSourceRole;
    };
    // Spells the mapping out a second time, so a change to kMappings has to be repeated here. The
    // check-state entry has no line in kMappings, yet the cell must still answer it.
    const Cell cells[] = {
        {0, Qt::DisplayRole, DeviceManageRole::CheckText},
        {0, Qt::CheckStateRole, Qt::CheckStateRole},
        {1, Qt::DisplayRole, DeviceManageRole::RowNumber},
        {2, Qt::DisplayRole, DeviceManageRole::Name},
        {3, Qt::DisplayRole, DeviceManageRole::TypeText},
        {4, Qt::DisplayRole, DeviceManageRole::NetStateText},
        {4, 396, DeviceManageRole::NetStateWord},
        {4, Qt::DecorationRole, DeviceManageRole::NetStateIcon},
        {4, Qt::ForegroundRole, DeviceManageRole::NetStateColor},
        {5, Qt::DisplayRole, DeviceManageRole::SerialNo},
        {6, Qt::DisplayRole, DeviceManageRole::WorkStateText},
        {6, Qt::FontRole, DeviceManageRole::WorkStateFont},
        {6, Qt::ForegroundRole, DeviceManageRole::WorkStateColor},
        {7, Qt::DisplayRole, DeviceManageRole::Ip},
        {8, Loomkit::ItemEditRole, DeviceManageRole::ModifyPixmap},
        {8, Loomkit::ItemPreviewRole, DeviceManageRole::DetailPixmap},
        {8, DeviceManageRole::ModifyTip, DeviceManageRole::ModifyTip},
        {8, DeviceManageRole::DetailTip, DeviceManageRole::DetailTip},
    };
    // The cast relies on the frame model attaching its CDeviceManageModel as the first and only
    // source.
    const QModelIndex source = static_cast<CDeviceManageModel*>(m_pModel->GetModel(0))->index(0, 0);
    for (const Cell& cell : cells) {
        const QVariant value = m_pModel->index(0, cell.nColumn).data(cell.nRole);
        // The row number may be without a value at this level, but even then it has to equal what
        // the source answers.
        EXPECT_TRUE(value.isValid() || cell.nColumn == 1) << cell.nColumn << "/" << cell.nRole;
        EXPECT_EQ(source.data(cell.nSourceRole), value) << cell.nColumn << "/" << cell.nRole;
    }
    for (int nColumn = 0; nColumn < CDeviceManageFrameModel::ColumnCount; ++nColumn)
        EXPECT_TRUE(m_pModel->index(0, nColumn).data(Loomkit::ItemPassThroughRole).toBool()) << nColumn;
    EXPECT_EQ(QStringLiteral("screen seven"), m_pModel->index(0, 2).data().toString());
    EXPECT_EQ(QStringLiteral("10.0.0.7"), m_pModel->index(0, 7).data().toString());
    EXPECT_EQ(QStringLiteral("SN-7"), m_pModel->index(0, 5).data().toString());
    // A role the column does not map has no value there.
    EXPECT_FALSE(m_pModel->index(0, 2).data(DeviceManageRole::Ip).isValid());

    EXPECT_EQ(int(Qt::Unchecked), m_pModel->headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    EXPECT_TRUE(m_pModel->headerData(0, Qt::Horizontal, Loomkit::HeaderCheckableRole).toBool());
    // 0x84 is Qt::AlignVCenter (0x80) plus Qt::AlignHCenter (0x04), so the check box header is
    // centred; the 0x81 of the other columns is AlignVCenter plus AlignLeft (0x01).
    EXPECT_EQ(0x84, m_pModel->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    const QStringList headers{"No",         "Device Name", "Type", "Net Status",
                              "Serial No.", "Work Status", "IP",   "Operation"};
    for (int nColumn = 1; nColumn < CDeviceManageFrameModel::ColumnCount; ++nColumn) {
        // The list has no entry for the check column, hence the shift by one: column 8 is compared
        // with headers.at(7), "Operation".
        EXPECT_EQ(headers.at(nColumn - 1), m_pModel->headerData(nColumn, Qt::Horizontal).toString());
        EXPECT_EQ(0x81, m_pModel->headerData(nColumn, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    }
}

// Runs the static operations through good and bad keys; a wrong category or an unknown id must
// give false without reaching the other registry.
TEST_F(DeviceManageModelTest, StaticOperationsFindTheRegistryByCategory)
{
    auto pScreen = addScreen("screen", "10.0.0.1", "code-1");
    auto pHologram = addHologram("holo", "10.1.0.1");
    QCoreApplication::processEvents();
    const int nScreen = pScreen->getID();
    const int nHologram = pHologram->getID();

    DeviceParam added = param("NEW-H", "10.1.0.9");
    added.strName = "new hologram";
    added.nCategory = DeviceCategory::HologramDevice;
    DeviceParam noRegistry = added;
    // AllDevice is a category but not a registry, so there is no place to create the device and
    // adding has to fail.
    noRegistry.nCategory = DeviceCategory::AllDevice;

    struct Case
    {
        const char* szWhat;
        // Called only in the loop at the end, in table order, and the lambdas capture by
        // reference. The order matters: the hologram is read before it is deleted, and the second
        // deletion fails because the first one worked.
        std::function<bool()> run;
        bool bResult;
    };
    std::string strName;
    DeviceParam out;
    const Case cases[] = {
        {"read, category 0",
         [&] {
             // nScreen is an existing id, so only the category can be the reason for the refusal.
             // The absent-id cases turn this round, with a valid category and id 9999.
             return CDeviceManageFrameModel::getDeviceParamByKey(out, {0, nScreen});
         },
         false},
        {"read, category 3",
         [&] {
             return CDeviceManageFrameModel::getDeviceParamByKey(out, {3, nScreen});
         },
         false},
        {"delete, category 0",
         [&] {
             return CDeviceManageFrameModel::deleteDeviceByKey({0, nScreen}, strName);
         },
         false},
        {"delete, category 3",
         [&] {
             return CDeviceManageFrameModel::deleteDeviceByKey({3, nScreen}, strName);
         },
         false},
        {"modify, category 0",
         [&] {
             return CDeviceManageFrameModel::modifyDeviceByKey({0, nScreen}, pScreen->getDeviceParam());
         },
         false},
        {"modify, category 3",
         [&] {
             return CDeviceManageFrameModel::modifyDeviceByKey({3, nScreen}, pScreen->getDeviceParam());
         },
         false},
        {"read, absent id",
         [&] {
             return CDeviceManageFrameModel::getDeviceParamByKey(out, {1, 9999});
         },
         false},
        {"delete, absent id",
         [&] {
             return CDeviceManageFrameModel::deleteDeviceByKey({2, 9999}, strName);
         },
         false},
        {"modify, absent id",
         [&] {
             return CDeviceManageFrameModel::modifyDeviceByKey({1, 9999}, pScreen->getDeviceParam());
         },
         false},
        {"read, screen",
         [&] {
             return CDeviceManageFrameModel::getDeviceParamByKey(out, {1, nScreen}) && out.strName == "screen";
         },
         true},
        {"read, hologram",
         [&] {
             return CDeviceManageFrameModel::getDeviceParamByKey(out, {2, nHologram}) && out.strName == "holo";
         },
         true},
        {"add, category 3", [&] { return CDeviceManageFrameModel::addDeviceByParam(noRegistry); }, false},
        {"add, hologram",
         [&] {
             // Looks in both registries, so a device created in the wrong one would fail the case
             // as well.
             return CDeviceManageFrameModel::addDeviceByParam(added) && holograms()->findDeviceByDevIp("10.1.0.9") &&
                 !screens()->findDeviceByDevIp("10.1.0.9");
         },
         true},
        {"delete, hologram, gives its name",
         [&] {
             return CDeviceManageFrameModel::deleteDeviceByKey({2, nHologram}, strName) && strName == "holo";
         },
         true},
        {"delete, the same again",
         [&] {
             return CDeviceManageFrameModel::deleteDeviceByKey({2, nHologram}, strName);
         },
         false},
    };
    // Uses EXPECT, so a failing case is reported by its szWhat and the rest still run.
    for (const Case& c : cases)
        EXPECT_EQ(c.bResult, c.run()) << c.szWhat;
    // Asks the registry itself, so the deletion is proved by more than the returned true.
    EXPECT_FALSE(holograms()->findDeviceByID(nHologram));
}

// Changes one field per terminal and watches whether the terminal is still online after the record
// is stored.
TEST_F(DeviceManageModelTest, ModifyDropsTheUplinkSessionOnlyForANewDeviceIdOrKey)
{
    struct Case
    {
        const char* szWhat;
        std::function<void(DeviceParam&)> change;
        bool bDropped;
    };
    const Case cases[] = {
        {"name", [](DeviceParam& p) { p.strName = "renamed"; }, false},
        {"remark", [](DeviceParam& p) { p.strRemark = "a remark"; }, false},
        {"device ID", [](DeviceParam& p) { p.strDeviceId = "OTHER"; }, true},
        {"key", [](DeviceParam& p) { p.strKey = "new-code"; }, true},
    };
    int nDevice = 0;
    for (const Case& c : cases) {
        ++nDevice;
        auto pDevice = addScreen("terminal" + std::to_string(nDevice), "10.0.2." + std::to_string(nDevice), "code");
        ASSERT_TRUE(pDevice);
        pDevice->setLoginHandle(40 + nDevice);
        // A copy: the lambda edits one field of it, and the device keeps its old record until
        // modifyDeviceByKey compares the two.
        DeviceParam changed = pDevice->getDeviceParam();
        c.change(changed);
        ASSERT_TRUE(CDeviceManageFrameModel::modifyDeviceByKey({1, pDevice->getID()}, changed)) << c.szWhat;
        // A dropped session shows as offline, so the name and remark cases must still find the
        // terminal online.
        EXPECT_EQ(c.bDropped, !pDevice->isOnline()) << c.szWhat;
        // The whole new record has to be stored in both outcomes, with the session kept or
        // dropped.
        EXPECT_EQ(changed, pDevice->getDeviceParam()) << c.szWhat;
    }
}

TEST_F(DeviceManageModelTest, KeysAreReadFromTheRowsColumnZeroCell)
{
    auto pScreen = addScreen("screen", "10.0.0.1");
    auto pHologram = addHologram("holo", "10.1.0.1");
    QCoreApplication::processEvents();
    DeviceKey key;
    // Starts from the IP cell of row 1, the hologram row since screens come first; the key must
    // still come from that row's column 0.
    ASSERT_TRUE(CDeviceManageFrameModel::getDeviceKey(m_pModel->index(1, 7), key));
    EXPECT_EQ((DeviceKey{DeviceCategory::HologramDevice, pHologram->getID()}), key);
    ASSERT_TRUE(CDeviceManageFrameModel::getDeviceKey(m_pModel->index(0, 3), key));
    EXPECT_EQ((DeviceKey{DeviceCategory::ScreenDevice, pScreen->getID()}), key);
    EXPECT_FALSE(CDeviceManageFrameModel::getDeviceKey(QModelIndex(), key));
    DeviceParam out;
    EXPECT_FALSE(CDeviceManageFrameModel::getDeviceParamByIndex(out, QModelIndex()));
    ASSERT_TRUE(CDeviceManageFrameModel::getDeviceParamByIndex(out, m_pModel->index(1, 2)));
    EXPECT_EQ("holo", out.strName);
    // The model's constructor registered the name, so looking it up gives the same id as the type
    // itself.
    EXPECT_EQ(QMetaType::type("Fleetdeck::DeviceKey"), qMetaTypeId<DeviceKey>());
}

// applySelectionChecks ticks and unticks the rows of a selection of the
// paged view, and a listener of the check signal can mirror the ticks into
// the view's selection without a selection round coming back.
TEST_F(DeviceManageModelTest, CheckBoxesMirrorTheSelectionWithoutFeedingBack)
{
    // Gives rows 0 to 3 to screen terminals; the hologram added next becomes row 4.
    for (int i = 0; i < 4; ++i)
        addScreen("s" + std::to_string(i), "10.0.3." + std::to_string(i + 1));
    addHologram("h", "10.1.3.1");
    QCoreApplication::processEvents();

    Loomkit::CMutilColumnFilterProxyModel filter;
    // Without dynamic filtering, a tick that changes source data cannot make the proxy sort or
    // filter again in the middle of the test.
    filter.setDynamicSortFilter(false);
    filter.setSourceModel(m_pModel.get());
    Datacourt::CMultiPageTableView view;
    view.SetModel(&filter);
    QAbstractProxyModel* pPage = view.GetPageProxyModel();
    QItemSelectionModel* pSelection = view.GetTableView()->selectionModel();
    ASSERT_TRUE(pSelection);

    int nSelectionChanges = 0;
    int nCheckSignals = 0;
    // Two proxies lie between the view and the model. The selection is mapped from page to filter
    // and from filter to model, because applySelectionChecks skips indexes of other models.
    const auto toModel = [&](const QItemSelection& selection) {
        return filter.mapSelectionToSource(pPage->mapSelectionToSource(selection));
    };
    QMetaObject::Connection checkConnection;
    std::function<void(const QModelIndex&, bool)> onCheck;
    const auto connectChecks = [&] {
        // connect() copies the functor, so onCheck must be assigned before the first call. The
        // handle is stored anew each time, since the selection handler disconnects through it.
        checkConnection = QObject::connect(m_pModel.get(), &CDeviceManageFrameModel::signalIndexCheckBoxStateChanged,
                                           m_pModel.get(), onCheck);
    };
    onCheck = [&](const QModelIndex& index, bool bChecked) {
        ++nCheckSignals;
        // The way back from model to view, filter first and page second, the reverse of toModel.
        const QModelIndex row = pPage->mapFromSource(filter.mapFromSource(index));
        const QItemSelection whole(row.sibling(row.row(), 0), row.sibling(row.row(), 8));
        // Keeps selectionChanged silent while the row is mirrored; otherwise the handler below
        // would run again for a change that began at the check box.
        const QSignalBlocker blocker(pSelection);
        pSelection->select(whole, bChecked ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
    };
    QObject::connect(pSelection, &QItemSelectionModel::selectionChanged,
                     [&](const QItemSelection& selected, const QItemSelection& deselected) {
                         ++nSelectionChanges;
                         // The listener is taken off before the boxes are written and put back
                         // afterwards, so ticks that follow a selection do not return as check
                         // signals.
                         QObject::disconnect(checkConnection);
                         m_pModel->applySelectionChecks(toModel(selected), toModel(deselected));
                         connectChecks();
                     });
    connectChecks();

    const auto checked = [&](int nRow) { return m_pModel->index(nRow, 0).data(Qt::CheckStateRole).toInt(); };
    const auto selectRows = [&](int nFirst, int nLast, QItemSelectionModel::SelectionFlags eFlags) {
        pSelection->select(QItemSelection(pPage->index(nFirst, 0), pPage->index(nLast, 8)), eFlags);
    };

    // Selecting rows checks their boxes; the checks do not select anything again.
    selectRows(1, 3, QItemSelectionModel::ClearAndSelect);
    // One selection round for three rows, and no check signal because the listener was off while
    // the boxes were written.
    EXPECT_EQ(1, nSelectionChanges);
    EXPECT_EQ(0, nCheckSignals);
    for (int nRow = 0; nRow < 5; ++nRow)
        EXPECT_EQ(nRow >= 1 && nRow <= 3 ? Qt::Checked : Qt::Unchecked, checked(nRow)) << nRow;

    // The user unchecks row 2: the row is deselected without a new selection round.
    ASSERT_TRUE(m_pModel->setData(m_pModel->index(2, 0), Qt::Unchecked, Qt::CheckStateRole));
    // This write came with the listener connected, so it counts once, while the blocked selection
    // model leaves the number of rounds at 1.
    EXPECT_EQ(1, nCheckSignals);
    EXPECT_EQ(1, nSelectionChanges);
    EXPECT_FALSE(pSelection->isRowSelected(2, QModelIndex()));
    EXPECT_TRUE(pSelection->isRowSelected(1, QModelIndex()));

    // The user checks the hologram row: it is selected, the others stay.
    ASSERT_TRUE(m_pModel->setData(m_pModel->index(4, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(pSelection->isRowSelected(4, QModelIndex()));
    EXPECT_TRUE(pSelection->isRowSelected(3, QModelIndex()));

    // Clearing the selection unchecks every box.
    selectRows(0, 4, QItemSelectionModel::Deselect);
    for (int nRow = 0; nRow < 5; ++nRow)
        EXPECT_EQ(Qt::Unchecked, checked(nRow)) << nRow;
    // The two signals are the user's toggles of rows 2 and 4. Clearing rows 1, 3 and 4 through the
    // selection adds none.
    EXPECT_EQ(2, nCheckSignals);
}

// Applies search texts to the name column through the filter proxy and compares the names found,
// in row order.
TEST_F(DeviceManageModelTest, SearchIsLiteralAndIgnoresCase)
{
    // These addresses begin with 10.0.4, so the search for that text would find rows if the IP
    // column took part.
    for (const char* szName : {"abc", "ABC terminal", "a.c", "axc", "Lobby [2]", "hall"})
        addScreen(szName, std::string("10.0.4.") + std::to_string(m_pModel->rowCount() + 1));
    addHologram("xabcx", "10.1.4.1");
    QCoreApplication::processEvents();
    Loomkit::CMutilColumnFilterProxyModel filter;
    filter.setDynamicSortFilter(false);
    filter.setSourceModel(m_pModel.get());
    Tester filterTester(&filter, Tester::FailureReportingMode::Fatal);

    const auto search = [&](const QString& strText) {
        // FixedString takes the text literally: "a.c" must not find "axc", and "a*" finds nothing
        // because no name contains an asterisk.
        filter.SetCoustomFilter(QRegExp(strText, Qt::CaseInsensitive, QRegExp::FixedString));
        // An empty expression in the base proxy lets each row pass, so the result depends on the
        // custom filter.
        filter.setFilterRegExp(QRegExp());
        filter.setFilterKeyColumn(CDeviceManageFrameModel::ColumnName);
        QStringList names;
        for (int nRow = 0; nRow < filter.rowCount(); ++nRow)
            names << filter.index(nRow, CDeviceManageFrameModel::ColumnName).data().toString();
        return names;
    };
    struct Case
    {
        const char* szText;
        QStringList found;
    };
    // "ABC" shows both rules at once: it ignores case and matches inside a name, and the hologram
    // "xabcx" comes last because its registry follows the screens.
    const Case cases[] = {
        {"ABC", {"abc", "ABC terminal", "xabcx"}},
        {"a.c", {"a.c"}},
        {"[2]", {"Lobby [2]"}},
        {"a*", {}},
        {"10.0.4", {}}, // the address column is not searched
        {"", {"abc", "ABC terminal", "a.c", "axc", "Lobby [2]", "hall", "xabcx"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, search(QString::fromLatin1(c.szText))) << c.szText;
}
