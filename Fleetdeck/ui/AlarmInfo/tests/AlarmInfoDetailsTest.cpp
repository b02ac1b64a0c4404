/*
 * Drives the alarm panel against a simulated terminal and checks what reaches the table, the
 * toasts and the terminal's record of received commands. The fixture puts a hidden panel on a
 * page; a test brings a terminal online, sets how it answers the status command, and starts a read
 * through setDeviceId, the timer or onGetStatus. Reads finish on a worker thread, so a result is
 * awaited with waitUntil before cells or counts are compared.
 */
#include "ui/AlarmInfo/AlarmInfoDetails.h"
#include "ui/tests/OnlineTerminalsFixture.h"

#include <Datacourt/AlarmInfoManageModel.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/CTableViewWithStatus.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractItemModelTester>

#include <algorithm>
#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <WaitUntil.h>

using namespace Fleetdeck;

namespace {

// The terminal's record holds the command as decimal text, so reads() looks for "321" (0x0141).
constexpr uint32_t kStatusRead = 0x0141;

// Each pair is a name and its state, in the order the rows are expected. The texts go in
// unescaped, so they must hold no markup characters.
std::string statusXml(const std::vector<std::pair<const char*, const char*>>& states)
{
    std::string strXml = "<TerminalStatus><ArmingStateList>";
    for (const auto& [szName, szState] : states)
        strXml += std::string("<ArmingState><Name>") + szName + "</Name><State>" + szState + "</State></ArmingState>";
    return strXml + "</ArmingStateList></TerminalStatus>";
}

class AlarmInfoDetailsTest : public OnlineTerminalsFixture
{
protected:
    // The panel is hidden before the page is shown; otherwise showing the page would show the
    // panel too, and its timer would run before a test asks for it.
    void SetUp() override
    {
        OnlineTerminalsFixture::SetUp();
        m_page.resize(1000, 706);
        m_pShade = new Loomkit::CShadeFrame(&m_page);
        m_pPanel = new AlarmInfoDetails(m_pShade, &m_page);
        m_pPanel->setFixedSize(500, m_page.height());
        m_pPanel->hide();
        m_page.show();
        m_pModel = qobject_cast<QAbstractItemModel*>(
            m_pPanel->findChild<Datacourt::CTableViewWithStatus*>(QStringLiteral("tableWidget"))->model());
        // Checks the model's signals and indexes through each change a test causes, and reports an
        // inconsistency as a warning.
        m_pTester = std::make_unique<QAbstractItemModelTester>(m_pModel,
                                                               QAbstractItemModelTester::FailureReportingMode::Warning);
    }

    // The tester goes before the panel whose model it watches, and the panel before the base
    // fixture's teardown. Deleting the panel here also takes it out of m_page's children, so the
    // page does not delete it again.
    void TearDown() override
    {
        m_pTester.reset();
        delete m_pPanel;
        OnlineTerminalsFixture::TearDown();
    }

    void answer(size_t nTerminal, const std::string& strXml)
    {
        terminal(nTerminal).commands().preset(kStatusRead, uplinqwire::Bytes(strXml.begin(), strXml.end()));
    }

    // Status reads the terminal received.
    size_t reads(size_t nTerminal)
    {
        const auto received = terminal(nTerminal).received();
        return size_t(std::count_if(received.begin(), received.end(), [](const termsim::SReceived& r) {
            return r.strKind == "command" && r.strText == std::to_string(kStatusRead);
        }));
    }

    // Column 0 is the state and column 1 the name. A cell outside the model gives an empty text,
    // so wait for the row count first.
    QString cell(int nRow, int nColumn) const { return m_pModel->index(nRow, nColumn).data().toString(); }

    QWidget m_page;
    Loomkit::CShadeFrame* m_pShade = nullptr;
    AlarmInfoDetails* m_pPanel = nullptr;
    QAbstractItemModel* m_pModel = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_pTester;
};

} // namespace

TEST_F(AlarmInfoDetailsTest, OpeningReadsAtOnceAndFailureIsToasted)
{
    const int iId = online("ALARM-1", 71);
    answer(0, statusXml({{"Door", "armed"}, {"Fan", "fault"}}));
    m_pPanel->setDeviceId(iId);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pModel->rowCount() == 2; }));
    EXPECT_EQ(cell(0, 1), QStringLiteral("Door"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("fault"));
    EXPECT_EQ(m_pModel->columnCount(), 2);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());

    // The same id is set again: setDeviceId reads anew even when the terminal has not changed.
    terminal(0).commands().refuse(kStatusRead, 3);
    m_pPanel->setDeviceId(iId);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !Loomkit::CTestSeams::Instance()->toasts().isEmpty(); }));
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{QStringLiteral("Get Terminal Status failed.")});
    EXPECT_EQ(m_pModel->rowCount(), 0); // the fresh record's empty list
}

// The timer runs only while the panel is shown, every 5 s; its reads are silent.
TEST_F(AlarmInfoDetailsTest, TimedReadsOnlyWhileShown)
{
    const int iId = online("ALARM-2", 72);
    answer(0, statusXml({{"Door", "armed"}}));
    m_pPanel->setDeviceId(iId);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_pPanel->isReading() && m_pModel->rowCount() == 1; }));
    QTimer* pTimer = m_pPanel->statusTimer();
    EXPECT_FALSE(pTimer->isActive());
    // The spy must exist before the call that starts the showing, or the signal could be missed.
    QSignalSpy shown(m_pPanel, &Datacourt::CAnimationBaseFrame::signalFrameShown);
    m_pPanel->onShowFrame();
    ASSERT_TRUE(shown.wait(vlmtest::kHangBoundMs));
    EXPECT_TRUE(pTimer->isActive());
    EXPECT_EQ(pTimer->interval(), AlarmInfoDetails::kStatusPeriodMs);

    answer(0, statusXml({{"Door", "open"}, {"Smoke", "normal"}}));
    terminal(0).commands().refuse(kStatusRead, 0);
    // Fires the timeout by name, since QTimer's private signal cannot be emitted from here; the
    // test need not wait out the 5 s.
    QMetaObject::invokeMethod(pTimer, "timeout");
    ASSERT_TRUE(vlmtest::waitUntil([&] { return m_pModel->rowCount() == 2; }));
    EXPECT_EQ(cell(0, 0), QStringLiteral("open"));

    terminal(0).commands().refuse(kStatusRead, 3);
    QMetaObject::invokeMethod(pTimer, "timeout");
    // The refused read empties the table just as one from setDeviceId does; the difference is that
    // no toast follows.
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_pPanel->isReading() && m_pModel->rowCount() == 0; }));
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toasts().isEmpty());

    QSignalSpy hidden(m_pPanel, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
    QTest::mouseClick(m_pPanel->findChild<QToolButton*>(QStringLiteral("toolButtonClose")), Qt::LeftButton);
    ASSERT_TRUE(hidden.wait(vlmtest::kHangBoundMs));
    EXPECT_FALSE(pTimer->isActive());
}

// A terminal that holds its answer: the window keeps working, and timed reads
// meanwhile do not start a second read.
TEST_F(AlarmInfoDetailsTest, AHeldAnswerNeverBlocksTheWindow)
{
    const int iId = online("ALARM-3", 73);
    terminal(0).commands().silence(kStatusRead, true);
    const size_t nBefore = reads(0);
    m_pPanel->setDeviceId(iId);
    // Holds as soon as setDeviceId returns, before the worker has any result, so the two timed
    // reads below surely meet a running read.
    EXPECT_TRUE(m_pPanel->isReading());
    m_pPanel->onGetStatus();
    m_pPanel->onGetStatus();
    // The GUI thread goes on: a zero timer fires while the terminal holds its answer.
    bool bFired = false;
    QTimer::singleShot(0, [&] { bFired = true; });
    ASSERT_TRUE(vlmtest::waitUntil([&] { return bFired; }));
    // Still reading after the zero timer fired, which shows that the event loop ran during the
    // read and not after it.
    EXPECT_TRUE(m_pPanel->isReading());
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_pPanel->isReading(); }));
    // One read in all: the two onGetStatus calls were dropped, not queued behind the held one.
    EXPECT_EQ(reads(0), nBefore + 1);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->toasts(), QStringList{QStringLiteral("Get Terminal Status failed.")});
}

TEST_F(AlarmInfoDetailsTest, ADeletedTerminalChangesNothing)
{
    const int iId = online("ALARM-4", 74);
    answer(0, statusXml({{"Door", "armed"}}));
    m_pPanel->setDeviceId(iId);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_pPanel->isReading() && m_pModel->rowCount() == 1; }));
    ASSERT_TRUE(screens()->deleteDevice(iId));
    // Counted after the deletion, so the comparison below covers the timed read alone.
    const size_t nBefore = reads(0);
    m_pPanel->onGetStatus();
    ASSERT_TRUE(vlmtest::waitUntil([&] { return !m_pPanel->isReading(); }));
    // Unlike a refused read, which leaves 0 rows, a read of a terminal that is gone keeps the last
    // list and sends no command.
    EXPECT_EQ(m_pModel->rowCount(), 1);
    EXPECT_EQ(reads(0), nBefore);
}

TEST_F(AlarmInfoDetailsTest, ColumnHeadersFitAtThePanelWidth)
{
    m_pPanel->show();
    auto* pTable = m_pPanel->findChild<Datacourt::CTableViewWithStatus*>(QStringLiteral("tableWidget"));
    QHeaderView* pHeader = pTable->horizontalHeader();
    for (int nColumn = 0; nColumn < m_pModel->columnCount(); ++nColumn) {
        SCOPED_TRACE(m_pModel->headerData(nColumn, Qt::Horizontal).toString().toStdString());
        // The size hint is the width the header needs for its text; a smaller section would cut
        // it.
        EXPECT_GE(pHeader->sectionSize(nColumn), pHeader->sectionSizeHint(nColumn));
    }
    // Together they still fit the table.
    EXPECT_LE(pHeader->sectionSize(0) + pHeader->sectionSize(1), pTable->viewport()->width());
}
