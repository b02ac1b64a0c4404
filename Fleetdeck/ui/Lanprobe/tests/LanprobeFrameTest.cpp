// The discovery panel fed by the fake library: listing, filtering, the
// counter, the maps, the refresh, expand and collapse, the button rules and
// the activation, network-parameter and reset actions.
#include "FakeFedPanelFixture.h"

#include "ui/Lanprobe/CLanprobeEvent.h"

#include <WaitUntil.h>

#include <Loomkit/CTableView.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QThread>

#include <cstring>
#include <functional>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

constexpr uint32_t kFound = LANPROBE_EVENT_FOUND;
constexpr uint32_t kChanged = LANPROBE_EVENT_CHANGED;
constexpr uint32_t kGone = LANPROBE_EVENT_GONE;
constexpr uint32_t kAnnounced = LANPROBE_EVENT_ANNOUNCED;

class LanprobeFrameTest : public FakeFedPanelFixture
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        createPanel();
    }
    static LANPROBE_DEVICE_INFO found(const std::string& strSerial, const std::string& strIp, uint32_t nType = 0x9820,
                                      bool bInactive = false)
    {
        return CFakeLanprobe::info(kFound, strSerial, strIp, nType, bInactive);
    }
    QString counter() const { return m_pPanel->findChild<QLabel*>(QStringLiteral("m_OnlineDeviceLabel"))->text(); }
    Loomkit::CTableView* view() const
    {
        return m_pPanel->findChild<Loomkit::CTableView*>(QStringLiteral("m_DeviceTableView"));
    }
    // The serials as the table shows them, top to bottom.
    QStringList shownSerials() const
    {
        QStringList serials;
        for (int nRow = 0; nRow < view()->model()->rowCount(); ++nRow)
            serials << view()->model()->index(nRow, LanprobeFrame::ColumnSerial).data().toString();
        return serials;
    }
    QStringList selectedSerials() const
    {
        QStringList serials;
        for (const QModelIndex& index : view()->selectionModel()->selectedRows(LanprobeFrame::ColumnSerial))
            serials << index.data().toString();
        serials.sort();
        return serials;
    }
    QString currentSerial() const
    {
        const QModelIndex current = view()->currentIndex();
        return current.sibling(current.row(), LanprobeFrame::ColumnSerial).data().toString();
    }
};

TEST_F(LanprobeFrameTest, AddsOnceAndUpdatesByKind)
{
    struct Case
    {
        const char* szWhat;
        LANPROBE_DEVICE_INFO record;
        const char* szIp; // of SN1 afterwards
        int nRows;
    };
    auto secondAdd = found("SN1", "10.0.0.9");
    auto update = CFakeLanprobe::info(kChanged, "SN1", "10.0.0.7");
    const Case cases[] = {
        {"kind 1 adds", found("SN1", "10.0.0.1"), "10.0.0.1", 1},
        {"kind 4 adds like kind 1", CFakeLanprobe::info(kAnnounced, "SN2", "10.0.0.2"), "10.0.0.1", 2},
        {"a second add of a serial changes nothing", secondAdd, "10.0.0.1", 2},
        {"an update changes the row", update, "10.0.0.7", 2},
        {"an update of an unknown serial adds nothing", CFakeLanprobe::info(kChanged, "SN9", "10.0.0.9"), "10.0.0.7",
         2},
        {"an unknown kind is ignored", CFakeLanprobe::info(5, "SN3", "10.0.0.3"), "10.0.0.7", 2},
    };
    for (const Case& c : cases) {
        feed({c.record});
        EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnIp), QLatin1String(c.szIp)) << c.szWhat;
        EXPECT_EQ(m_pPanel->deviceModel()->rowCount(), c.nRows) << c.szWhat;
        EXPECT_EQ(m_pPanel->devices().size(), c.nRows) << c.szWhat;
    }
    EXPECT_EQ(cell("SN2", LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(QString::fromLatin1(m_pPanel->devices()[0]->ipv4Address), QStringLiteral("10.0.0.7"));
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnDescription), QStringLiteral("DS-SIM"));
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnMac), QStringLiteral("02-4C-SN1"));
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnSerial), QStringLiteral("SN1"));
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnVersion), QStringLiteral("V1.0.0 build 260101"));
    EXPECT_EQ(role("SN1", LanprobeFrame::RoleMac).toString(), QStringLiteral("02-4C-SN1"));
    EXPECT_EQ(role("SN1", LanprobeFrame::RoleSortKey).toString(), QStringLiteral("010.000.000.007"));
    for (int nColumn = 0; nColumn < LanprobeFrame::ColumnCount; ++nColumn)
        EXPECT_FALSE(m_pPanel->deviceModel()->item(0, nColumn)->isEditable()) << nColumn;
}

TEST_F(LanprobeFrameTest, RecordsWithEveryTextOverlongAreDropped)
{
    auto overlong = found("SN1", "10.0.0.1");
    for (size_t nOffset : {12, 60, 80, 96, 128, 176, 224})
        std::memset(reinterpret_cast<char*>(&overlong) + nOffset, 'x', 64);
    // A record with a valid kind and type always has zero bytes within the
    // 64 after the texts at 60 and 224; one text short enough is what counts.
    auto oneShort = overlong;
    oneShort.dwDeviceType = 0x9820;
    oneShort.dwEventKind = kFound;
    std::memset(reinterpret_cast<char*>(&oneShort) + 128, 0, 48);
    feed({overlong});
    EXPECT_EQ(m_pPanel->deviceModel()->rowCount(), 0);
    feed({oneShort});
    ASSERT_EQ(m_pPanel->deviceModel()->rowCount(), 1);
    // Texts are cut at their fields' widths.
    EXPECT_EQ(m_pPanel->devices()[0]->serialNo[47], 'x');
    EXPECT_EQ(QByteArray(m_pPanel->devices()[0]->ipv4Address), QByteArray(16, 'x'));
    // The address column shows where the record came from; the text it named is told beside it.
    EXPECT_EQ(cell(QString(48, QLatin1Char('x')), LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(role(QString(48, QLatin1Char('x')), LanprobeFrame::RoleNamedAddress).toString(),
              QString(16, QLatin1Char('x')));
}

TEST_F(LanprobeFrameTest, TypesOutsideTheListAreNeverListedAndSomeAreOnlyShown)
{
    struct Case
    {
        uint32_t nType;
        bool bListed;
        bool bActions;
    };
    const Case cases[] = {
        {0xA00001, false, false}, {0x1234, false, false}, {0xA10000, false, false}, {0x9FFFFF, false, false},
        {0xA00000, true, false},  {0x2702A, true, false}, {0x60090, true, false},   {0x9820, true, true},
        {0xA00002, true, true},   {0xA0FFFF, true, true},
    };
    for (const Case& c : cases) {
        const QString strSerial = QStringLiteral("T%1").arg(c.nType, 0, 16);
        feed({found(strSerial.toStdString(), "10.0.0.1", c.nType)});
        // An update of a type that is not listed is dropped as well.
        feed({CFakeLanprobe::info(kChanged, strSerial.toStdString(), "10.0.0.1", c.nType)});
        EXPECT_EQ(row(strSerial) >= 0, c.bListed) << std::hex << c.nType;
        if (!c.bListed)
            continue;
        clickRow(strSerial);
        EXPECT_EQ(!enabledButtons().isEmpty(), c.bActions) << std::hex << c.nType;
    }
}

// A record the library built from its known-terminals file alone has no
// type: listed only for a serial the library knows (this client activated
// or changed it), marked, with its actions; the terminal's own record found
// later replaces it whole. A record without a type of any other serial is
// dropped, whatever else the library says of it.
TEST_F(LanprobeFrameTest, ARecordWithoutATypeIsListedOnlyForAKnownTerminal)
{
    m_fake.m_mapChecks["KNOWN1"].dwReasons = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS;
    m_fake.m_mapChecks["CLAIMED1"].dwReasons = LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_SEVERAL;
    std::vector<LANPROBE_DEVICE_INFO> untyped;
    for (const char* szSerial : {"STRANGER1", "CLAIMED1"})
        for (uint32_t nKind : {kFound, kAnnounced, kChanged})
            untyped.push_back(CFakeLanprobe::info(nKind, szSerial, "10.0.0.70", 0));
    auto fileOnly = CFakeLanprobe::info(kFound, "KNOWN1", "10.0.0.1", 0, false, "02-4C-00-00-00-01");
    fileOnly.byMoved = 1;
    untyped.push_back(fileOnly);
    feed(untyped);
    EXPECT_EQ(shownSerials(), QStringList{QStringLiteral("KNOWN1")});
    EXPECT_EQ(cell("KNOWN1", LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(cell("KNOWN1", LanprobeFrame::ColumnMac), QStringLiteral("02-4C-00-00-00-01"));
    EXPECT_TRUE(role("KNOWN1", LanprobeFrame::RoleMoved).toBool());
    clickRow(QStringLiteral("KNOWN1"));
    EXPECT_EQ(enabledButtons(), (QStringList{"m_cmsRegBtn", "m_modifyParaBtn", "m_resetKeyBtn", "m_getRegistState"}));

    feed({CFakeLanprobe::info(kFound, "KNOWN1", "10.0.0.9", 0x9820, false, "02-4C-00-00-00-09")});
    EXPECT_EQ(cell("KNOWN1", LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(cell("KNOWN1", LanprobeFrame::ColumnMac), QStringLiteral("02-4C-00-00-00-09"));
    ASSERT_EQ(m_pPanel->devices().size(), 1);
    EXPECT_EQ(m_pPanel->devices()[0]->deviceType, 0x9820u);
}

TEST_F(LanprobeFrameTest, ActiveStateAndRegistrationTexts)
{
    m_pPanel->setRegisterState(QStringLiteral("SN2"), QStringLiteral("registered"));
    feed({found("SN1", "10.0.0.1"), found("SN2", "10.0.0.2", 0x9820, true)});
    const auto foreground = [this](const char* szSerial) {
        return m_pPanel->deviceModel()
            ->item(row(QLatin1String(szSerial)), LanprobeFrame::ColumnActive)
            ->data(Qt::ForegroundRole)
            .value<QColor>();
    };
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnActive), QStringLiteral("Active"));
    EXPECT_EQ(foreground("SN1"), QColor(255, 255, 255));
    EXPECT_TRUE(role("SN1", LanprobeFrame::RoleActive).toBool());
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnRegisterState), QStringLiteral("Unknown"));
    EXPECT_EQ(role("SN1", LanprobeFrame::RoleRegisterState).toString(), QString());

    EXPECT_EQ(cell("SN2", LanprobeFrame::ColumnActive), QStringLiteral("Inactive"));
    EXPECT_EQ(foreground("SN2"), QColor(255, 0, 0));
    EXPECT_FALSE(role("SN2", LanprobeFrame::RoleActive).toBool());
    EXPECT_EQ(cell("SN2", LanprobeFrame::ColumnRegisterState), QStringLiteral("unregistered"));
    EXPECT_EQ(role("SN2", LanprobeFrame::RoleRegisterState).toString(), QStringLiteral("unregistered"));
    EXPECT_EQ(m_pPanel->registerState(QStringLiteral("SN2")), QStringLiteral("unregistered"));
}

TEST_F(LanprobeFrameTest, TheCounterFollowsEveryRow)
{
    LanprobeFrame fresh;
    EXPECT_EQ(fresh.findChild<QLabel*>(QStringLiteral("m_OnlineDeviceLabel"))->text(),
              QStringLiteral("Online device (0)"));
    EXPECT_EQ(counter(), QStringLiteral("Online device (0)"));
    feed({found("SN1", "10.0.0.1"), found("SN2", "10.0.0.2"), found("SN3", "10.0.0.3")});
    EXPECT_EQ(counter(), QStringLiteral("Online device (3)"));
    feed({CFakeLanprobe::info(kGone, "SN2", "")});
    EXPECT_EQ(counter(), QStringLiteral("Online device (2)"));
    feed({CFakeLanprobe::info(kGone, "SN7", "")});
    EXPECT_EQ(counter(), QStringLiteral("Online device (2)"));
}

TEST_F(LanprobeFrameTest, RemovalErasesTheMapsAndAnotherMacReplacesRowAndRecord)
{
    m_pPanel->setRegisterState(QStringLiteral("SN1"), QStringLiteral("registered"));
    m_pPanel->setRegisterState(QStringLiteral("SN2"), QStringLiteral("registered"));
    feed({found("SN1", "10.0.0.1"), found("SN2", "10.0.0.2")});
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnRegisterState), QStringLiteral("registered"));

    feed({CFakeLanprobe::info(kGone, "SN1", "")});
    EXPECT_EQ(row(QStringLiteral("SN1")), -1);
    EXPECT_EQ(m_pPanel->devices().size(), 1);
    EXPECT_EQ(m_pPanel->registerState(QStringLiteral("SN1")), QString());
    feed({found("SN1", "10.0.0.1")});
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnRegisterState), QStringLiteral("Unknown"));

    feed({CFakeLanprobe::info(kChanged, "SN2", "10.0.0.22", 0x9820, false, "02-4C-OTHER")});
    EXPECT_EQ(cell("SN2", LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.22"));
    EXPECT_EQ(cell("SN2", LanprobeFrame::ColumnMac), QStringLiteral("02-4C-OTHER"));
    // The record an action uses is the one the row shows.
    EXPECT_EQ(QString::fromLatin1(m_pPanel->devices()[0]->ipv4Address), QStringLiteral("10.0.0.22"));
    EXPECT_EQ(QString::fromLatin1(m_pPanel->devices()[0]->macAddress), QStringLiteral("02-4C-OTHER"));
}

TEST_F(LanprobeFrameTest, ButtonRulesFollowTheSelection)
{
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2"), found("I1", "10.0.0.3", 0x9820, true),
          found("I2", "10.0.0.4", 0xA00002, true), found("Z", "10.0.0.5", 0xA00000)});
    const QStringList all = {"m_cmsRegBtn", "m_modifyParaBtn", "m_resetKeyBtn", "m_getRegistState"};
    struct Case
    {
        QStringList selection;
        QStringList enabled;
    };
    const Case cases[] = {
        {{"I1"}, {"m_activeBtn"}}, {{"I1", "I2"}, {"m_activeBtn"}}, {{"A1"}, all},     {{"A1", "A2"}, all},
        {{"A1", "I1"}, {}},        {{"I1", "A2", "I2"}, {}},        {{"A1", "Z"}, {}},
    };
    for (const Case& c : cases) {
        select(c.selection);
        EXPECT_EQ(enabledButtons(), c.enabled) << c.selection.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(m_pPanel->isRefreshing());
    }
    auto* pView = m_pPanel->findChild<Loomkit::CTableView*>(QStringLiteral("m_DeviceTableView"));
    pView->clearSelection();
    EXPECT_EQ(enabledButtons(), QStringList());
    EXPECT_TRUE(m_pPanel->isRefreshing());
}

// A refresh is a new inquiry: the rows stay, answers to it change only what
// changed, and a row leaves when the library reports its terminal gone.
TEST_F(LanprobeFrameTest, SelectingStopsTheRefreshAndTheRefreshButtonStillAsks)
{
    EXPECT_TRUE(m_pPanel->isStarted());
    EXPECT_TRUE(m_pPanel->isRefreshing());
    feed({found("SN1", "10.0.0.1"), found("SN2", "10.0.0.2")});
    clickRow(QStringLiteral("SN1"));
    EXPECT_FALSE(m_pPanel->isRefreshing());
    EXPECT_EQ(button("m_freshBtn")->toolTip(), QStringLiteral("Refresh"));
    QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
    EXPECT_EQ(m_fake.m_nInquiries, 1);
    EXPECT_EQ(m_pPanel->deviceModel()->rowCount(), 2);
    EXPECT_EQ(m_pPanel->devices().size(), 2);
    EXPECT_EQ(selectedSerials(), QStringList{QStringLiteral("SN1")});
    feed({found("SN2", "10.0.0.2"), found("SN3", "10.0.0.3")});
    EXPECT_EQ(shownSerials(), (QStringList{"SN1", "SN2", "SN3"}));
    feed({CFakeLanprobe::info(kGone, "SN2", "")});
    EXPECT_EQ(shownSerials(), (QStringList{"SN1", "SN3"}));
    EXPECT_EQ(counter(), QStringLiteral("Online device (2)"));
}

TEST_F(LanprobeFrameTest, TheListKeepsItsOrderAndTheSelectionAcrossRefreshes)
{
    // New terminals often share their factory address: their serials order them.
    const std::vector<LANPROBE_DEVICE_INFO> first = {found("SN3", "10.0.0.3"), found("SN1", "10.0.0.10"),
                                                     found("SNB", "192.0.0.64"), found("SNA", "192.0.0.64"),
                                                     found("SN2", "10.0.0.9")};
    const QStringList order = {"SN3", "SN2", "SN1", "SNA", "SNB"};
    feed(first);
    EXPECT_EQ(shownSerials(), order);
    select({"SN2", "SNA"});
    ASSERT_EQ(currentSerial(), QStringLiteral("SNA"));

    // The refresh button asks again; the answers come back in another order.
    QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
    EXPECT_EQ(shownSerials(), order);
    feed({found("SNB", "192.0.0.64")});
    EXPECT_EQ(selectedSerials(), (QStringList{"SN2", "SNA"}));
    feed({found("SNA", "192.0.0.64")});
    feed({found("SN1", "10.0.0.10"), found("SN2", "10.0.0.9"), found("SN3", "10.0.0.3")});
    EXPECT_EQ(shownSerials(), order);
    EXPECT_EQ(selectedSerials(), (QStringList{"SN2", "SNA"}));
    EXPECT_EQ(currentSerial(), QStringLiteral("SNA"));
    EXPECT_FALSE(m_pPanel->isRefreshing());
    EXPECT_EQ(enabledButtons(), (QStringList{"m_cmsRegBtn", "m_modifyParaBtn", "m_resetKeyBtn", "m_getRegistState"}));

    // Terminals coming and going meanwhile leave the selection where it is.
    feed({found("SN0", "10.0.0.1"), CFakeLanprobe::info(kGone, "SN3", ""),
          CFakeLanprobe::info(kChanged, "SNA", "192.0.0.64", 0x9820, false)});
    EXPECT_EQ(shownSerials(), (QStringList{"SN0", "SN2", "SN1", "SNA", "SNB"}));
    EXPECT_EQ(selectedSerials(), (QStringList{"SN2", "SNA"}));
    EXPECT_EQ(currentSerial(), QStringLiteral("SNA"));

    // The operator's own choice during a refresh stays: SN2 does not come back selected.
    QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
    feed({found("SN1", "10.0.0.10")});
    clickRow(QStringLiteral("SN1"));
    feed({found("SN2", "10.0.0.9"), found("SNA", "192.0.0.64")});
    EXPECT_EQ(selectedSerials(), QStringList{QStringLiteral("SN1")});
}

// The list shows a few rows; at a refresh the terminals answer again, in
// any order. The list stays where the operator scrolled it, to the pixel,
// also at its end where the top row is only half shown: a click after the
// refresh lands on the terminal that was under the pointer before it.
TEST_F(LanprobeFrameTest, ARefreshKeepsTheScrolledListWhereItWas)
{
    std::vector<LANPROBE_DEVICE_INFO> records;
    for (int n = 1; n <= 14; ++n)
        records.push_back(found("SN" + std::to_string(n), "127.0.1." + std::to_string(n)));
    feed(records);
    QScrollBar* pBar = view()->verticalScrollBar();
    // The view sets the bar's range first and shows it at its place beside
    // the rows in a later layout pass; the clicks below go where it is then.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return pBar->maximum() > 0 && pBar->isVisible(); }))
        << "the list is longer than the panel shows";
    const QPoint pointer(view()->viewport()->width() / 2, view()->viewport()->height() / 2);
    const auto serialAt = [&](const QPoint& point) {
        const QModelIndex index = view()->indexAt(point);
        return index.sibling(index.row(), LanprobeFrame::ColumnSerial).data().toString();
    };
    const auto rowRect = [&](const QString& strSerial) {
        const int nShown = shownSerials().indexOf(strSerial);
        return view()->visualRect(view()->model()->index(nShown, LanprobeFrame::ColumnSerial));
    };
    const QPoint below(pBar->width() / 2, pBar->height() - pBar->width() - 2);
    const QPoint above(pBar->width() / 2, pBar->width() + 2);
    // Clicks at the point until the bar's value is where it should be; each
    // one moves it a page, so a bar that does not move fails the test.
    const auto clickUntil = [&](const QPoint& at, const std::function<bool()>& reached) {
        for (int nClicks = 0; !reached(); ++nClicks) {
            ASSERT_LE(nClicks, pBar->maximum()) << "the bar stays at " << pBar->value();
            QTest::mouseClick(pBar, Qt::LeftButton, Qt::NoModifier, at);
        }
    };
    const struct
    {
        const char* szWhere;
        bool bToTheEnd;
    } cases[] = {{"in the middle", false}, {"at the end", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szWhere);
        view()->selectionModel()->clearSelection();
        // Down with the scroll bar, as the operator does.
        ASSERT_NO_FATAL_FAILURE(clickUntil(above, [&] { return pBar->value() == 0; }));
        ASSERT_NO_FATAL_FAILURE(
            clickUntil(below, [&] { return pBar->value() >= (c.bToTheEnd ? pBar->maximum() : pBar->maximum() / 2); }));
        QApplication::processEvents();
        const int nScroll = pBar->value();
        const QString strTop = serialAt(QPoint(pointer.x(), 0));
        const QRect topRect = rowRect(strTop);
        if (c.bToTheEnd) {
            ASSERT_LT(topRect.top(), 0) << "the top row is half shown at the end of the list";
        }
        const QString strAimed = serialAt(pointer);
        ASSERT_FALSE(strAimed.isEmpty());
        const QRect aimedRect = rowRect(strAimed);

        QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
        // The later addresses answer first, then the rest one by one, last first.
        feed(std::vector<LANPROBE_DEVICE_INFO>(records.begin() + 7, records.end()));
        for (auto it = records.rbegin() + 7; it != records.rend(); ++it)
            feed({*it});
        QApplication::processEvents();
        EXPECT_EQ(pBar->value(), nScroll);
        EXPECT_EQ(rowRect(strTop), topRect);
        EXPECT_EQ(rowRect(strAimed), aimedRect);
        EXPECT_EQ(serialAt(pointer), strAimed);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, Qt::NoModifier, pointer);
        EXPECT_EQ(selectedSerials(), QStringList{strAimed});
    }

    // The operator's own scrolling stays: a terminal answering late does not pull the list back.
    view()->selectionModel()->clearSelection();
    QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
    feed(std::vector<LANPROBE_DEVICE_INFO>(records.begin() + 1, records.end()));
    ASSERT_NO_FATAL_FAILURE(clickUntil(above, [&] { return pBar->value() == 0; }));
    feed({records.front()});
    EXPECT_EQ(pBar->value(), 0);
}

TEST_F(LanprobeFrameTest, TheButtonsFollowAStateChangeOfASelectedRow)
{
    feed({found("I1", "10.0.0.1", 0x9820, true), found("A1", "10.0.0.2")});
    select({"I1"});
    EXPECT_EQ(enabledButtons(), QStringList{QStringLiteral("m_activeBtn")});
    feed({CFakeLanprobe::info(kChanged, "I1", "10.0.0.1", 0x9820, false)});
    EXPECT_EQ(enabledButtons(), (QStringList{"m_cmsRegBtn", "m_modifyParaBtn", "m_resetKeyBtn", "m_getRegistState"}));
    // A selected row that leaves takes its rule with it.
    select({"I1", "A1"});
    feed({CFakeLanprobe::info(kChanged, "A1", "10.0.0.2", 0x9820, true)});
    EXPECT_EQ(enabledButtons(), QStringList());
    feed({CFakeLanprobe::info(kGone, "A1", "")});
    EXPECT_EQ(selectedSerials(), QStringList{QStringLiteral("I1")});
    EXPECT_EQ(enabledButtons(), (QStringList{"m_cmsRegBtn", "m_modifyParaBtn", "m_resetKeyBtn", "m_getRegistState"}));
}

TEST_F(LanprobeFrameTest, HideAndShowEmptyTheTableAndStartDiscoveryAgain)
{
    m_pPanel->setRegisterState(QStringLiteral("SN1"), QStringLiteral("registered"));
    feed({found("SN1", "10.0.0.1"), found("SN2", "10.0.0.2")});
    m_pPanel->hide();
    EXPECT_FALSE(m_pPanel->isStarted());
    EXPECT_FALSE(m_pPanel->isRefreshing());
    EXPECT_EQ(m_fake.m_nStops, 1);
    EXPECT_EQ(m_pPanel->deviceModel()->rowCount(), 0);
    EXPECT_EQ(counter(), QStringLiteral("Online device (0)"));
    m_pPanel->show();
    EXPECT_EQ(m_fake.m_nStarts, 2);
    EXPECT_TRUE(m_pPanel->isRefreshing());
    feed({found("SN1", "10.0.0.1")});
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnRegisterState), QStringLiteral("registered"));
}

TEST_F(LanprobeFrameTest, AFailedStartLeavesThePanelIdleUntilTheNextShow)
{
    m_pPanel->hide();
    m_fake.m_nStartResult = 0;
    m_pPanel->show();
    EXPECT_FALSE(m_pPanel->isStarted());
    EXPECT_FALSE(m_pPanel->isRefreshing());
    m_pPanel->hide();
    EXPECT_EQ(m_fake.m_nStops, 1);
    m_fake.m_nStartResult = 1;
    m_pPanel->show();
    EXPECT_TRUE(m_pPanel->isStarted());
}

TEST_F(LanprobeFrameTest, LibraryRecordsAreAppliedOnTheGuiThreadInOrder)
{
    struct Observer : QObject
    {
        bool eventFilter(QObject*, QEvent* pEvent) override
        {
            if (dynamic_cast<CLanprobeEvent*>(pEvent))
                threads.append(QThread::currentThread());
            return false;
        }
        QList<QThread*> threads;
    } observer;
    m_pPanel->installEventFilter(&observer);
    m_fake.deliver({found("SN1", "10.0.0.1"), CFakeLanprobe::info(kChanged, "SN1", "10.0.0.2"),
                    CFakeLanprobe::info(kChanged, "SN1", "10.0.0.3"), CFakeLanprobe::info(kGone, "SN1", ""),
                    CFakeLanprobe::info(kAnnounced, "SN1", "10.0.0.4"), found("SN2", "10.0.0.5"),
                    CFakeLanprobe::info(kGone, "SN2", "")});
    // Nothing changes before the GUI thread takes the records up, and the
    // callback asked for that once, not once per record.
    EXPECT_EQ(m_pPanel->deviceModel()->rowCount(), 0);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pPanel->deviceModel()->rowCount() == 1; }));
    EXPECT_EQ(observer.threads, QList<QThread*>{QApplication::instance()->thread()});
    // The last record of each serial holds: SN1 at its last address, SN2 gone before it was shown.
    EXPECT_EQ(shownSerials(), QStringList{QStringLiteral("SN1")});
    EXPECT_EQ(cell("SN1", LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.4"));
}

TEST_F(LanprobeFrameTest, AFloodOfRecordsIsOneEventAndAppliedInShortTurns)
{
    // A neighbour inventing serials: 200,000 found and gone records over 8192
    // serials reach the panel before its GUI thread turns. Before, each was an
    // event of its own, all taken in one pass of the event loop.
    struct Observer : QObject
    {
        bool eventFilter(QObject*, QEvent* pEvent) override
        {
            nEvents += dynamic_cast<CLanprobeEvent*>(pEvent) ? 1 : 0;
            return false;
        }
        int nEvents = 0;
    } observer;
    // The operator holds a row selected, so the periodic refresh (which
    // empties the table) stays off however long a loaded machine takes.
    feed({found("HELD", "10.0.0.9")});
    clickRow(QStringLiteral("HELD"));
    ASSERT_FALSE(m_pPanel->isRefreshing());
    m_pPanel->installEventFilter(&observer);
    // The model tester walks every row at every change: thousands of rows are beyond it.
    m_pTester.reset();
    std::vector<LANPROBE_DEVICE_INFO> flood;
    flood.reserve(200000);
    for (int n = 0; n < 200000; n += 2) {
        const std::string strSerial = "FLOOD" + std::to_string(n % 8192);
        flood.push_back(found(strSerial, "10.1." + std::to_string(n % 250) + ".1"));
        flood.push_back(CFakeLanprobe::info(n % 4 == 0 ? kGone : kChanged, strSerial, "10.1.0.1"));
    }
    m_fake.deliver(flood);
    QCoreApplication::sendPostedEvents(m_pPanel.get(), QEvent::User);
    EXPECT_EQ(observer.nEvents, 1);
    // The first turn applied a few hundred; the loop takes the rest in later turns.
    EXPECT_TRUE(m_pPanel->isApplyingRecords());
    EXPECT_LE(m_pPanel->deviceModel()->rowCount(), 1 + 256);
    applyEvents();
    // Serials whose last record was a gone are not listed; the others are, once.
    QStringList serials = shownSerials();
    EXPECT_EQ(serials.removeAll(QStringLiteral("HELD")), 1);
    EXPECT_EQ(serials.size(), 2048);
    for (const QString& strSerial : serials)
        EXPECT_EQ(strSerial.mid(5).toInt() % 4, 2) << strSerial.toStdString();
}

TEST_F(LanprobeFrameTest, RecordsThatArriveWhileAFloodIsAppliedAreAppliedAfterIt)
{
    // A terminal leaves and another is found while the panel is still
    // applying a flood in turns: both reach the table once the flood is done.
    feed({found("LEAVING", "10.0.0.8")});
    m_pTester.reset(); // thousands of rows are beyond the model tester
    std::vector<LANPROBE_DEVICE_INFO> flood;
    for (int n = 0; n < 1000; ++n)
        flood.push_back(found("FLOOD" + std::to_string(n), "10.1.0.1"));
    m_fake.deliver(flood);
    QCoreApplication::sendPostedEvents(m_pPanel.get(), QEvent::User);
    ASSERT_TRUE(m_pPanel->isApplyingRecords());
    m_fake.deliver({CFakeLanprobe::info(kGone, "LEAVING", ""), found("LATE", "10.0.0.9")});
    // Its wake-up comes while the flood's turns still run.
    QCoreApplication::sendPostedEvents(m_pPanel.get(), QEvent::User);
    ASSERT_TRUE(m_pPanel->isApplyingRecords());
    applyEvents();
    const QStringList serials = shownSerials();
    EXPECT_TRUE(serials.contains(QStringLiteral("LATE")));
    EXPECT_FALSE(serials.contains(QStringLiteral("LEAVING")));
    EXPECT_EQ(m_pPanel->deviceModel()->rowCount(), 1001);
}

TEST_F(LanprobeFrameTest, ShowAndHideExpandAndCollapse)
{
    LanprobeFrame panel;
    QSignalSpy spy(&panel, &LanprobeFrame::signalBeExpand);
    panel.show();
    auto* pTable = panel.findChild<Loomkit::CTableView*>(QStringLiteral("m_DeviceTableView"));
    EXPECT_EQ(panel.height(), LanprobeFrame::kCollapsedHeight);
    EXPECT_FALSE(pTable->isVisible());
    struct Step
    {
        const char* szButton;
        int nHeight;
        bool bTable;
        const char* szTip;
    };
    const Step steps[] = {
        {"m_pShowBtn", 250, true, "Hide"},
        {"m_pHideBtn", 52, false, "Show"},
        {"m_pShowBtn", 250, true, "Hide"},
    };
    for (const Step& step : steps) {
        auto* pButton = panel.findChild<QPushButton*>(QLatin1String(step.szButton));
        ASSERT_TRUE(pButton) << step.szButton;
        QTest::mouseClick(pButton, Qt::LeftButton);
        EXPECT_EQ(panel.height(), step.nHeight) << step.szButton;
        EXPECT_EQ(pTable->isVisible(), step.bTable) << step.szButton;
        EXPECT_EQ(pButton->toolTip(), QLatin1String(step.szTip)) << step.szButton;
        EXPECT_EQ(spy.takeFirst().at(0).toBool(), step.bTable) << step.szButton;
    }
    EXPECT_TRUE(spy.isEmpty());
}

TEST_F(LanprobeFrameTest, AddressesSortInNumericOrder)
{
    feed({found("SN1", "10.0.0.10"), found("SN2", "10.0.0.9"), found("SN3", "10.0.0.100")});
    m_pPanel->onSortLanprobeTable(0);
    auto* pView = m_pPanel->findChild<Loomkit::CTableView*>(QStringLiteral("m_DeviceTableView"));
    auto* pProxy = qobject_cast<QSortFilterProxyModel*>(pView->model());
    EXPECT_EQ(pProxy->sortRole(), int(LanprobeFrame::RoleSortKey));
    pProxy->sort(0);
    QStringList order;
    for (int nRow = 0; nRow < pProxy->rowCount(); ++nRow)
        order << pProxy->index(nRow, 0).data().toString();
    EXPECT_EQ(order, (QStringList{"10.0.0.9", "10.0.0.10", "10.0.0.100"}));
    m_pPanel->onSortLanprobeTable(3);
    EXPECT_EQ(pProxy->sortRole(), int(Qt::DisplayRole));
}

} // namespace
} // namespace fleetdecktest
