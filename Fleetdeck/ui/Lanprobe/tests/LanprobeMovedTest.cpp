// A terminal whose serial answers from another address is not taken
// silently: its row is marked until its terminal leaves, and every action
// on it asks first; declined, nothing reaches the library.
#include "CFakeLanprobe.h"
#include "DialogDriver.h"
#include "LanprobePanelFixture.h"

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
