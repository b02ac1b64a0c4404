// The configuration pages' terminal check list: which terminals it lists,
// the locked row of the terminal being configured and the header box,
// driven through a real list view.
#include "ui/RemoteConfig/CheckSelectDevicesModel.h"

#include "RemoteConfigFixture.h"

#include <Loomkit/CFilterTreeView.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>

using namespace Fleetdeck;

namespace {

// Joins the model to a shown tree view, so header clicks take the same path as an operator's. The
// model tester runs in Fatal mode: a breach of Qt's item model rules aborts the run instead of
// passing unnoticed.
class CheckSelectDevicesModelTest : public RemoteConfigFixture
{
protected:
    // Call it once the test's terminals are set up, because refreshDevices builds the rows from
    // those present at that moment. The current id is set first, so the refresh already knows
    // which row to lock.
    void bind(int idCurrent)
    {
        m_model.setCurrentDeviceId(idCurrent);
        m_model.refreshDevices();
        m_view.SetSourceModel(&m_model);
        QObject::connect(&m_view, &Loomkit::CTreeView::SignalHeaderCheckStateChanged, &m_model,
                         &CheckSelectDevicesModel::onHeaderCheckStateChanged);
        m_view.resize(420, 266);
        m_view.show();
        // In a helper this assertion ends only bind itself; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    }
    Qt::CheckState header() const { return m_model.GetHeaderCheckState(); }
    QModelIndex row(int nRow) const { return m_model.index(nRow, 0); }

    CheckSelectDevicesModel m_model;
    // Declared after m_model, which it needs when constructed; destruction in reverse order
    // removes the view and the tester before the model.
    QAbstractItemModelTester m_tester{&m_model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    Loomkit::CFilterTreeView m_view;
};

TEST_F(CheckSelectDevicesModelTest, TheTerminalAloneIsTickedLockedAndKeepsTheHeaderTicked)
{
    const int idA = online("Alpha", 11);
    offline("Gone", "127.0.0.99");
    bind(idA);

    ASSERT_EQ(m_model.rowCount(), 1);
    EXPECT_EQ(row(0).data().toString(), QStringLiteral("Alpha"));
    EXPECT_EQ(row(0).data(CheckSelectDevicesModel::kIdRole).toUInt(), unsigned(idA));
    EXPECT_EQ(row(0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Locked means without the enabled flag, while the row still shows its tick.
    EXPECT_FALSE(m_model.flags(row(0)) & Qt::ItemIsEnabled);
    EXPECT_EQ(m_model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("All Check"));
    EXPECT_EQ(header(), Qt::Checked);

    // The click asks for clearing, but the only row is locked and keeps its tick, so the header
    // computes to ticked again.
    clickHeaderBox(&m_view); // clears the header
    EXPECT_EQ(header(), Qt::Checked);
    EXPECT_EQ(m_model.checkedDeviceIds(), std::vector<int>{idA});
}

TEST_F(CheckSelectDevicesModelTest, ClearingTheHeaderKeepsOnlyTheCurrentTerminal)
{
    const int idA = online("Alpha", 11);
    const int idB = online("Beta", 12);
    const int idC = online("Gamma", 13);
    bind(idB);
    ASSERT_EQ(m_model.rowCount(), 3);
    // One of three rows is ticked, the current terminal's, hence the partial state.
    EXPECT_EQ(header(), Qt::PartiallyChecked);
    EXPECT_TRUE(m_model.flags(row(0)) & Qt::ItemIsEnabled);

    clickHeaderBox(&m_view); // partly ticked: ticks all
    EXPECT_EQ(m_model.checkedDeviceIds(), (std::vector<int>{idA, idB, idC}));
    clickHeaderBox(&m_view); // ticked: clears, but the current terminal
    EXPECT_EQ(m_model.checkedDeviceIds(), std::vector<int>{idB});
    EXPECT_EQ(header(), Qt::PartiallyChecked);
    EXPECT_FALSE(m_model.flags(row(1)) & Qt::ItemIsEnabled);

    // A row ticked by hand is cleared again by resetChecks.
    ASSERT_TRUE(m_model.setData(row(2), Qt::Checked, Qt::CheckStateRole));
    // resetChecks drops the tick on Gamma but not the one on Beta, the current terminal.
    m_model.resetChecks();
    EXPECT_EQ(m_model.checkedDeviceIds(), std::vector<int>{idB});
}

// With no rows the header state can't follow from ticks, so the test walks through it: unticked,
// ticked, partly ticked, ticked again. The fourth click clears once more, and the refresh then
// brings back the unticked state.
TEST_F(CheckSelectDevicesModelTest, ClearingTheHeaderOfAnEmptyListShowsItPartlyTicked)
{
    const int idGone = offline("Gone", "127.0.0.99");
    bind(idGone);
    ASSERT_EQ(m_model.rowCount(), 0);
    const auto shown = [this] { return m_model.headerData(0, Qt::Horizontal, Qt::CheckStateRole).toInt(); };
    EXPECT_EQ(shown(), Qt::Unchecked);
    clickHeaderBox(&m_view); // ticks
    EXPECT_EQ(shown(), Qt::Checked);
    clickHeaderBox(&m_view); // clears
    EXPECT_EQ(shown(), Qt::PartiallyChecked);
    clickHeaderBox(&m_view);
    EXPECT_EQ(shown(), Qt::Checked);
    clickHeaderBox(&m_view);
    m_model.refreshDevices();
    EXPECT_EQ(shown(), Qt::Unchecked);
    EXPECT_TRUE(m_model.checkedDeviceIds().empty());
}

TEST_F(CheckSelectDevicesModelTest, OnlyScreenTerminalsAreTargets)
{
    const int idScreen = online("Screen", 11);
    const auto pHologram = holograms()->createDevice("Hologram", param("Hologram", "127.0.0.50"));
    ASSERT_TRUE(pHologram);
    // A made-up login handle is enough to put the hologram online, so its absence from the list
    // comes from its category and not from being offline.
    pHologram->setLoginHandle(4242);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pHologram->isOnline(); }));
    bind(pHologram->getID()); // the hologram's id is no screen terminal's row

    ASSERT_EQ(m_model.rowCount(), 1) << "a hologram device takes no terminal configuration";
    EXPECT_EQ(row(0).data(CheckSelectDevicesModel::kCategoryRole).toInt(), Datacourt::DeviceCategory::ScreenDevice);
    clickHeaderBox(&m_view);
    const std::vector<DeviceKey> vecKeys = m_model.checkedDevices();
    ASSERT_EQ(vecKeys.size(), 1u);
    EXPECT_EQ(vecKeys[0].iCategory, Datacourt::DeviceCategory::ScreenDevice);
    EXPECT_EQ(vecKeys[0].iDeviceId, idScreen);
    // Takes the made-up handle back, so the device isn't left logged in when the test ends.
    pHologram->setLoginHandle(-1);
}

} // namespace
