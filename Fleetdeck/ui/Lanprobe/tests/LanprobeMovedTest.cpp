// A terminal whose serial answers from another address is not taken
// silently: its row is marked until its terminal leaves, and every action
// on it asks first; declined, nothing reaches the library.
#include "CFakeLanprobe.h"
#include "DialogDriver.h"
#include "LanprobePanelFixture.h"

#include <QAbstractItemView>

#include <QStandardItemModel>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kQuestion = QStringLiteral("Information\n%1 answered from another address than before: another device "
                                         "may be answering in its place. Continue?");

class LanprobeMovedTest : public LanprobePanelFixture
{
protected:
    void SetUp() override
    {
        LanprobePanelFixture::SetUp();
        createPanel();
        // Unexpected boxes are declined rather than left to hang the test.
        seams()->setDefaultAnswer(0);
    }
    void feed(const std::vector<LANPROBE_DEVICE_INFO>& records)
    {
        m_fake.deliver(records);
        applyEvents();
    }
    static LANPROBE_DEVICE_INFO moved(const std::string& strSerial, const std::string& strIp, bool bInactive = false)
    {
        LANPROBE_DEVICE_INFO info = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, strSerial, strIp, 0x9820, bInactive);
        info.byMoved = 1;
        return info;
    }

    CFakeLanprobe m_fake;
};

TEST_F(LanprobeMovedTest, AMovedSerialIsMarkedUntilItsTerminalLeaves)
{
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "A1", "10.0.0.1"),
          CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "A2", "10.0.0.2")});
    EXPECT_FALSE(role(QStringLiteral("A1"), LanprobeFrame::RoleMoved).toBool());

    feed({moved("A1", "10.0.0.1")});
    EXPECT_TRUE(role(QStringLiteral("A1"), LanprobeFrame::RoleMoved).toBool());
    EXPECT_FALSE(role(QStringLiteral("A1"), Qt::ToolTipRole).toString().isEmpty());
    EXPECT_FALSE(role(QStringLiteral("A2"), LanprobeFrame::RoleMoved).toBool());
    // A later ordinary change keeps the mark.
    feed({CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A1", "10.0.0.9")});
    EXPECT_TRUE(role(QStringLiteral("A1"), LanprobeFrame::RoleMoved).toBool());

    // A refresh keeps the rows, and so the mark.
    QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "A1", "10.0.0.9")});
    EXPECT_TRUE(role(QStringLiteral("A1"), LanprobeFrame::RoleMoved).toBool());

    // Gone and found again, the terminal comes back unmarked; so after the panel was hidden.
    feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "A1", "")});
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "A1", "10.0.0.9")});
    EXPECT_FALSE(role(QStringLiteral("A1"), LanprobeFrame::RoleMoved).toBool());
    EXPECT_TRUE(role(QStringLiteral("A1"), Qt::ToolTipRole).toString().isEmpty());
    feed({moved("A2", "10.0.0.7")});
    ASSERT_TRUE(role(QStringLiteral("A2"), LanprobeFrame::RoleMoved).toBool());
    m_pPanel->hide();
    m_pPanel->show();
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "A2", "10.0.0.7")});
    EXPECT_FALSE(role(QStringLiteral("A2"), LanprobeFrame::RoleMoved).toBool());
}

// Two addresses claim one serial and take turns at every refresh, each
// with its own address and state: after the first move the row stands
// still (its address, state and place in the table) and says that several
// addresses answer for the serial.
TEST_F(LanprobeMovedTest, ASerialTwoAddressesClaimKeepsItsRowWhereItIsAndIsMarked)
{
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "P1", "10.0.0.1", 0x9820, true),
          CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "P2", "10.0.0.50")});
    feed({moved("P1", "10.0.0.66")});
    auto* pView = m_pPanel->findChild<QAbstractItemView*>();
    ASSERT_NE(nullptr, pView);
    const auto viewRow = [pView](const QString& strSerial) {
        for (int nRow = 0; nRow < pView->model()->rowCount(); ++nRow) {
            if (pView->model()->index(nRow, LanprobeFrame::ColumnSerial).data().toString() == strSerial)
                return nRow;
        }
        return -1;
    };
    const QString strAddress = cell(QStringLiteral("P1"), LanprobeFrame::ColumnIp);
    const QString strState = cell(QStringLiteral("P1"), LanprobeFrame::ColumnActive);
    const int nPlace = viewRow(QStringLiteral("P1"));
    ASSERT_EQ(QStringLiteral("10.0.0.66"), strAddress);
    for (int nRefresh = 0; nRefresh < 4; ++nRefresh) {
        SCOPED_TRACE("refresh " + std::to_string(nRefresh));
        const bool bFirst = nRefresh % 2 == 0;
        feed({moved("P1", bFirst ? "10.0.0.1" : "10.0.0.66", bFirst)});
        EXPECT_EQ(strAddress, cell(QStringLiteral("P1"), LanprobeFrame::ColumnIp));
        EXPECT_EQ(strState, cell(QStringLiteral("P1"), LanprobeFrame::ColumnActive));
        EXPECT_EQ(nPlace, viewRow(QStringLiteral("P1")));
        EXPECT_TRUE(role(QStringLiteral("P1"), LanprobeFrame::RoleMoved).toBool());
        EXPECT_TRUE(
            role(QStringLiteral("P1"), Qt::ToolTipRole).toString().startsWith(QStringLiteral("Several addresses")));
    }
}

TEST_F(LanprobeMovedTest, EveryActionOnAMovedRowAsksFirstAndDeclinedCallsNothing)
{
    struct Case
    {
        const char* szButton;
        bool bInactive;
        const char* szDialogTitle; // of the action's own dialog, shown once the operator goes on
    };
    const Case cases[] = {
        {"m_activeBtn", true, "Activate"},
        {"m_modifyParaBtn", false, "Modify Net Parameter"},
        {"m_resetKeyBtn", false, "Restore Default Password"},
        {"m_cmsRegBtn", false, "CMS Register"},
    };
    for (const Case& test : cases) {
        for (const int nAnswer : {0, 1}) {
            SCOPED_TRACE(std::string(test.szButton) + (nAnswer ? " continued" : " declined"));
            seams()->clear();
            // Each case with a new listing of the terminal.
            feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "M1", "")});
            feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "M1", "10.0.0.1", 0x9820, test.bInactive),
                  moved("M1", "10.0.0.5", test.bInactive)});
            clickRow(QStringLiteral("M1"));
            ASSERT_TRUE(button(test.szButton)->isEnabled());
            seams()->setNextAnswer(nAnswer);
            seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); });
            QTest::mouseClick(button(test.szButton), Qt::LeftButton);
            EXPECT_EQ(seams()->questions(), QStringList{kQuestion.arg(QStringLiteral("M1"))});
            EXPECT_EQ(seams()->dialogTitles(),
                      nAnswer ? QStringList{QLatin1String(test.szDialogTitle)} : QStringList());
            EXPECT_TRUE(m_fake.m_vecActivations.empty());
            EXPECT_EQ(0, m_fake.m_nModifies);
            EXPECT_EQ(0, m_fake.m_nResets);
        }
    }

    // A row that did not move is acted on without a question.
    seams()->clear();
    QTest::mouseClick(button("m_freshBtn"), Qt::LeftButton);
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "S1", "10.0.0.3")});
    clickRow(QStringLiteral("S1"));
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    EXPECT_TRUE(seams()->questions().isEmpty());
    EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Modify Net Parameter")});
}

} // namespace
} // namespace fleetdecktest
