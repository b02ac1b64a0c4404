// A terminal whose serial answers from another address is not taken
// silently: its row is marked until its terminal leaves, and every action
// on it asks first; declined, nothing reaches the library.
#include "DialogDriver.h"
#include "FakeFedPanelFixture.h"

#include <Datacourt/CErrorInfoMgr.h>

#include <QAbstractItemView>
#include <QLineEdit>
#include <QRadioButton>

#include <QStandardItemModel>

#include <cstdio>
#include <cstdlib>
#include <random>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kQuestion = QStringLiteral("Information\n%1 answered from another address than before: another device "
                                         "may be answering in its place. Continue?");

class LanprobeMovedTest : public FakeFedPanelFixture
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        createPanel();
        // Unexpected boxes are declined rather than left to hang the test.
        seams()->setDefaultAnswer(0);
    }
    static LANPROBE_DEVICE_INFO moved(const std::string& strSerial, const std::string& strIp, bool bInactive = false)
    {
        LANPROBE_DEVICE_INFO info = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, strSerial, strIp, 0x9820, bInactive);
        info.byMoved = 1;
        return info;
    }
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
    feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "P1", "10.0.0.1"),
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
        feed({moved("P1", bFirst ? "10.0.0.1" : "10.0.0.66")});
        EXPECT_EQ(strAddress, cell(QStringLiteral("P1"), LanprobeFrame::ColumnIp));
        EXPECT_EQ(strState, cell(QStringLiteral("P1"), LanprobeFrame::ColumnActive));
        EXPECT_EQ(nPlace, viewRow(QStringLiteral("P1")));
        EXPECT_TRUE(role(QStringLiteral("P1"), LanprobeFrame::RoleMoved).toBool());
        EXPECT_TRUE(
            role(QStringLiteral("P1"), Qt::ToolTipRole).toString().startsWith(QStringLiteral("Several addresses")));
    }
}

// A terminal reset to its factory state says "not activated" from its own
// address, and a neighbour says "activated" for its serial from another,
// before or after it: once the terminal spoke, the row shows its address and
// "Inactive", never the neighbour's with "Active", and Activate is offered.
TEST_F(LanprobeMovedTest, AResetTerminalsRowNeverShowsTheNeighboursAddressAsActive)
{
    struct Case
    {
        const char* szSerial;
        const char* szTerminal;
        std::vector<LANPROBE_DEVICE_INFO> records; // in the order they come
    };
    const Case cases[] = {
        {"R1",
         "10.0.0.1",
         {CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "R1", "10.0.0.1", 0x9820, true), moved("R1", "10.0.0.66")}},
        {"R2",
         "10.0.0.2",
         {CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "R2", "10.0.0.2"),
          CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "R2", "10.0.0.2", 0x9820, true), moved("R2", "10.0.0.66"),
          moved("R2", "10.0.0.2", true), moved("R2", "10.0.0.66")}},
        {"R3",
         "10.0.0.3",
         {CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "R3", "10.0.0.3"), moved("R3", "10.0.0.66"),
          moved("R3", "10.0.0.3", true), moved("R3", "10.0.0.66")}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.szSerial);
        const QString strSerial = QLatin1String(test.szSerial);
        bool bResetHeard = false;
        for (const LANPROBE_DEVICE_INFO& record : test.records) {
            feed({record});
            bResetHeard = bResetHeard || record.byNotActivated != 0;
            if (!bResetHeard)
                continue;
            EXPECT_FALSE(cell(strSerial, LanprobeFrame::ColumnIp) == QStringLiteral("10.0.0.66") &&
                         cell(strSerial, LanprobeFrame::ColumnActive) == QStringLiteral("Active"))
                << "the row shows the neighbour's address as active";
        }
        EXPECT_EQ(QLatin1String(test.szTerminal), cell(strSerial, LanprobeFrame::ColumnIp));
        EXPECT_EQ(QStringLiteral("Inactive"), cell(strSerial, LanprobeFrame::ColumnActive));
        clickRow(strSerial);
        EXPECT_TRUE(button("m_activeBtn")->isEnabled());
    }
}

// A terminal in its factory state (10.0.0.1) and a spoofer that says
// "activated" for its serial (10.0.0.66) take turns in seeded random order,
// either answering first: once the terminal's "not activated" was heard,
// Activate stays offered whatever the row keeps, until this client
// activates the serial; the question lists each address with what it says.
TEST_F(LanprobeMovedTest, AMarkedSerialThatAClaimantSaysIsNotActivatedOffersActivate)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nSeed = szSeed ? static_cast<unsigned>(std::strtoul(szSeed, nullptr, 10)) : 1150u;
    SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    const std::string strTerminal = "10.0.0.1";
    const std::string strSpoofer = "10.0.0.66";
    for (int nRun = 0; nRun < 40; ++nRun) {
        SCOPED_TRACE("run " + std::to_string(nRun));
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "R1", "")});
        const bool bTerminalFirst = nRun % 2 == 0;
        std::string strLast = bTerminalFirst ? strTerminal : strSpoofer;
        feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "R1", strLast, 0x9820, bTerminalFirst)});
        bool bHeardNotActivated = bTerminalFirst;
        clickRow(QStringLiteral("R1"));
        EXPECT_EQ(bHeardNotActivated, button("m_activeBtn")->isEnabled());
        for (int nStep = 0; nStep < 25; ++nStep) {
            const bool bTerminal = random() % 2 == 0;
            const std::string& strIp = bTerminal ? strTerminal : strSpoofer;
            if (strIp == strLast)
                continue; // the library reports a change only
            feed({moved("R1", strIp, bTerminal)});
            strLast = strIp;
            bHeardNotActivated = bHeardNotActivated || bTerminal;
            ASSERT_EQ(bHeardNotActivated, button("m_activeBtn")->isEnabled())
                << "step " << nStep << ", row shows "
                << cell(QStringLiteral("R1"), LanprobeFrame::ColumnIp).toStdString() << " "
                << cell(QStringLiteral("R1"), LanprobeFrame::ColumnActive).toStdString();
        }
    }

    // Activated through the question, at the address the operator picks.
    feed({moved("R1", strTerminal, true), moved("R1", strSpoofer, false)});
    LANPROBE_ACTIVATION_CHECK check{};
    check.dwReasons = LANPROBE_CONFIRM_RESET_CLAIM | LANPROBE_CONFIRM_SEVERAL;
    check.dwClaimants = 2;
    std::snprintf(check.claimants[0].szIPv4, sizeof(check.claimants[0].szIPv4), "%s", strTerminal.c_str());
    check.claimants[0].wPort = 37020;
    check.claimants[0].byNotActivated = 1;
    std::snprintf(check.claimants[1].szIPv4, sizeof(check.claimants[1].szIPv4), "%s", strSpoofer.c_str());
    check.claimants[1].wPort = 37020;
    check.target = check.claimants[1];
    m_fake.m_mapChecks["R1"] = check;
    clickRow(QStringLiteral("R1"));
    ASSERT_TRUE(button("m_activeBtn")->isEnabled());
    seams()->clear();
    QStringList offered;
    seams()->setNextDialogHandler([&offered](QDialog* pDialog) {
        for (QRadioButton* pButton : pDialog->findChildren<QRadioButton*>())
            offered << choiceText(pButton);
        QRadioButton* pTerminal = pDialog->findChild<QRadioButton*>(QStringLiteral("m_pClaimant_R1_0"));
        ASSERT_NE(nullptr, pTerminal);
        QTest::mouseClick(pTerminal, Qt::LeftButton, {}, QPoint(6, pTerminal->height() / 2));
        confirm(pDialog);
    });
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog,
                 {{"m_pPasswordLEdit", QStringLiteral("Activate#2026")},
                  {"m_pPasswordVerLEdit", QStringLiteral("Activate#2026")}});
        confirm(pDialog);
    });
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); }); // "Do you want to regist?"
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
    seams()->setDefaultAnswer(0);
    EXPECT_EQ(offered,
              (QStringList{QStringLiteral("10.0.0.1:37020 (says it is not activated)"),
                           QStringLiteral("10.0.0.66:37020 (says it is activated: takes no first password)")}));
    EXPECT_EQ(m_fake.m_vecConfirmed, std::vector<std::string>{"10.0.0.1:37020"});
    // Activated here: Activate waits for the next "not activated".
    clickRow(QStringLiteral("R1"));
    EXPECT_FALSE(button("m_activeBtn")->isEnabled());
    feed({moved("R1", strTerminal, true)});
    EXPECT_TRUE(button("m_activeBtn")->isEnabled());
}

// A terminal this client knows at 10.0.0.5 moved (DHCP) to 10.0.0.7, and a
// spoofer at 10.0.0.66 claims its serial too: each action on its row
// offers every claimant, none chosen, naming where this client knows it;
// the operator's pick alone is confirmed as the move, before the action.
class LanprobeKnownMoveTest : public LanprobeMovedTest
{
protected:
    void SetUp() override
    {
        LanprobeMovedTest::SetUp();
        m_fake.m_mapChecks["K1"] = CFakeLanprobe::knownCheck(LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS |
                                                                 LANPROBE_CONFIRM_SEVERAL,
                                                             "10.0.0.5", "10.0.0.66", {"10.0.0.7", "10.0.0.66"});
        feed({CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "K1", "10.0.0.5"), moved("K1", "10.0.0.5")});
    }
    // Answers the move question: keeps what it offered, picks the address
    // (when given) and confirms, or cancels.
    void answerMove(const QString& strPick)
    {
        seams()->setNextDialogHandler([this, strPick](QDialog* pDialog) {
            m_listOffered.clear();
            for (QRadioButton* pButton : pDialog->findChildren<QRadioButton*>())
                m_listOffered << choiceText(pButton) + (pButton->isChecked() ? QStringLiteral(" [on]") : QString());
            auto* pConfirm = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetConfirmBtn();
            m_bConfirmEnabledFirst = pConfirm->isEnabled();
            if (strPick.isEmpty()) {
                cancel(pDialog);
                return;
            }
            for (QRadioButton* pButton : pDialog->findChildren<QRadioButton*>()) {
                if (pButton->text() == strPick)
                    QTest::mouseClick(pButton, Qt::LeftButton, {}, QPoint(6, pButton->height() / 2));
            }
            confirm(pDialog);
        });
    }
    static void modifyWith(const QString& strPassword)
    {
        seams()->setNextDialogHandler([strPassword](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pLineEditPassword", strPassword}});
            confirm(pDialog);
        });
    }

    QStringList m_listOffered;
    bool m_bConfirmEnabledFirst = true;
};

TEST_F(LanprobeKnownMoveTest, TheOperatorPicksWhereAKnownTerminalMovedAndModifyGoesThereAlone)
{
    clickRow(QStringLiteral("K1"));
    seams()->clear();
    answerMove(QStringLiteral("10.0.0.7:37020"));
    modifyWith(QStringLiteral("Manager#1"));
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);

    EXPECT_EQ(seams()->questions().value(0),
              QStringLiteral("Confirm move\nK1: This client knows it at 10.0.0.5:37020: its commands go there unless "
                             "you choose below where it moved. Several addresses claim this serial: 10.0.0.5:37020, "
                             "10.0.0.7:37020, 10.0.0.66:37020.\n") +
                  kQuestion.mid(kQuestion.indexOf(QLatin1Char('\n')) + 1).arg(QStringLiteral("K1")));
    EXPECT_EQ(m_listOffered,
              (QStringList{QStringLiteral("10.0.0.5:37020 (where its commands go now; says it is "
                                          "activated)"),
                           QStringLiteral("10.0.0.7:37020 (says it is activated)"),
                           QStringLiteral("10.0.0.66:37020 (says it is activated)")}));
    EXPECT_FALSE(m_bConfirmEnabledFirst);
    EXPECT_EQ(m_fake.m_vecMoves, std::vector<std::string>{"K1 10.0.0.7:37020"});
    EXPECT_EQ(m_fake.m_vecModifyTargets, std::vector<std::string>{"K1 10.0.0.7:37020"});
}

// Cancelled, no action runs and no move is confirmed, whichever button asked.
TEST_F(LanprobeKnownMoveTest, CancelledNothingIsSentAndNoMoveIsConfirmed)
{
    for (const char* szButton : {"m_modifyParaBtn", "m_resetKeyBtn", "m_cmsRegBtn"}) {
        SCOPED_TRACE(szButton);
        clickRow(QStringLiteral("K1"));
        seams()->clear();
        answerMove(QString());
        QTest::mouseClick(button(szButton), Qt::LeftButton);
        EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Confirm move")});
        EXPECT_TRUE(m_fake.m_vecMoves.empty());
        EXPECT_EQ(0, m_fake.m_nModifies);
        EXPECT_EQ(0, m_fake.m_nResets);
    }
}

// The operator picks where the terminal moved, then (it came back) the
// address where this client reached it: each pick goes to the library
// before the action, the known address too, so the commands follow the
// latest pick and an operator can undo a wrong one from the panel.
TEST_F(LanprobeKnownMoveTest, EveryPickGoesToTheLibraryTheKnownAddressIncluded)
{
    for (const char* szPick : {"10.0.0.7:37020", "10.0.0.5:37020"}) {
        SCOPED_TRACE(szPick);
        clickRow(QStringLiteral("K1"));
        seams()->clear();
        answerMove(QLatin1String(szPick));
        modifyWith(QStringLiteral("Manager#1"));
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
        EXPECT_EQ(seams()->dialogTitles(),
                  (QStringList{QStringLiteral("Confirm move"), QStringLiteral("Modify Net Parameter")}));
        EXPECT_EQ(m_fake.m_vecModifyTargets.back(), "K1 " + std::string(szPick));
    }
    EXPECT_EQ(m_fake.m_vecMoves, (std::vector<std::string>{"K1 10.0.0.7:37020", "K1 10.0.0.5:37020"}));
}

// After a pick the form starts from what the picked address said: confirmed
// with only the password typed, the change carries nothing and keeps the
// terminal where it is instead of sending it back to the address it left.
TEST_F(LanprobeKnownMoveTest, AfterAPickTheFormShowsWhatThePickedAddressSaid)
{
    LANPROBE_DEVICE_INFO there = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "K1", "10.0.0.7");
    std::snprintf(there.szMask, sizeof(there.szMask), "%s", "255.255.0.0");
    m_fake.m_mapRecordsAt["K1 10.0.0.7:37020"] = there;
    clickRow(QStringLiteral("K1"));
    seams()->clear();
    answerMove(QStringLiteral("10.0.0.7:37020"));
    QString strShown;
    seams()->setNextDialogHandler([&strShown](QDialog* pDialog) {
        strShown = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text() + QLatin1Char(' ') +
            pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditSubnetMask"))->text();
        typeInto(pDialog, {{"m_pLineEditPassword", QStringLiteral("Manager#1")}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    EXPECT_EQ(strShown, QStringLiteral("10.0.0.7 255.255.0.0"));
    ASSERT_EQ(m_fake.m_nModifies, 1);
    EXPECT_EQ(m_fake.m_modifyParam.dwFields, LANPROBE_NET_FIELDS_NAMED);
    EXPECT_STREQ(m_fake.m_modifyParam.szIPv4, "");
    EXPECT_STREQ(m_fake.m_modifyParam.szMask, "");
    EXPECT_EQ(cell(QStringLiteral("K1"), LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.7"));
}

// The library refuses the move (the address stopped speaking for the
// serial meanwhile, or the known terminals' file cannot take the pick): the
// operator is told that the pick was not made and why, and the action does
// not run.
TEST_F(LanprobeKnownMoveTest, ARefusedMoveIsToldAndTheActionDoesNotRun)
{
    for (const uint32_t nRefusal : {LANPROBE_ERR_NO_DEVICE, LANPROBE_ERR_NOT_RECORDED, LANPROBE_ERR_NOT_STARTED}) {
        SCOPED_TRACE(nRefusal);
        m_fake.m_nMoveRefusal = nRefusal;
        clickRow(QStringLiteral("K1"));
        seams()->clear();
        answerMove(QStringLiteral("10.0.0.7:37020"));
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
        EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Confirm move")});
        const QString strReason =
            Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(13, static_cast<int>(nRefusal));
        EXPECT_FALSE(strReason.isEmpty());
        EXPECT_EQ(seams()->toasts(),
                  QStringList{QStringLiteral("K1: the pick of 10.0.0.7:37020 was not made: its commands go where "
                                             "they went before. ") +
                              strReason});
        EXPECT_TRUE(m_fake.m_vecMoves.empty());
        EXPECT_EQ(0, m_fake.m_nModifies);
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
