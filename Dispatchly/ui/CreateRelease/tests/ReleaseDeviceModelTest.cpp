// The terminal list of the creation page over the terminal registry.
#include "ui/CreateRelease/CReleaseDeviceModel.h"
#include "ui/InsertText/tests/CaptionFixture.h"

#include <Loomkit/CItemDataRole.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace Dispatchly {

using ReleaseDeviceModelTest = CaptionFixture;

TEST_F(ReleaseDeviceModelTest, FollowsTheRegistryAndKeepsChecksInRowOrder)
{
    CReleaseDeviceModel model;
    // The tester rechecks the model's row counts, indexes and signals on each change and aborts on
    // a broken rule. It is attached before any terminal exists, so it watches the three insertions
    // and the removal below.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy events(&model, &CReleaseDeviceModel::signalDeviceManagerOutEvent);
    EXPECT_EQ(1, model.columnCount());
    EXPECT_EQ("All", model.headerData(0, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(Qt::Unchecked, model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt());
    EXPECT_TRUE(model.headerData(0, Qt::Horizontal, Loomkit::HeaderCheckableRole).toBool());

    // Ids are kept in creation order, which is also the row order expected: vecIds[0] is "hall" in
    // row 0, vecIds[2] is "lift" in row 2.
    std::vector<int> vecIds;
    for (const char* szName : {"hall", "gate", "lift"}) {
        const auto pDevice = screens()->createDevice(szName, param(szName, "192.0.2.10"));
        ASSERT_TRUE(pDevice);
        vecIds.push_back(pDevice->getID());
    }
    ASSERT_EQ(3, model.rowCount());
    EXPECT_TRUE(waitUntil([&] { return !events.isEmpty(); }));
    EXPECT_EQ("gate", model.index(1, 0).data().toString().toStdString());
    // The network-state word, which the page's online filter reads.
    EXPECT_EQ("offline", model.index(1, 0).data(Qt::DecorationRole).toString().toStdString());
    EXPECT_FALSE(model.index(1, 0).data(Loomkit::ItemPassThroughRole).toBool());
    EXPECT_TRUE(model.checkedDeviceIds().empty());

    // Ticked bottom row first, so a list kept in click order would give lift, hall and fail the
    // next check.
    for (const int nRow : {2, 0})
        ASSERT_TRUE(model.setData(model.index(nRow, 0), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ((std::vector<ovixhub::ID>{ovixhub::ID(vecIds[0]), ovixhub::ID(vecIds[2])}), model.checkedDeviceIds());
    // A deleted terminal leaves; the others keep their checks.
    ASSERT_TRUE(screens()->deleteDevice(vecIds[0]));
    // With "hall" gone, "lift" moves from row 2 to row 1. Its check has to move with it, so checks
    // cannot be tied to bare row numbers.
    ASSERT_EQ(2, model.rowCount());
    EXPECT_EQ((std::vector<ovixhub::ID>{ovixhub::ID(vecIds[2])}), model.checkedDeviceIds());
    model.clearChecks();
    EXPECT_TRUE(model.checkedDeviceIds().empty());
}

} // namespace Dispatchly
