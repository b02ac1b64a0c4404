/*
 * Checks that the Qt item models built on the device registries, and the alarm table model, show
 * what a page needs to read. The fixture supplies the registries through screens() and
 * holograms(); a test builds models on them, changes the registry and reads rows, roles and
 * signals back. New rows appear inside the call that creates the device, while the models' own
 * notices arrive only once QCoreApplication::processEvents() runs, so the order of change, event
 * processing and check matters. The alarm model takes its rows from a list passed to it and needs
 * no registry.
 */
#include "DeviceTestSupport.h"

#include <Datacourt/AlarmInfoManageModel.h>
#include <Datacourt/CModelNoAutoSet.h>
#include <Datacourt/DeviceManageRole.h>
#include <Datacourt/HologramDeviceManageModel.h>
#include <Datacourt/ScreenDeviceManageModel.h>

#include <QAbstractItemModelTester>
#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QFont>
#include <QPixmap>
#include <QSignalSpy>

#include <functional>

using namespace Datacourt;

namespace {

using DeviceModelTest = DeviceRegistryFixture;

// Changes a registry the way the uplink events and the pages do.
void churn(CBaseDeviceManager* pRegistry, const std::function<std::shared_ptr<CBaseDevice>(int)>& create)
{
    // The ids are kept in creation order so that the later steps can pick devices by position.
    // Even positions go online, which gives the models rows in both login states.
    std::vector<int> ids;
    for (int i = 0; i < 12; ++i) {
        auto pDevice = create(i);
        ASSERT_TRUE(pDevice);
        ids.push_back(pDevice->getID());
        if (i % 2 == 0)
            pDevice->setLoginHandle(i);
    }
    // Positions 0, 3, 6 and 9 get an alarm, so online and offline devices are both hit.
    for (size_t i = 0; i < ids.size(); i += 3) {
        DeviceAlarm alarm;
        alarm.bAlarm = true;
        pRegistry->updateDeviceAlarm(ids[i], alarm);
    }
    // Delivers the queued notices while all twelve devices still exist; the second call below
    // delivers those of the deletions.
    QCoreApplication::processEvents();
    // Takes positions 1, 5 and 9. With the first (0) and the last (11) below, five different
    // devices go and seven of the twelve stay, so no id is deleted twice.
    for (size_t i = 1; i < ids.size(); i += 4)
        ASSERT_TRUE(pRegistry->deleteDevice(ids[i]));
    ASSERT_TRUE(pRegistry->deleteDevice(ids.front()));
    ASSERT_TRUE(pRegistry->deleteDevice(ids.back()));
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(DeviceModelTest, BothModelsStayConsistentWhileTheRegistriesChange)
{
    // This device exists before its model does, so the model has to load it when it is built. With
    // the seven left by churn the screen model ends at eight rows.
    screens()->createDevice("before", param("B", "10.0.0.1"));
    ScreenDeviceManageModel screenModel(screens());
    HologramDeviceManageModel hologramModel(holograms());
    // The testers listen to the models' signals and must be attached before the changes. In Fatal
    // mode the first inconsistency ends the test program.
    QAbstractItemModelTester screenTester(&screenModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QAbstractItemModelTester hologramTester(&hologramModel, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Numbering is started once, at row 0. The check below that row n holds n + 1 after all
    // insertions and removals shows that the helper follows the model without another call.
    CModelNoAutoSet numbers(&screenModel, DeviceManageRole::RowNumber);
    numbers.UpdateNo(0);

    churn(screens(), [](int i) { return screens()->createDevice("s" + std::to_string(i), DeviceParam()); });
    churn(holograms(), [](int i) { return holograms()->createDevice("h" + std::to_string(i), DeviceParam()); });
    ASSERT_TRUE(screenModel.setData(screenModel.index(0, 0), Qt::Checked, Qt::CheckStateRole));

    // The registry's list is the reference: the model must have as many rows, in the same order.
    std::vector<std::shared_ptr<CBaseDevice>> devices;
    screens()->getAllDevices(devices, DeviceCategory::ScreenDevice);
    ASSERT_EQ(static_cast<int>(devices.size()), screenModel.rowCount());
    for (int nRow = 0; nRow < screenModel.rowCount(); ++nRow) {
        const QModelIndex cell = screenModel.index(nRow, 0);
        EXPECT_EQ(static_cast<unsigned>(devices[static_cast<size_t>(nRow)]->getID()),
                  cell.data(DeviceManageRole::DeviceId).toUInt());
        EXPECT_EQ(nRow + 1, cell.data(DeviceManageRole::RowNumber).toInt());
    }
    EXPECT_EQ(holograms()->deviceCount(DeviceCategory::HologramDevice), hologramModel.rowCount());
}

TEST_F(DeviceModelTest, EachRoleAnswersWhatThePagesRead)
{
    DeviceParam record = param("ACC", "10.0.0.7", "k");
    record.strSerialNo = "SN12";
    record.strOperator = "admin";
    // An update time of 0 is shown as the fixed text that the hologram check below expects.
    record.llUpdateTime = 0;
    auto pScreen = screens()->createDevice("Lobby", record);
    auto pHologram = holograms()->createDevice("Holo", record);
    ASSERT_TRUE(pScreen && pHologram);
    ScreenDeviceManageModel screenModel(screens());
    HologramDeviceManageModel hologramModel(holograms());
    // Plain indexes are valid only while no row comes or goes. From here on the test only modifies
    // the devices, so both can be kept and read again.
    const QModelIndex screen = screenModel.index(0, 0);
    const QModelIndex hologram = hologramModel.index(0, 0);

    // The role number is printed with a mismatch, because one source line serves every entry of a
    // table.
    auto expectRoles = [](const QModelIndex& cell, const std::vector<std::pair<int, QVariant>>& roles) {
        for (const auto& role : roles)
            EXPECT_EQ(role.second, cell.data(role.first)) << "role " << role.first;
    };
    // A device without login handle and without alarm: offline, gray, work state normal and no
    // pass-through.
    const std::vector<std::pair<int, QVariant>> offline = {
        {Qt::DisplayRole, QStringLiteral("Lobby")},
        {Qt::CheckStateRole, int(Qt::Unchecked)},
        {DeviceManageRole::DeviceId, static_cast<unsigned>(pScreen->getID())},
        {DeviceManageRole::Name, QStringLiteral("Lobby")},
        {DeviceManageRole::Ip, QStringLiteral("10.0.0.7")},
        {DeviceManageRole::SerialNo, QStringLiteral("SN12")},
        {DeviceManageRole::NetStateWord, QStringLiteral("offline")},
        {DeviceManageRole::NetStateText, QStringLiteral("Offline")},
        {DeviceManageRole::NetStateColor, QColor(0x99, 0x99, 0x99)},
        {DeviceManageRole::TypeText, QStringLiteral("Screen Terminal")},
        {DeviceManageRole::Category, int(DeviceCategory::ScreenDevice)},
        {DeviceManageRole::CheckText, QStringLiteral("")},
        {DeviceManageRole::WorkStateText, QStringLiteral("Normal")},
        {DeviceManageRole::PassThrough, false},
        {DeviceManageRole::ModifyTip, QStringLiteral("Modify")},
        {DeviceManageRole::DetailTip, QStringLiteral("Details")},
    };
    expectRoles(screen, offline);
    // Pixmaps have no comparison by value, so it is only checked that each role delivers one.
    for (int nRole : {int(DeviceManageRole::NetStateIcon), int(DeviceManageRole::ModifyPixmap),
                      int(DeviceManageRole::DetailPixmap)})
        EXPECT_FALSE(screen.data(nRole).value<QPixmap>().isNull()) << "role " << nRole;
    EXPECT_FALSE(screen.data(DeviceManageRole::WorkStateFont).value<QFont>().underline());

    // Handle 4 puts the device online and the alarm makes its work state abnormal. No events are
    // processed before the next read, so the roles must answer from the current state and not wait
    // for a notice.
    pScreen->setLoginHandle(4);
    DeviceAlarm alarm;
    alarm.bAlarm = true;
    screens()->updateDeviceAlarm(pScreen->getID(), alarm);
    expectRoles(screen,
                {
                    {DeviceManageRole::NetStateWord, QStringLiteral("online")},
                    {DeviceManageRole::NetStateText, QStringLiteral("Online")},
                    {DeviceManageRole::NetStateColor, QColor(0x3c, 0xc8, 0x78)},
                    {DeviceManageRole::WorkStateText, QStringLiteral("Abnormal")},
                    {DeviceManageRole::WorkStateColor, QColor(0xf0, 0x50, 0x50)},
                    {DeviceManageRole::PassThrough, true},
                });
    EXPECT_TRUE(screen.data(DeviceManageRole::WorkStateFont).value<QFont>().underline());

    expectRoles(hologram,
                {
                    {DeviceManageRole::TypeText, QStringLiteral("Hologram Device")},
                    {DeviceManageRole::Category, int(DeviceCategory::HologramDevice)},
                    {DeviceManageRole::Operator, QStringLiteral("admin")},
                    {DeviceManageRole::UpdateTime, QStringLiteral("2001-01-01 12:00:00")},
                    {DeviceManageRole::Name, QStringLiteral("Holo")},
                });
    DeviceParam updated = pHologram->getDeviceParam();
    // Built from local time, so the expected text does not depend on the time zone of the machine.
    updated.llUpdateTime = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)).toSecsSinceEpoch();
    ASSERT_TRUE(holograms()->modifyDevice(pHologram->getID(), updated, true));
    EXPECT_EQ(QStringLiteral("2026-03-04 05:06:07"), hologram.data(DeviceManageRole::UpdateTime).toString());

    // Only the check state and the running number can be written.
    EXPECT_TRUE(screenModel.setData(screen, 7, DeviceManageRole::RowNumber));
    // The model stores the number as given: row 0 answers 7, not a value derived from its
    // position. No numbering helper is attached here that could replace it.
    EXPECT_EQ(7, screen.data(DeviceManageRole::RowNumber).toInt());
    EXPECT_FALSE(screenModel.setData(screen, QStringLiteral("x"), DeviceManageRole::Name));
}

TEST_F(DeviceModelTest, ABurstOfCreationsInsertsRowsAndCoalescesItsListNotices)
{
    // The hologram model stands by to show that changes of the screen registry do not reach it.
    ScreenDeviceManageModel model(screens());
    HologramDeviceManageModel hologramModel(holograms());
    // Together the three counters tell how rows arrive. A reset or layout change would also bring
    // the new rows, but would make a view rebuild its state.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    int nLayoutChanges = 0;
    QObject::connect(&model, &QAbstractItemModel::layoutChanged, [&nLayoutChanges] { ++nLayoutChanges; });
    QSignalSpy notices(&model, &CBaseDeviceManageModel::signalDeviceManagerOutEvent);
    QSignalSpy hologramNotices(&hologramModel, &HologramDeviceManageModel::signaleDeviceManagerEvent);
    constexpr int kTerminals = 2000;
    for (int i = 0; i < kTerminals; ++i) {
        const std::string strAccount = "T" + std::to_string(i);
        ASSERT_TRUE(screens()->createDevice(strAccount, param(strAccount, "10.2.0.1")));
    }
    // Each creation has already inserted its row here, before any event was processed; only the
    // notices wait.
    EXPECT_EQ(kTerminals, inserted.count());
    EXPECT_EQ(0, notices.count()); // at the end of the turn
    QCoreApplication::processEvents();
    EXPECT_EQ(kTerminals, model.rowCount());
    EXPECT_EQ(kTerminals, inserted.count());
    EXPECT_EQ(0, reset.count());
    EXPECT_EQ(0, nLayoutChanges);
    // 2000 creations in one turn are reported by a single notice.
    ASSERT_EQ(1, notices.count());
    EXPECT_EQ(DeviceManagerEvent::DeviceAdded, notices[0][0].value<DeviceManagerEvent>().getEventKind());

    // Each terminal then comes online: one change notice per terminal, no list notice.
    notices.clear();
    std::vector<std::shared_ptr<CBaseDevice>> devices;
    screens()->getAllDevices(devices, DeviceCategory::ScreenDevice);
    for (size_t i = 0; i < devices.size(); ++i) {
        // Handle 0 already counts as online. The second handle starts at 100000 and so cannot
        // equal one given to another device; 4000 calls must still give only 2000 notices.
        devices[i]->setLoginHandle(static_cast<long>(i));
        devices[i]->setLoginHandle(static_cast<long>(i) + 100000); // same terminal again: one notice
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(kTerminals, notices.count());
    for (const auto& args : notices)
        EXPECT_EQ(DeviceManagerEvent::DeviceChanged, args[0].value<DeviceManagerEvent>().getEventKind());
    // Nothing that happened to the screens was reported here; the first hologram creation then
    // gives exactly one notice.
    EXPECT_EQ(0, hologramNotices.count());
    holograms()->createDevice("holo", DeviceParam());
    QCoreApplication::processEvents();
    EXPECT_EQ(1, hologramNotices.count());
}

// The alarm table: two columns, replaced whole by each list.
TEST(AlarmInfoManageModelTest, AListReplacesTheRows)
{
    Datacourt::AlarmInfoManageModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 2);
    // An entry is name first, state second, while the columns are the other way round: "armed" is
    // read from column 0 and the name from column 1. The bytes C3 BC are UTF-8 for U+00FC, so the
    // second name also checks the decoding.
    model.updateList({{"Door", "armed"}, {"T\xc3\xbcr", "offen"}});
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("T\u00fcr"));
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("armed"));
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Alarm State"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Alarm Name"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
    // An empty list clears the table and counts as a replacement too, hence two resets in all.
    model.updateList({});
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(reset.count(), 2);
}
