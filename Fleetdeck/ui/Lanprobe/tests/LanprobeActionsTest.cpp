// The panel's actions against the fake library: which rows they act on, and
// that rows, records and dialogs stay sound while discovery events arrive.
#include "DialogDriver.h"
#include "FakeFedPanelFixture.h"

#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CTableView.h>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstring>
#include <vector>

using namespace Fleetdeck;

namespace fleetdecktest {
namespace {

const QString kPassword = QStringLiteral("Activate#2026");
const QStringList kActivatedButtons = {"m_cmsRegBtn", "m_modifyParaBtn", "m_resetKeyBtn", "m_getRegistState"};

class LanprobeActionsTest : public FakeFedPanelFixture
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        createPanel();
    }
    static LANPROBE_DEVICE_INFO found(const std::string& strSerial, const std::string& strIp, bool bInactive = false)
    {
        return CFakeLanprobe::info(LANPROBE_EVENT_FOUND, strSerial, strIp, 0x9820, bInactive);
    }
    static void activateWith(const QString& strPassword)
    {
        seams()->setNextDialogHandler([strPassword](QDialog* pDialog) {
            typeInto(pDialog, {{"m_pPasswordLEdit", strPassword}, {"m_pPasswordVerLEdit", strPassword}});
            confirm(pDialog);
        });
    }
    bool anySelected() const
    {
        return m_pPanel->findChild<Loomkit::CTableView*>(QStringLiteral("m_DeviceTableView"))
            ->selectionModel()
            ->hasSelection();
    }
};

TEST_F(LanprobeActionsTest, ActivationMarksTheRightRowsWhileDiscoveryRemovesOne)
{
    feed({found("I1", "10.0.0.1", true), found("I2", "10.0.0.2", true), found("I3", "10.0.0.3", true)});
    select({"I1", "I2", "I3"});
    // The first activation (of I3: the last selected goes first) sees I1 leave the LAN.
    m_fake.m_onActivate = [this](const std::string& strSerial) {
        if (strSerial == "I3")
            m_fake.deliver({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "I1", "")});
    };
    activateWith(kPassword);
    seams()->setNextAnswer(0);
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);

    ASSERT_EQ(m_fake.m_vecActivations.size(), 3u);
    EXPECT_EQ(m_fake.m_vecActivations[0], std::make_pair(std::string("I3"), kPassword.toStdString()));
    EXPECT_EQ(m_fake.m_vecActivations[2].first, "I1");
    EXPECT_EQ(seams()->toasts(),
              (QStringList{"10.0.0.3The device is activated.", "10.0.0.2The device is activated.",
                           "10.0.0.1The device is activated."}));
    EXPECT_EQ(row(QStringLiteral("I1")), -1);
    for (const char* szSerial : {"I2", "I3"}) {
        EXPECT_EQ(cell(QLatin1String(szSerial), LanprobeFrame::ColumnActive), QStringLiteral("Active")) << szSerial;
        EXPECT_TRUE(role(QLatin1String(szSerial), LanprobeFrame::RoleActive).toBool()) << szSerial;
    }
    EXPECT_EQ(seams()->questions(),
              QStringList{QStringLiteral("Information\nThe Device is actived, Do you want to regist?")});
    EXPECT_TRUE(m_pPanel->isRefreshing());
    EXPECT_FALSE(anySelected());

    // The rows marked "Active" count as activated before the library reports
    // them again: selecting one offers the actions of an activated terminal.
    select({"I2"});
    EXPECT_EQ(enabledButtons(), kActivatedButtons);
}

// The panel docked in a page window, with the wait watcher's shade and busy
// dialog: the activation results show while that dialog is the active window.
class LanprobeActionsInPageTest : public LanprobeActionsTest
{
protected:
    void SetUp() override
    {
        FakeFedPanelFixture::SetUp();
        seams()->setRunWithoutDialogs(false);
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        // Within the headless screen (800 x 600), like a main window within its screen.
        createPanelInPage(QSize(800, 600));
    }
    // Makes each dialog the active window when it shows, as a window system does.
    class CActivator : public QObject
    {
    public:
        bool eventFilter(QObject* pWatched, QEvent* pEvent) override
        {
            auto* pDialog = qobject_cast<QDialog*>(pWatched);
            if (pDialog && pEvent->type() == QEvent::Show && pDialog->isWindow())
                QApplication::setActiveWindow(pDialog);
            return false;
        }
    };
    // Every toast stands at the window's lower right (where all toasts of the
    // program stand), not at the dialog's; with bClear, none covers the dialog.
    static void expectAtTheLowerRight(QWidget* pWindow, QWidget* pDialog, bool bClear, const char* szWhat)
    {
        const QRect rectWindow = pWindow->frameGeometry();
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts()) {
            const QRect rectToast = pToast->frameGeometry();
            EXPECT_TRUE(rectWindow.contains(rectToast)) << szWhat;
            EXPECT_LE(rectWindow.right() - rectToast.right(), 24) << szWhat;
            EXPECT_GT(rectToast.right(), pDialog->frameGeometry().right()) << szWhat;
            if (bClear) {
                EXPECT_FALSE(rectToast.intersects(pDialog->frameGeometry()))
                    << szWhat << ": " << pToast->GetText().toStdString();
            }
        }
    }
    void TearDown() override
    {
        for (Loomkit::CInformationDlg* pToast : Loomkit::CInformationDlg::VisibleToasts())
            pToast->close();
        LanprobeActionsTest::TearDown();
    }
};

TEST_F(LanprobeActionsInPageTest, ActivationResultsShowBesideTheQuestionAndTheButtonsFollowAtOnce)
{
    CActivator activator;
    qApp->installEventFilter(&activator);
    feed({found("I1", "10.0.0.1", true), found("I2", "10.0.0.2", true), found("A1", "10.0.0.3")});
    select({"I1", "I2"});
    EXPECT_EQ(enabledButtons(), QStringList{QStringLiteral("m_activeBtn")});
    activateWith(kPassword);
    bool bAsked = false;
    seams()->setNextDialogHandler([&](QDialog* pQuestion) {
        bAsked = true;
        // Both results are there to read beside the question, not under it.
        EXPECT_EQ(Loomkit::CInformationDlg::VisibleToasts().size(), 2);
        expectAtTheLowerRight(m_pPage.get(), pQuestion, true, "activation");
        // The rows are marked "Active" and the buttons say so while the question is open.
        EXPECT_EQ(enabledButtons(), kActivatedButtons);
        cancel(pQuestion);
    });
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
    qApp->removeEventFilter(&activator);
    EXPECT_TRUE(bAsked);
    EXPECT_EQ(seams()->toasts(), (QStringList{"10.0.0.2The device is activated.", "10.0.0.1The device is activated."}));
    EXPECT_TRUE(m_pPanel->isRefreshing());
    EXPECT_EQ(enabledButtons(), QStringList());
}

TEST_F(LanprobeActionsInPageTest, AWrongManagerPasswordKeepsTheNetworkDialogOpenWithTheError)
{
    CActivator activator;
    qApp->installEventFilter(&activator);
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    clickRow(QStringLiteral("A2"));
    m_fake.m_nModifyResult = 0;
    m_fake.m_nModifyError = LANPROBE_ERR_WRONG_PASSWORD;
    m_fake.m_modifyResult.byAttemptsLeft = 4;
    seams()->setNextDialogHandler([this](QDialog* pDialog) {
        typeInto(pDialog,
                 {{"m_pLineEditIpAddr", QStringLiteral("10.0.0.30")},
                  {"m_pLineEditPort", QStringLiteral("8100")},
                  {"m_pLineEditPassword", QStringLiteral("Wrong#1")}});
        confirm(pDialog);
        ASSERT_TRUE(pDialog->isVisible());
        auto* pError = pDialog->findChild<QLabel*>(QStringLiteral("m_pLabelError"));
        ASSERT_TRUE(pError);
        EXPECT_TRUE(pError->isVisible());
        ASSERT_EQ(seams()->toasts().size(), 1);
        EXPECT_EQ(pError->text(), seams()->toasts().first());
        EXPECT_TRUE(pError->text().endsWith(QStringLiteral("Device will be locked after 4 times.")));
        // The toast sits where all the others do, not at the dialog's corner.
        expectAtTheLowerRight(m_pPage.get(), pDialog, false, "refusal");
        // What was typed stays; the password is selected for the next try.
        auto* pPassword = pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditPassword"));
        EXPECT_TRUE(pPassword->hasFocus());
        EXPECT_EQ(pPassword->selectedText(), QStringLiteral("Wrong#1"));
        EXPECT_EQ(pDialog->findChild<QLineEdit*>(QStringLiteral("m_pLineEditIpAddr"))->text(),
                  QStringLiteral("10.0.0.30"));
        m_fake.m_nModifyResult = 1;
        QTest::keyClicks(pPassword, QStringLiteral("Manager#2"));
        confirm(pDialog);
        EXPECT_FALSE(pDialog->isVisible());
        expectAtTheLowerRight(m_pPage.get(), pDialog, false, "success");
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    qApp->removeEventFilter(&activator);
    EXPECT_EQ(m_fake.m_nModifies, 2);
    EXPECT_EQ(m_fake.m_baModifyPassword, QByteArray("Manager#2"));
    EXPECT_EQ(m_fake.m_strModifyMac, "02-4C-A2");
    EXPECT_EQ(cell(QStringLiteral("A2"), LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.30"));
    EXPECT_EQ(seams()->toasts().last(), QStringLiteral("Modify network parameter succeed."));
}

TEST_F(LanprobeActionsTest, ActionsThatStopEarlyLeaveTheRefreshStopped)
{
    feed({found("I1", "10.0.0.1", true), found("A1", "10.0.0.2")});
    select({"I1"});
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); });
    QTest::mouseClick(button("m_activeBtn"), Qt::LeftButton);
    EXPECT_TRUE(m_fake.m_vecActivations.empty());
    EXPECT_FALSE(m_pPanel->isRefreshing());
    EXPECT_TRUE(anySelected());

    // A cancelled network-parameter dialog changes nothing but ends the action.
    select({"A1"});
    seams()->setNextDialogHandler([](QDialog* pDialog) { cancel(pDialog); });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    EXPECT_EQ(m_fake.m_nModifies, 0);
    EXPECT_EQ(cell(QStringLiteral("A1"), LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(m_pPanel->isRefreshing());
    EXPECT_FALSE(anySelected());
}

TEST_F(LanprobeActionsTest, ModifyParameterFindsTheRecordBySerialAfterAnUpdateFromAnotherMac)
{
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    feed({CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.20", 0x9820, false, "02-4C-NEW")});
    clickRow(QStringLiteral("A2"));
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(pDialog,
                 {{"m_pLineEditIpAddr", QStringLiteral("10.0.0.30")},
                  {"m_pLineEditPort", QStringLiteral("8100")},
                  {"m_pLineEditPassword", QStringLiteral("Manager#2")}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    ASSERT_EQ(m_fake.m_nModifies, 1);
    EXPECT_EQ(QByteArray(m_fake.m_modifyParam.szIPv4), QByteArray("10.0.0.30"));
    EXPECT_EQ(m_fake.m_modifyParam.wPort, 8100);
    EXPECT_EQ(cell(QStringLiteral("A2"), LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.30"));
    EXPECT_EQ(QByteArray(m_pPanel->devices()[1]->ipv4Address), QByteArray("10.0.0.30"));
    EXPECT_EQ(m_pPanel->devices()[1]->port, 8100);
    EXPECT_EQ(QByteArray(m_pPanel->devices()[0]->ipv4Address), QByteArray("10.0.0.1"));
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Modify network parameter succeed.")});
}

// While the change is under way the library hands over what it heard of the
// terminal before the change (the terminal's own word from where it was):
// once the panel has taken everything, the row shows the change.
TEST_F(LanprobeActionsTest, WhatWasHeardBeforeAChangeDoesNotUndoItOnTheRow)
{
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    clickRow(QStringLiteral("A2"));
    m_fake.m_onModify = [this](const std::string&) {
        m_fake.deliver({CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.2")});
    };
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(
            pDialog,
            {{"m_pLineEditIpAddr", QStringLiteral("10.0.0.30")}, {"m_pLineEditPassword", QStringLiteral("Manager#2")}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    ASSERT_EQ(m_fake.m_nModifies, 1);
    applyEvents();
    EXPECT_EQ(cell(QStringLiteral("A2"), LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.30"));
    EXPECT_EQ(QByteArray(m_pPanel->devices()[1]->ipv4Address), QByteArray("10.0.0.30"));
    EXPECT_EQ(QByteArray(m_pPanel->devices()[1]->commandAddress), QByteArray("10.0.0.30"));
}

// While the change is under way the terminal announces it from its new
// address, and the library, which has not read the change's answer yet,
// hands that word over marked; the panel's thread, in the call, takes it up
// only after the change returned. The library then holds no mark on the
// serial (its record at the new address is not marked): the row shows the
// change, unmarked. A mark the library keeps (another address claimed the
// serial meanwhile, or before the change) stays on the row.
struct SMarkInsideChange
{
    const char* szName;
    const char* szFrom; // where the word handed over marked came from
    bool bKept;         // the library's record at the new address is still marked
};

void PrintTo(const SMarkInsideChange& markCase, std::ostream* pStream)
{
    *pStream << markCase.szName;
}

class LanprobeMarkInsideChangeTest : public LanprobeActionsTest, public ::testing::WithParamInterface<SMarkInsideChange>
{ };

TEST_P(LanprobeMarkInsideChangeTest, TheRowIsMarkedAfterTheChangeOnlyWhereTheLibraryKeptTheMark)
{
    const SMarkInsideChange& markCase = GetParam();
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    clickRow(QStringLiteral("A2"));
    m_fake.m_onModify = [this, &markCase](const std::string&) {
        LANPROBE_DEVICE_INFO word = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A2", markCase.szFrom);
        word.byMoved = 1;
        m_fake.deliver({word});
        // The library once the change is recorded: a known terminal at its
        // new address, whose record is what it said there.
        m_fake.m_mapChecks["A2"] = CFakeLanprobe::knownCheck(LANPROBE_CONFIRM_KNOWN, "10.0.0.30", "10.0.0.30", {});
        LANPROBE_DEVICE_INFO record = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.30");
        record.byMoved = markCase.bKept ? 1 : 0;
        m_fake.m_mapTargetRecords["A2"] = record;
    };
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(
            pDialog,
            {{"m_pLineEditIpAddr", QStringLiteral("10.0.0.30")}, {"m_pLineEditPassword", QStringLiteral("Manager#2")}});
        confirm(pDialog);
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    ASSERT_EQ(m_fake.m_nModifies, 1);
    applyEvents();
    EXPECT_EQ(role(QStringLiteral("A2"), LanprobeFrame::RoleMoved).toBool(), markCase.bKept);
    EXPECT_EQ(role(QStringLiteral("A2"), Qt::ToolTipRole).toString().isEmpty(), !markCase.bKept);
    if (!markCase.bKept) {
        EXPECT_EQ(cell(QStringLiteral("A2"), LanprobeFrame::ColumnIp), QStringLiteral("10.0.0.30"));
        EXPECT_EQ(QByteArray(m_pPanel->devices()[1]->commandAddress), QByteArray("10.0.0.30"));
    }
    EXPECT_FALSE(role(QStringLiteral("A1"), LanprobeFrame::RoleMoved).toBool());
}

INSTANTIATE_TEST_SUITE_P(LanprobeChange, LanprobeMarkInsideChangeTest,
                         ::testing::Values(SMarkInsideChange{"TheTerminalsOwnWord", "10.0.0.30", false},
                                           SMarkInsideChange{"AThirdAddress", "10.0.0.99", true},
                                           SMarkInsideChange{"TheNewAddressMarkedBefore", "10.0.0.30", true}),
                         [](const ::testing::TestParamInfo<SMarkInsideChange>& info) {
                             return std::string(info.param.szName);
                         });

// A marked word handed over inside a change that did not end as a plain
// success, or of another serial: the row of A2 is marked only where the
// library keeps A2's mark (a change the terminal refused moves nothing; one
// the terminal took but the file could not keep is still the move the
// library took), and another serial's mark is never dropped with A2's.
struct SMarkAroundChange
{
    const char* szName;
    const char* szSerial; // whose marked word from the new address is handed over
    int nOk;              // the change's result
    uint32_t nError;
    bool bA1Marked;
    bool bA2Marked;
};

void PrintTo(const SMarkAroundChange& markCase, std::ostream* pStream)
{
    *pStream << markCase.szName;
}

class LanprobeMarkAroundChangeTest : public LanprobeActionsTest, public ::testing::WithParamInterface<SMarkAroundChange>
{ };

TEST_P(LanprobeMarkAroundChangeTest, OnlyTheMarksTheLibraryKeepsStayOnTheRows)
{
    const SMarkAroundChange& markCase = GetParam();
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    clickRow(QStringLiteral("A2"));
    m_fake.m_nModifyResult = markCase.nOk;
    m_fake.m_nModifyError = markCase.nError;
    const bool bTaken = markCase.nOk == 1 || markCase.nError == LANPROBE_ERR_NOT_RECORDED;
    m_fake.m_onModify = [this, &markCase, bTaken](const std::string&) {
        LANPROBE_DEVICE_INFO word = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, markCase.szSerial, "10.0.0.30");
        word.byMoved = 1;
        m_fake.deliver({word});
        if (!bTaken)
            return;
        m_fake.m_mapChecks["A2"] = CFakeLanprobe::knownCheck(LANPROBE_CONFIRM_KNOWN, "10.0.0.30", "10.0.0.30", {});
        LANPROBE_DEVICE_INFO record = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.30");
        record.byMoved = markCase.bA2Marked ? 1 : 0;
        m_fake.m_mapTargetRecords["A2"] = record;
    };
    seams()->setNextDialogHandler([](QDialog* pDialog) {
        typeInto(
            pDialog,
            {{"m_pLineEditIpAddr", QStringLiteral("10.0.0.30")}, {"m_pLineEditPassword", QStringLiteral("Manager#2")}});
        confirm(pDialog);
        if (pDialog->isVisible())
            cancel(pDialog);
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    ASSERT_EQ(m_fake.m_nModifies, 1);
    applyEvents();
    EXPECT_EQ(role(QStringLiteral("A1"), LanprobeFrame::RoleMoved).toBool(), markCase.bA1Marked);
    EXPECT_EQ(role(QStringLiteral("A2"), LanprobeFrame::RoleMoved).toBool(), markCase.bA2Marked);
}

INSTANTIATE_TEST_SUITE_P(LanprobeChange, LanprobeMarkAroundChangeTest,
                         ::testing::Values(SMarkAroundChange{"AnotherSerialsWord", "A1", 1, 0, true, false},
                                           SMarkAroundChange{"TheTerminalRefusedTheChange", "A2", 0,
                                                             LANPROBE_ERR_WRONG_PASSWORD, false, true},
                                           SMarkAroundChange{"TheFileCouldNotKeepTheChange", "A2", 0,
                                                             LANPROBE_ERR_NOT_RECORDED, false, false}),
                         [](const ::testing::TestParamInfo<SMarkAroundChange>& info) {
                             return std::string(info.param.szName);
                         });

// Two changes in a row, the second back to where the first began, each
// with the terminal's word from its new address handed over marked before
// the change returned: the library holds no mark after either, nor does the row.
TEST_F(LanprobeActionsTest, TwoChangesInARowEachWithItsOwnEarlyWordLeaveTheRowUnmarked)
{
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    for (const char* szTo : {"10.0.0.30", "10.0.0.2"}) {
        SCOPED_TRACE(szTo);
        clickRow(QStringLiteral("A2"));
        m_fake.m_onModify = [this, szTo](const std::string&) {
            LANPROBE_DEVICE_INFO word = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A2", szTo);
            word.byMoved = 1;
            m_fake.deliver({word});
            m_fake.m_mapChecks["A2"] = CFakeLanprobe::knownCheck(LANPROBE_CONFIRM_KNOWN, szTo, szTo, {});
            m_fake.m_mapTargetRecords["A2"] = CFakeLanprobe::info(LANPROBE_EVENT_CHANGED, "A2", szTo);
        };
        seams()->setNextDialogHandler([szTo](QDialog* pDialog) {
            typeInto(
                pDialog,
                {{"m_pLineEditIpAddr", QLatin1String(szTo)}, {"m_pLineEditPassword", QStringLiteral("Manager#2")}});
            confirm(pDialog);
        });
        QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
        applyEvents();
        EXPECT_FALSE(role(QStringLiteral("A2"), LanprobeFrame::RoleMoved).toBool());
        EXPECT_EQ(cell(QStringLiteral("A2"), LanprobeFrame::ColumnIp), QLatin1String(szTo));
    }
    EXPECT_EQ(m_fake.m_nModifies, 2);
}

// The terminal leaves while the reset dialog is open: the dialog keeps its
// own copy (nothing of the gone row is read), but Export sends nothing to
// where the terminal was, and the operator is told it left.
TEST_F(LanprobeActionsTest, ResetKeyKeepsItsOwnCopyWhenTheTerminalLeavesAndSendsItNothing)
{
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    clickRow(QStringLiteral("A2"));
    m_fake.m_request.dwLength = 3;
    std::memcpy(m_fake.m_request.byData, "abc", 3);
    const QString strFile =
        QDir::temp().filePath(QStringLiteral("lanprobe-reset-%1").arg(QCoreApplication::applicationPid()));
    seams()->setNextDialogHandler([this, strFile](QDialog* pDialog) {
        feed({CFakeLanprobe::info(LANPROBE_EVENT_GONE, "A2", "")});
        seams()->setNextFileName(strFile);
        QTest::mouseClick(pDialog->findChild<QPushButton*>(QStringLiteral("m_pBtnExport")), Qt::LeftButton);
        cancel(pDialog);
    });
    QTest::mouseClick(button("m_resetKeyBtn"), Qt::LeftButton);
    EXPECT_EQ(m_fake.m_strConfigSerial, "");
    EXPECT_TRUE(m_fake.m_vecSent.empty());
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("A2 is no longer listed: nothing was done.")});
    EXPECT_FALSE(QFile::exists(strFile + QStringLiteral(".xml")));
    EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Restore Default Password")});
    EXPECT_TRUE(m_pPanel->isRefreshing());
    QFile::remove(strFile + QStringLiteral(".xml"));
}

// The reset dialog names the terminal it acts on: its serial and the
// address the action goes to.
TEST_F(LanprobeActionsTest, TheResetDialogNamesTheTerminalItActsOn)
{
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    clickRow(QStringLiteral("A2"));
    QString strNamed;
    seams()->setNextDialogHandler([&strNamed](QDialog* pDialog) {
        if (auto* pLabel = pDialog->findChild<QLabel*>(QStringLiteral("m_pLabelTerminal")))
            strNamed = pLabel->text();
        cancel(pDialog);
    });
    QTest::mouseClick(button("m_resetKeyBtn"), Qt::LeftButton);
    EXPECT_EQ(seams()->dialogTitles(), QStringList{QStringLiteral("Restore Default Password")});
    EXPECT_EQ(strNamed, QStringLiteral("A2 at 10.0.0.2"));
}

// A known terminal's row that shows what the known-terminals file holds
// (its record has no type): an action on it, past the question, opens no
// dialog on that record, sends nothing and says why.
TEST_F(LanprobeActionsTest, ActionsOnARowFromTheKnownTerminalsFileOpenNothingAndSayWhy)
{
    m_fake.m_mapChecks["K1"].dwReasons = LANPROBE_CONFIRM_KNOWN | LANPROBE_CONFIRM_OTHER_ADDRESS;
    auto fileOnly = CFakeLanprobe::info(LANPROBE_EVENT_FOUND, "K1", "10.0.0.1", 0);
    fileOnly.byMoved = 1;
    feed({fileOnly});
    struct Case
    {
        const char* szButton;
        QString strToast;
    };
    const Case cases[] = {
        {"m_modifyParaBtn", QStringLiteral("Modify network parameter failed.The device did not answer.")},
        {"m_resetKeyBtn", QStringLiteral("K1: the key was not reset. The device did not answer.")},
    };
    for (const Case& c : cases) {
        seams()->clear();
        clickRow(QStringLiteral("K1"));
        seams()->setNextAnswer(1); // the marked row's question: go on
        QTest::mouseClick(button(c.szButton), Qt::LeftButton);
        EXPECT_EQ(seams()->dialogTitles(), QStringList()) << c.szButton;
        EXPECT_EQ(seams()->toasts(), QStringList{c.strToast}) << c.szButton;
        EXPECT_EQ(m_fake.m_nModifies, 0) << c.szButton;
        EXPECT_EQ(m_fake.m_strConfigSerial, "") << c.szButton;
        EXPECT_TRUE(m_pPanel->isRefreshing()) << c.szButton;
    }
}

// What the library heard before a change through the network-parameter form
// returned waits for the GUI thread while the change runs: heard inside the
// call, while the form was open, or taken into the panel's turns of 256
// before the form opened. After a change that moved A2 from 10.0.0.2, its
// unmarked word from 10.0.0.2 does not undo the row, nor does a report that
// it was gone (a farewell from there, or its silence there: the terminal
// has just answered the change); everything else that waits (other serials,
// from that address too, another terminal gone, a marked claim, the
// terminal's word from its new address, its announcement of a change that
// kept its address or of one that failed) still reaches the rows.
enum class EHeard
{
    InsideTheCall,
    WhileTheFormIsOpen,
    InTurnsBeforeTheFormOpened
};

struct SExpectedCell
{
    const char* szSerial;
    int nColumn;
    const char* szText;
};

struct SHeardCase
{
    const char* szName;
    const char* szTypedIp;   // empty: the address is left as it stands
    const char* szTypedMask; // empty: the mask is left as it stands
    bool bFails;
    EHeard eWhen;
    std::vector<LANPROBE_DEVICE_INFO> (*heard)();
    std::vector<SExpectedCell> cells;
    std::vector<const char*> gone; // serials no longer listed
    bool bMarked;                  // A2's row
};

void PrintTo(const SHeardCase& c, std::ostream* pOut)
{
    *pOut << c.szName;
}

LANPROBE_DEVICE_INFO heardOf(uint32_t nKind, const char* szSerial, const char* szIp, const char* szDescription,
                             bool bMarked = false)
{
    LANPROBE_DEVICE_INFO record = CFakeLanprobe::info(nKind, szSerial, szIp);
    std::snprintf(record.szDescription, sizeof(record.szDescription), "%s", szDescription);
    record.byMoved = bMarked ? 1 : 0;
    return record;
}

// A2's own unmarked word from the address it left.
LANPROBE_DEVICE_INFO leftWord()
{
    return heardOf(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.2", "Heard before");
}

// 300 new terminals (more than one turn of the panel), then A2's word from the address it left.
std::vector<LANPROBE_DEVICE_INFO> floodThenLeftWord()
{
    std::vector<LANPROBE_DEVICE_INFO> records;
    for (int n = 0; n < 300; ++n) {
        char szSerial[8];
        char szIp[16];
        std::snprintf(szSerial, sizeof(szSerial), "F%03d", n);
        std::snprintf(szIp, sizeof(szIp), "10.0.%d.%d", 1 + n / 200, n % 200 + 1);
        records.push_back(CFakeLanprobe::info(LANPROBE_EVENT_FOUND, szSerial, szIp));
    }
    records.push_back(leftWord());
    return records;
}

const SHeardCase kHeardCases[] = {
    {"AnotherSerialFromTheAddressItLeft",
     "10.0.0.30",
     "",
     false,
     EHeard::InsideTheCall,
     [] {
         return std::vector<LANPROBE_DEVICE_INFO>{leftWord(), heardOf(LANPROBE_EVENT_FOUND, "B9", "10.0.0.2", "B")};
     },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"},
      {"A2", LanprobeFrame::ColumnDescription, "DS-SIM"},
      {"B9", LanprobeFrame::ColumnIp, "10.0.0.2"}},
     {},
     false},
    {"AnotherSerialChanged",
     "10.0.0.30",
     "",
     false,
     EHeard::InsideTheCall,
     [] {
         return std::vector<LANPROBE_DEVICE_INFO>{leftWord(),
                                                  heardOf(LANPROBE_EVENT_CHANGED, "A1", "10.0.0.1", "Renamed")};
     },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"}, {"A1", LanprobeFrame::ColumnDescription, "Renamed"}},
     {},
     false},
    {"AnotherSerialGone",
     "10.0.0.30",
     "",
     false,
     EHeard::InsideTheCall,
     [] {
         return std::vector<LANPROBE_DEVICE_INFO>{leftWord(), CFakeLanprobe::info(LANPROBE_EVENT_GONE, "A1", "")};
     },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"}},
     {"A1"},
     false},
    {"ItsOwnGoneFromTheAddressItLeft",
     "10.0.0.30",
     "",
     false,
     EHeard::InsideTheCall,
     [] { return std::vector<LANPROBE_DEVICE_INFO>{CFakeLanprobe::info(LANPROBE_EVENT_GONE, "A2", "")}; },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"}},
     {},
     false},
    {"AMarkedClaim",
     "10.0.0.30",
     "",
     false,
     EHeard::InsideTheCall,
     [] { return std::vector<LANPROBE_DEVICE_INFO>{heardOf(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.2", "Claim", true)}; },
     {},
     {},
     true},
    {"TheTerminalsWordFromItsNewAddress",
     "10.0.0.30",
     "",
     false,
     EHeard::InsideTheCall,
     [] {
         return std::vector<LANPROBE_DEVICE_INFO>{leftWord(),
                                                  heardOf(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.30", "Announced")};
     },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"}, {"A2", LanprobeFrame::ColumnDescription, "Announced"}},
     {},
     false},
    {"AChangeThatKeepsTheAddress",
     "",
     "255.255.0.0",
     false,
     EHeard::InsideTheCall,
     [] { return std::vector<LANPROBE_DEVICE_INFO>{heardOf(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.2", "Announced")}; },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.2"}, {"A2", LanprobeFrame::ColumnDescription, "Announced"}},
     {},
     false},
    {"TheSameAddressTyped",
     "10.0.0.2",
     "255.255.0.0",
     false,
     EHeard::InsideTheCall,
     [] { return std::vector<LANPROBE_DEVICE_INFO>{heardOf(LANPROBE_EVENT_CHANGED, "A2", "10.0.0.2", "Announced")}; },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.2"}, {"A2", LanprobeFrame::ColumnDescription, "Announced"}},
     {},
     false},
    {"AFailedChange",
     "10.0.0.30",
     "",
     true,
     EHeard::InsideTheCall,
     [] { return std::vector<LANPROBE_DEVICE_INFO>{leftWord()}; },
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.2"}, {"A2", LanprobeFrame::ColumnDescription, "Heard before"}},
     {},
     false},
    {"MoreThanOneTurnInsideTheCall",
     "10.0.0.30",
     "",
     false,
     EHeard::InsideTheCall,
     &floodThenLeftWord,
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"},
      {"A2", LanprobeFrame::ColumnDescription, "DS-SIM"},
      {"F000", LanprobeFrame::ColumnIp, "10.0.1.1"},
      {"F299", LanprobeFrame::ColumnIp, "10.0.2.100"}},
     {},
     false},
    // Heard before the change was sent: the row may show it before the
    // change, never after it.
    {"MoreThanOneTurnWhileTheFormIsOpen",
     "10.0.0.30",
     "",
     false,
     EHeard::WhileTheFormIsOpen,
     &floodThenLeftWord,
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"}, {"F299", LanprobeFrame::ColumnIp, "10.0.2.100"}},
     {},
     false},
    {"InTurnsBeforeTheFormOpened",
     "10.0.0.30",
     "",
     false,
     EHeard::InTurnsBeforeTheFormOpened,
     &floodThenLeftWord,
     {{"A2", LanprobeFrame::ColumnIp, "10.0.0.30"}, {"F299", LanprobeFrame::ColumnIp, "10.0.2.100"}},
     {},
     false},
};

class LanprobeHeardBeforeAChangeTest : public LanprobeActionsTest, public ::testing::WithParamInterface<SHeardCase>
{ };

TEST_P(LanprobeHeardBeforeAChangeTest, OnlyTheWordFromTheAddressItLeftIsDropped)
{
    const SHeardCase& c = GetParam();
    feed({found("A1", "10.0.0.1"), found("A2", "10.0.0.2")});
    clickRow(QStringLiteral("A2"));
    const std::vector<LANPROBE_DEVICE_INFO> heard = c.heard();
    if (c.eWhen == EHeard::InTurnsBeforeTheFormOpened) {
        m_fake.deliver(heard);
        QCoreApplication::sendPostedEvents(m_pPanel.get(), QEvent::User); // one turn
        ASSERT_TRUE(m_pPanel->isApplyingRecords());
    }
    if (c.eWhen == EHeard::InsideTheCall)
        m_fake.m_onModify = [this, &heard](const std::string&) { m_fake.deliver(heard); };
    if (c.bFails) {
        m_fake.m_nModifyResult = 0;
        m_fake.m_nModifyError = LANPROBE_ERR_NO_ANSWER;
    }
    bool bStillInTurns = true;
    seams()->setNextDialogHandler([&](QDialog* pDialog) {
        bStillInTurns = m_pPanel->isApplyingRecords();
        if (c.eWhen == EHeard::WhileTheFormIsOpen)
            m_fake.deliver(heard);
        std::vector<std::pair<const char*, QString>> fields = {{"m_pLineEditPassword", QStringLiteral("Manager#2")}};
        if (*c.szTypedIp)
            fields.push_back({"m_pLineEditIpAddr", QLatin1String(c.szTypedIp)});
        if (*c.szTypedMask)
            fields.push_back({"m_pLineEditSubnetMask", QLatin1String(c.szTypedMask)});
        typeInto(pDialog, fields);
        confirm(pDialog);
        if (pDialog->isVisible())
            cancel(pDialog); // a failed change keeps the form open
    });
    QTest::mouseClick(button("m_modifyParaBtn"), Qt::LeftButton);
    ASSERT_EQ(m_fake.m_nModifies, 1);
    EXPECT_TRUE(c.eWhen != EHeard::InTurnsBeforeTheFormOpened || bStillInTurns)
        << "the records were applied before the form opened";
    applyEvents();

    for (const SExpectedCell& cell : c.cells)
        EXPECT_EQ(this->cell(QLatin1String(cell.szSerial), cell.nColumn), QLatin1String(cell.szText))
            << cell.szSerial << " column " << cell.nColumn;
    for (const char* szSerial : c.gone)
        EXPECT_EQ(row(QLatin1String(szSerial)), -1) << szSerial;
    EXPECT_EQ(role(QStringLiteral("A2"), LanprobeFrame::RoleMoved).toBool(), c.bMarked);
    ASSERT_GE(row(QStringLiteral("A2")), 0);
}

INSTANTIATE_TEST_SUITE_P(Heard, LanprobeHeardBeforeAChangeTest, ::testing::ValuesIn(kHeardCases),
                         [](const ::testing::TestParamInfo<SHeardCase>& info) { return info.param.szName; });

} // namespace
} // namespace fleetdecktest
