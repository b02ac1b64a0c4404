/*
 * Exercises the device list from the bottom up: the source model, the filtering and sorting proxy
 * above it, and the table view on top. Tests put hologram devices into the fixture's registry,
 * build the model afterwards and read the result back as rows, ticks and header states. Ticks live
 * in the source model by device, while the proxy decides which rows count and in what order.
 * Filter settings on the proxy are followed by refilter() before the rows are checked.
 */
#include "ui/DeviceSelect/DeviceSelectTableView.h"
#include "model/ThreeDimDeviceModel.h"
#include "model/ThreeDimDeviceProxyModel.h"

#include <DeviceTestSupport.h>

#include <Datacourt/DeviceManageRole.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using namespace Tapsuite;

namespace {

// Reads the text as local time. Stored update times and range bounds both come through here, so
// they compare alike in any time zone. Text in another format gives an invalid QDateTime.
QDateTime at(const char* szTime)
{
    return QDateTime::fromString(QLatin1String(szTime), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

class DeviceList : public DeviceRegistryFixture
{
protected:
    // Hologram devices named as given, updated at the given times (null: never).
    std::vector<ID> addDevices(const std::vector<std::pair<std::string, const char*>>& devices)
    {
        std::vector<ID> ids;
        for (const auto& device : devices) {
            Datacourt::DeviceParam record = param(device.first, "10.0.0.1");
            record.strName = device.first;
            record.strOperator = "admin";
            if (device.second)
                record.llUpdateTime = at(device.second).toSecsSinceEpoch();
            auto pDevice = holograms()->createDevice(device.first, record);
            EXPECT_TRUE(pDevice);
            // A failed creation still takes a place, as 0, so ids[n] keeps matching the n-th
            // device given. The check is an EXPECT because ASSERT cannot be used in a function
            // that returns a value.
            ids.push_back(pDevice ? static_cast<ID>(pDevice->getID()) : 0);
        }
        return ids;
    }

    static QStringList names(const QAbstractItemModel& model)
    {
        // Reads the rows in the order the given model presents them, so a proxy yields its
        // filtered and sorted names and the source model yields all names in its own order.
        QStringList list;
        for (int nRow = 0; nRow < model.rowCount(); ++nRow)
            list << model.index(nRow, ThreeDimDeviceModel::ColumnName).data().toString();
        return list;
    }
};

TEST_F(DeviceList, ModelLaysTheRegistryOutInColumnsAndKeepsTicksByDevice)
{
    const std::vector<ID> ids = addDevices({{"Lobby", nullptr}, {"Hall", "2026-03-04 05:06:07"}, {"Shop", nullptr}});
    ThreeDimDeviceModel model;
    // The testers recheck the model contract whenever rows or data change, and Fatal aborts the
    // run at the first breach.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ThreeDimDeviceProxyModel proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester proxyTester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);

    ASSERT_EQ(3, model.rowCount());
    ASSERT_EQ(5, model.columnCount());
    const QStringList headers = {QString(), "Number", "Device Name", "Update Time", "Operator"};
    // Starts at 1 because column 0 carries a check state instead of a title; that state is checked
    // below.
    for (int nColumn = 1; nColumn < 5; ++nColumn) {
        EXPECT_EQ(headers[nColumn], model.headerData(nColumn, Qt::Horizontal).toString());
        EXPECT_EQ(132, model.headerData(nColumn, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
    }
    EXPECT_EQ(int(Qt::Unchecked), model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    EXPECT_EQ((QStringList{"Lobby", "Hall", "Shop"}), names(model));
    // A device never updated says so; the time role holds no time for it.
    EXPECT_EQ(QStringLiteral("never"), model.index(0, 3).data().toString());
    // The word for a missing time is display text only, so code that needs the time itself reads
    // this role and gets an empty value.
    EXPECT_EQ(QString(), model.index(0, 3).data(ThreeDimDeviceModel::UpdateTimeRole).toString());
    EXPECT_EQ(QStringLiteral("2026-03-04 05:06:07"), model.index(1, 3).data().toString());
    EXPECT_EQ(QStringLiteral("2026-03-04 05:06:07"),
              model.index(1, 3).data(ThreeDimDeviceModel::UpdateTimeRole).toString());
    EXPECT_EQ(QStringLiteral("admin"), model.index(1, 4).data().toString());
    EXPECT_EQ(ids[1], model.index(1, 1).data(Qt::UserRole).toUInt());

    QSignalSpy reported(&model, &ThreeDimDeviceModel::signalTicksChanged);
    // Row 2 is ticked before row 0, yet tickedIds() returns ids[0] first: the order follows the
    // rows, not the clicks.
    ASSERT_TRUE(model.setData(model.index(2, 0), int(Qt::Checked), Qt::CheckStateRole));
    ASSERT_TRUE(model.setData(model.index(0, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(2, reported.count());
    EXPECT_EQ((QVector<ID>{ids[0], ids[2]}), proxy.tickedIds());
    const int expectedChecks[] = {Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (int nRow = 0; nRow < 3; ++nRow)
        EXPECT_EQ(expectedChecks[nRow], model.index(nRow, 0).data(Qt::CheckStateRole).toInt()) << nRow;
    // Two of three devices are ticked, so the header is neither checked nor unchecked.
    EXPECT_EQ(int(Qt::PartiallyChecked), model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());

    // The ticks stay with the devices when the rows move.
    proxy.sort(ThreeDimDeviceModel::ColumnName);
    EXPECT_EQ((QStringList{"Hall", "Lobby", "Shop"}), names(proxy));
    EXPECT_EQ((QVector<ID>{ids[0], ids[2]}), proxy.tickedIds());
    // Hall moved from row 1 to row 0. Ticks kept by row number would show it ticked here, since
    // row 0 was ticked before the sort.
    EXPECT_EQ(int(Qt::Unchecked), proxy.index(0, 0).data(Qt::CheckStateRole).toInt());

    // Clearing two devices in one call adds a single report, taking the count from 2 to 3.
    model.setTicked({ids[0], ids[2]}, false);
    EXPECT_EQ(3, reported.count());
    EXPECT_TRUE(proxy.tickedIds().isEmpty());
    EXPECT_EQ(int(Qt::Unchecked), model.index(0, 0).data(Qt::CheckStateRole).toInt());
}

TEST_F(DeviceList, TimeFilterKeepsNeverUpdatedDevicesAndExcludesBothBounds)
{
    // The names tell where each time lies against the range from 1 January to 1 February 2026: on
    // a bound, within it, or one second outside.
    addDevices({{"never", nullptr},
                {"at begin", "2026-01-01 00:00:00"},
                {"inside", "2026-01-15 10:00:00"},
                {"at end", "2026-02-01 00:00:00"},
                {"before", "2025-12-31 23:59:59"},
                {"after", "2026-02-01 00:00:01"}});
    ThreeDimDeviceModel model;
    ThreeDimDeviceProxyModel proxy;
    proxy.setSourceModel(&model);
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::Fatal);
    proxy.setTimeRange(at("2026-01-01 00:00:00"), at("2026-02-01 00:00:00"));
    EXPECT_EQ(6, proxy.rowCount()); // stored only
    proxy.setTimeFilter(true, ThreeDimDeviceModel::ColumnUpdateTime);
    proxy.refilter();
    // The comparison is strict on both sides, so a time equal to a bound is dropped just like one
    // a second beyond it.
    EXPECT_EQ((QStringList{"never", "inside"}), names(proxy));

    // A range that holds no update still shows the devices never updated.
    proxy.setTimeRange(at("2030-01-01 00:00:00"), at("2030-01-02 00:00:00"));
    proxy.refilter();
    EXPECT_EQ((QStringList{"never"}), names(proxy));
    proxy.setTimeFilter(false, ThreeDimDeviceModel::ColumnUpdateTime);
    proxy.refilter();
    EXPECT_EQ(6, proxy.rowCount());

    // An open end follows the current time.
    proxy.setTimeRange(at("2025-06-01 00:00:00"), QDateTime());
    proxy.setTimeFilter(true, ThreeDimDeviceModel::ColumnUpdateTime);
    proxy.refilter();
    EXPECT_EQ((QStringList{"never", "at begin", "inside", "at end", "before", "after"}), names(proxy));
    proxy.setTimeRange(at("2025-06-01 00:00:00"), at("2026-01-20 00:00:00"));
    proxy.refilter();
    // The begin in June 2025 now takes in "before" (31 December), while the end on 20 January cuts
    // off "at end" and "after", both of 1 February.
    EXPECT_EQ((QStringList{"never", "at begin", "inside", "before"}), names(proxy));

    // Devices never updated can be left out.
    proxy.setNeverUpdatedIncluded(false);
    proxy.refilter();
    EXPECT_EQ((QStringList{"at begin", "inside", "before"}), names(proxy));
}

TEST_F(DeviceList, OpenEndedRangeKeepsADeviceUpdatedThisSecond)
{
    // The text drops the milliseconds, so the stored time is the start of the current second. An
    // excluded end cut to whole seconds would equal it and lose the device. The named string also
    // keeps the pointer from c_str() valid during the call below.
    const std::string strNow =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString();
    addDevices({{"just updated", strNow.c_str()}});
    ThreeDimDeviceModel model;
    ThreeDimDeviceProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setTimeRange(QDateTime::currentDateTime().addMonths(-3), QDateTime());
    proxy.setTimeFilter(true, ThreeDimDeviceModel::ColumnUpdateTime);
    proxy.refilter();
    EXPECT_EQ((QStringList{"just updated"}), names(proxy));
}

// The list as the device-select page wires it: view, filter, model.
class WiredList
{
public:
    WiredList()
    {
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        view.setSelectionMode(QAbstractItemView::NoSelection);
        // Clicks are aimed at header sections and cell rectangles, which need a laid-out, shown
        // view.
        view.resize(600, 400);
        view.show();
    }

    void clickHeaderBox()
    {
        // Aims 16 pixels into section 0 at half the header's height. The section's viewport
        // position takes horizontal scrolling into account.
        QHeaderView* pHeader = view.horizontalHeader();
        QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2));
    }

    void clickRow(int nRow, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Hits the middle of the name cell, not the check box, so these tests cover toggling by a
        // click on the row.
        QTest::mouseClick(view.viewport(), Qt::LeftButton, modifiers, view.visualRect(proxy.index(nRow, 2)).center());
    }

    // Members are destroyed in reverse order: the view goes before the proxy it shows, and the
    // proxy before its source model.
    ThreeDimDeviceModel model;
    ThreeDimDeviceProxyModel proxy;
    DeviceSelectTableView view;
};

TEST_F(DeviceList, HeaderBoxTicksEveryRowTheFilterLeavesAndClearingLeavesNoDevice)
{
    const std::vector<ID> ids = addDevices({{"Hall A", nullptr}, {"Lobby", nullptr}, {"Hall B", nullptr}});
    WiredList list;
    list.proxy.setFilterKeyColumn(ThreeDimDeviceModel::ColumnName);
    list.proxy.SetCoustomFilterText(QStringLiteral("hall"));
    list.proxy.refilter();
    ASSERT_EQ(2, list.proxy.rowCount());
    QSignalSpy reported(&list.model, &ThreeDimDeviceModel::signalTicksChanged);

    list.clickHeaderBox();
    // Both visible rows are ticked by one click and reported once, not once per device.
    ASSERT_EQ(1, reported.count());
    EXPECT_EQ((QVector<ID>{ids[0], ids[2]}), list.proxy.tickedIds());
    const int expectedChecks[] = {Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (int nRow = 0; nRow < 3; ++nRow)
        EXPECT_EQ(expectedChecks[nRow], list.model.index(nRow, 0).data(Qt::CheckStateRole).toInt()) << nRow;
    // The proxy's header judges the two rows it shows, both ticked. The model's header also counts
    // the hidden Lobby, so two of three is partial.
    EXPECT_EQ(int(Qt::Checked), list.proxy.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    EXPECT_EQ(int(Qt::PartiallyChecked), list.model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());

    list.clickHeaderBox();
    ASSERT_EQ(2, reported.count());
    EXPECT_TRUE(list.proxy.tickedIds().isEmpty());
    EXPECT_EQ(int(Qt::Unchecked), list.model.index(0, 0).data(Qt::CheckStateRole).toInt());
    EXPECT_EQ(int(Qt::Unchecked), list.proxy.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
}

TEST_F(DeviceList, ClicksToggleRowsAndShiftPressTicksFromTheNearestTickedRow)
{
    const std::vector<ID> ids =
        addDevices({{"d0", nullptr}, {"d1", nullptr}, {"d2", nullptr}, {"d3", nullptr}, {"d4", nullptr}});
    WiredList list;

    list.clickRow(1);
    EXPECT_EQ((QVector<ID>{ids[1]}), list.proxy.tickedIds());
    list.clickRow(1);
    EXPECT_TRUE(list.proxy.tickedIds().isEmpty());

    // No other row ticked: Shift ticks from row 0.
    list.clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ((QVector<ID>{ids[0], ids[1], ids[2], ids[3]}), list.proxy.tickedIds());

    // Without Shift nothing is extended.
    list.clickRow(0);
    list.clickRow(4);
    EXPECT_EQ((QVector<ID>{ids[1], ids[2], ids[3], ids[4]}), list.proxy.tickedIds());

    // From the nearest ticked row.
    list.clickRow(2);
    list.clickRow(3);
    list.clickRow(0);
    list.clickRow(3, Qt::ShiftModifier);
    EXPECT_EQ((QVector<ID>{ids[0], ids[1], ids[3], ids[4]}), list.proxy.tickedIds());
}

TEST_F(DeviceList, ColumnsKeepTheirSharesOfTheWidth)
{
    DeviceSelectTableView view;
    ThreeDimDeviceModel model;
    view.setModel(&model);
    const int shares[] = {5, 10, 30, 30, 25};
    for (int nColumn = 0; nColumn < 5; ++nColumn)
        view.SetColumnWidthPercent(nColumn, shares[nColumn]);
    view.SetColumnWidthPercent(4, 25); // replaces
    view.resize(999, 300);
    view.show();
    // The widths expected below are computed from 999 pixels, so a view of another size must stop
    // the test here.
    ASSERT_EQ(999, view.width());
    // Shares are rounded down: 5% of 999 is 49.95, giving 49, and 30% is 299.7, giving 299. The
    // columns add up to 995, never more than the view.
    const int expected[] = {49, 99, 299, 299, 249};
    for (int nColumn = 0; nColumn < 5; ++nColumn)
        EXPECT_EQ(expected[nColumn], view.columnWidth(nColumn)) << nColumn;
}

} // namespace
