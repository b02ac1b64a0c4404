// An action that asks before it acts keeps the serials it acts on, never a
// row, an index or a record: while its question is open discovery adds,
// removes and re-sorts rows, and afterwards the action finds each serial
// again, reaches that serial alone, and tells the operator when it left.
#include "DialogDriver.h"
#include "FakeFedPanelFixture.h"

#include <Loomkit/CTableView.h>

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>

#include <cstdio>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kAskedPassword = QStringLiteral("Manager#1");

LANPROBE_DEVICE_INFO listedAt(const std::string& strSerial, const std::string& strIp, bool bInactive = false,
                              const std::string& strMac = std::string())
{
    return CFakeLanprobe::info(LANPROBE_EVENT_FOUND, strSerial, strIp, 0x9820, bInactive, strMac);
}

LANPROBE_DEVICE_INFO movedTo(const std::string& strSerial, const std::string& strIp, bool bInactive = false)
{
    LANPROBE_DEVICE_INFO info = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, strSerial, strIp, 0x9820, bInactive);
    info.byMoved = 1;
    return info;
}

// What happens to the list while a question is open.
enum class EChange
{
    ArrivesAbove,  // a new serial sorts in before the acted row
    EarlierLeaves, // a row listed before it (an earlier record) leaves
    ActedLeaves    // the acted serial's terminal leaves
};

class LanprobeAskedTest : public FakeFedPanelFixture
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        createPanel();
        seams()->setDefaultAnswer(0);
    }

    // S0 listed first (at the end of the order), then S3, and the acted S2
    // last (its record the last one: an index taken before S0 left runs out).
    void listRows(bool bInactive, bool bMarked)
    {
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "S0", ""), CFakeLanprobe::info(LANPROBE_EVENT_GONE, "S1", ""),
              CFakeLanprobe::info(LANPROBE_EVENT_GONE, "S2", ""), CFakeLanprobe::info(LANPROBE_EVENT_GONE, "S3", "")});
        feed({listedAt("S0", "127.0.0.90", bInactive), listedAt("S3", "127.0.0.30", bInactive),
              listedAt("S2", "127.0.0.20", bInactive)});
        if (bMarked)
            feed({movedTo("S2", "127.0.0.20", bInactive)});
    }

    void change(EChange eChange)
    {
        switch (eChange) {
        case EChange::ArrivesAbove: feed({listedAt("S1", "127.0.0.10")}); break;
        case EChange::EarlierLeaves: feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "S0", "")}); break;
        case EChange::ActedLeaves: feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "S2", "")}); break;
        }
    }

    // Answers every dialog of an action as the operator goes on, the list
    // changed while the question numbered nAt is open.
    void answerAll(int nAt, EChange eChange)
    {
        m_nAsked = 0;
        for (int n = 0; n < 4; ++n) {
            seams()->setNextDialogHandler([this, nAt, eChange](QDialog* pDialog) {
                if (m_nAsked++ == nAt)
                    change(eChange);
                const QString strTitle = static_cast<Loomkit::CBaseDialogWithBottom*>(pDialog)->GetTitle();
                if (auto* pServer = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddress")))
                    pServer->setText(QStringLiteral("127.0.0.1"));
                typeInto(pDialog,
                         {{"m_pLineEditPassword", kAskedPassword},
                          {"m_pPasswordLEdit", kAskedPassword},
                          {"m_pPasswordVerLEdit", kAskedPassword},
                          {"m_pEditPassword", kAskedPassword}});
                if (auto* pExport = pDialog->findChild<QPushButton*>(QStringLiteral("m_pBtnExport"))) {
                    // The reset dialog: reading the terminal's request is its exchange.
                    seams()->setNextFileName(QString());
                    QTest::mouseClick(pExport, Qt::LeftButton);
                    cancel(pDialog);
                    return;
                }
                confirm(pDialog);
                if (pDialog->isVisible())
                    cancel(pDialog);
            });
        }
    }

    int m_nAsked = 0;
};

// Each question of each action, and each change of the list while it is
// open: every call names the acted serial, none another row's; when the
// serial left while any question, dialog or form of the action was open,
// nothing more reaches the library and the operator is told. (A stale row
// index once crashed Reset Key, and took another row's terminal for CMS
// Register and Activate.)
TEST_F(LanprobeAskedTest, EveryActionFindsItsSerialAgainAfterEachQuestion)
{
    struct Case
    {
        const char* szButton;
        bool bInactive;
        bool bMarked;                    // the moved question first
        int nAt;                         // the question the list changes under
        std::vector<std::string> before; // the calls that act before that question opens
        std::vector<std::string> acting; // the calls that act (after the questions)
    };
    const Case cases[] = {
        {"m_modifyParaBtn", false, true, 0, {}, {"record S2", "modify S2"}},
        {"m_modifyParaBtn", false, true, 1, {"record S2"}, {"record S2", "modify S2"}},
        {"m_resetKeyBtn", false, true, 0, {}, {"record S2", "config S2"}},
        {"m_resetKeyBtn", false, true, 1, {"record S2"}, {"record S2", "config S2"}},
        {"m_cmsRegBtn", false, true, 0, {}, {"record S2"}},
        {"m_cmsRegBtn", false, true, 1, {}, {"record S2"}},
        {"m_getRegistState", false, false, 0, {}, {"record S2"}},
        {"m_activeBtn", true, false, 0, {}, {"activate S2"}},
    };
    m_fake.m_mapActivateRefusals["S2"] = 7; // no registration question follows
    for (const Case& c : cases) {
        for (const EChange eChange : {EChange::ArrivesAbove, EChange::EarlierLeaves, EChange::ActedLeaves}) {
            SCOPED_TRACE(std::string(c.szButton) + " question " + std::to_string(c.nAt) + " change " +
                         std::to_string(static_cast<int>(eChange)));
            listRows(c.bInactive, c.bMarked);
            clickRow(QStringLiteral("S2"));
            seams()->clear();
            seams()->setRunWithoutDialogs(true);
            m_fake.m_vecSerialCalls.clear();
            answerAll(c.nAt, eChange);
            QTest::mouseClick(button(c.szButton), Qt::LeftButton);
            for (const std::string& strCall : m_fake.m_vecSerialCalls)
                EXPECT_EQ(strCall.substr(strCall.find(' ') + 1), "S2") << strCall;
            std::vector<std::string> acting;
            for (const std::string& strCall : m_fake.m_vecSerialCalls)
                if (strCall.rfind("check ", 0) != 0)
                    acting.push_back(strCall);
            const bool bLeft = eChange == EChange::ActedLeaves;
            EXPECT_EQ(acting, bLeft ? c.before : c.acting);
            const QString strTold = QStringLiteral("S2 is no longer listed: nothing was done.");
            EXPECT_EQ(seams()->toasts().filter(strTold).size(), bLeft ? 1 : 0)
                << qPrintable(seams()->toasts().join('|'));
            // The registration logs in where S2's commands go, never at another row's address.
            for (const QString& strToast : seams()->toasts())
                for (const char* szOther : {"127.0.0.10 ", "127.0.0.30 ", "127.0.0.90 "})
                    EXPECT_FALSE(strToast.contains(QLatin1String(szOther))) << strToast.toStdString();
            EXPECT_TRUE(m_pPanel->isRefreshing());
        }
    }
}

// CMS Register on a known terminal's marked row: "Confirm move" picks
// another address, whose record moves the row to its new place while the
// registration dialog is open. The login is for the acted serial at the
// picked address; the row that slid into its place gets nothing.
TEST_F(LanprobeAskedTest, CmsRegisterAfterAPickLogsInWhereThePickedSerialsCommandsGo)
{
    feed({listedAt("K1", "127.0.0.5"), listedAt("K2", "127.0.0.7")});
    feed({movedTo("K1", "127.0.0.5")});
    m_fake.m_mapChecks["K1"] =
        CFakeLanprobe::knownCheck(LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS | LANPROBE_CONFIRM_SEVERAL,
                                  "127.0.0.5", "127.0.0.66", {"127.0.0.66"});
    const LANPROBE_DEVICE_INFO picked = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "K1", "127.0.0.66");
    m_fake.m_mapRecordsAt["K1 127.0.0.66:37020"] = picked;
    clickRow(QStringLiteral("K1"));
    seams()->clear();
    seams()->setRunWithoutDialogs(true);
    seams()->setNextDialogHandler([](QDialog* pDialog) { pickAndConfirm(pDialog, "m_pClaimant_K1_1"); });
    seams()->setNextDialogHandler([this, picked](QDialog* pDialog) {
        // The library reports the serial where its commands go now: the row moves below K2.
        feed({picked});
        pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddress"))->setText(QStringLiteral("127.0.0.1"));
        typeInto(pDialog, {{"m_pEditPassword", kAskedPassword}});
        confirm(pDialog);
    });
    m_fake.m_vecSerialCalls.clear();
    QTest::mouseClick(button("m_cmsRegBtn"), Qt::LeftButton);
    // The pick's record is shown on the row at once, then the login reads where the commands go.
    std::vector<std::string> acting;
    for (const std::string& strCall : m_fake.m_vecSerialCalls)
        if (strCall.rfind("check ", 0) != 0)
            acting.push_back(strCall);
    EXPECT_EQ(acting, (std::vector<std::string>{"move K1", "record K1", "record K1"}));
    ASSERT_EQ(seams()->toasts().size(), 1) << qPrintable(seams()->toasts().join('|'));
    EXPECT_TRUE(seams()->toasts().first().startsWith(QStringLiteral("\n127.0.0.66 CMS Registration failed")))
        << seams()->toasts().first().toStdString();
}

// A pick of an address that says another MAC than the row shows: the form
// opens on that address's record, and the change names the MAC of that
// record (the row's would be refused on every try).
TEST_F(LanprobeAskedTest, ModifyAfterAPickNamesTheMacOfTheRecordTheFormShows)
{
    feed({listedAt("K1", "10.0.0.5", false, "02-4C-00-00-00-05")});
    feed({movedTo("K1", "10.0.0.5")});
    m_fake.m_mapChecks["K1"] = CFakeLanprobe::knownCheck(LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS,
                                                         "10.0.0.5", "10.0.0.66", {"10.0.0.66"});
    m_fake.m_mapRecordsAt["K1 10.0.0.66:37020"] =
        CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "K1", "10.0.0.66", 0x9820, false, "02-4C-00-00-00-66");
    clickRow(QStringLiteral("K1"));
    seams()->clear();
    seams()->setRunWithoutDialogs(true);
    seams()->setNextDialogHandler([](QDialog* pDialog) { pickAndConfirm(pDialog, "m_pClaimant_K1_1"); });
    QString strShown;
    seams()->setNextDialogHandler([&strShown](QDialog* pDialog) {
        strShown = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text();
        typeInto(pDialog, {{"m_pLineEditPassword", kAskedPassword}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    EXPECT_EQ(strShown, QStringLiteral("10.0.0.66"));
    ASSERT_EQ(m_fake.m_nModifies, 1);
    EXPECT_EQ(m_fake.m_strModifySerial, "K1");
    EXPECT_EQ(m_fake.m_strModifyMac, "02-4C-00-00-00-66");
}

} // namespace
} // namespace fleetdecktest
