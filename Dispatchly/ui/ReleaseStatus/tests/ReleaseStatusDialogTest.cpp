// The status dialog of a release task: its rows by stored state, the upload
// records and task notices that move them, and the cancel and republish of
// single terminals, sent to simulated terminals (termsim) registered with a
// real uplink listener on 127.0.0.1.
#include "ui/ReleaseStatus/CReleaseStatusDialog.h"
#include "logical/ReleaseTask/CReleaseTask.h"
#include "ui/CreateRelease/tests/ReleaseFixture.h"
#include "ui/ReleaseStatus/ReleaseOperationProxy.h"
#include "logical/ReleaseTask/ReleaseStatus.h"
#include "control/ReleaseThreadPool/ReleaseStatusProcess.h"

#include <CLogCapture.h>
#include <CTestClock.h>

#include <Datacourt/CGetUploadProcessThreadPool.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CProgressBar.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <thread>

namespace Dispatchly {

namespace {

class ReleaseStatusDialogTest : public ReleaseFixture
{
protected:
    void SetUp() override
    {
        ReleaseFixture::SetUp();
        m_pPage = std::make_unique<QWidget>();
        m_pPage->resize(1200, 700);
        auto* pShade = new Loomkit::CShadeFrame(m_pPage.get());
        m_pDialog = new CReleaseStatusDialog(pShade, m_pPage.get());
        m_pDialog->setFixedWidth(800);
        m_pPage->show();
    }
    void TearDown() override
    {
        m_pPage.reset();
        ReleaseFixture::TearDown();
    }

    // A terminal entered in the registry only (not online); its id.
    static int registered(const std::string& strName, int nHost)
    {
        const auto pDevice = screens()->createDevice(strName, param(strName, "127.0.0." + std::to_string(nHost)));
        EXPECT_TRUE(pDevice);
        return pDevice ? pDevice->getID() : -1;
    }
    static int createTask(int nKind, const std::vector<int>& vecDevices, int nSourceId = 5)
    {
        static int s_nTask = 0;
        ReleaseTaskInfo info;
        info.strTaskName = "task " + std::to_string(++s_nTask);
        info.nReleaseType = nKind;
        info.nSourceId = nSourceId;
        info.vecDeviceIds = vecDevices;
        const auto pTask = manager()->createTask(info);
        EXPECT_TRUE(pTask);
        if (!pTask)
            return -1;
        pTask->setTaskReleaseStatus(Releasing, "2031-01-01 10:00:00");
        return pTask->getTaskId();
    }
    static void setState(int nTask, int nDevice, ReleaseStatus eState)
    {
        ASSERT_TRUE(manager()->getTask(nTask)->setDeviceReleaseStatus(nDevice, eState));
    }

    QString text(int nRow, int nColumn) const { return m_pDialog->rowModel()->item(nRow, nColumn)->text(); }
    // The line under the task's name that says why Republish is disabled; empty when none is shown.
    QString shownReason() const
    {
        auto* pLabel = m_pDialog->findChild<QLabel*>(QStringLiteral("labelRepublishUnavailable"));
        return pLabel && pLabel->isVisibleTo(m_pDialog) ? pLabel->text() : QString();
    }
    bool cancelEnabled(int nRow) const { return m_pDialog->operationWidget(nRow)->cancelButton()->isEnabled(); }
    bool republishShown(int nRow) const { return !m_pDialog->operationWidget(nRow)->republishButton()->isHidden(); }
    int bar(int nRow) const
    {
        Loomkit::CProgressBar* pBar = m_pDialog->progressBar(nRow);
        return pBar ? pBar->value() : -1;
    }
    // Progress bars that would be drawn: a bar taken from its cell must not
    // stay behind over the table.
    int barsShown() const
    {
        const auto bars = m_pDialog->findChildren<Loomkit::CProgressBar*>();
        return int(std::count_if(bars.begin(), bars.end(), [](QWidget* pBar) { return !pBar->isHidden(); }));
    }
    // A record of no release (kind 0) unless a schedule source is given.
    static void upload(const std::string& strAccount, int nCode, int nProgress, bool bIgnore = false,
                       unsigned nScheduleId = 0, unsigned nSequence = 0)
    {
        Datacourt::UploadState state;
        state.strDevAccount = strAccount;
        state.type = nCode;
        state.nProgress = nProgress;
        state.byIgnore = bIgnore ? 1 : 0;
        state.nKind = nScheduleId != 0 ? 1 : 0;
        state.nSourceId = nScheduleId;
        state.nSequence = nSequence;
        emit Datacourt::CGetUploadProcessThreadPool::Instance()->signalUploadStateUpdate(state);
    }
    void click(QPushButton* pButton, int nAnswer)
    {
        Loomkit::CTestSeams::Instance()->setNextAnswer(nAnswer);
        QTest::mouseClick(pButton, Qt::LeftButton);
    }

    std::unique_ptr<QWidget> m_pPage;
    CReleaseStatusDialog* m_pDialog = nullptr;
};

} // namespace

// The row highlighted is the terminal's the operator acts on: a row clicked,
// then the row whose Cancel or Republish is pressed (answered either way),
// one at a time.
TEST_F(ReleaseStatusDialogTest, TheRowHighlightedIsTheRowActedOn)
{
    const std::vector<int> devices = {online("hall", 2), online("lobby", 3), online("stairs", 4)};
    const int nTask = createTask(Schedule, devices);
    setState(nTask, devices[0], Releasing);
    setState(nTask, devices[1], Failed);
    setState(nTask, devices[2], Releasing);
    m_pDialog->show();
    m_pDialog->showTask(nTask);
    auto* pTable = m_pDialog->findChild<QTableView*>(QStringLiteral("tableViewReleaseDevice"));
    ASSERT_TRUE(pTable);
    const auto highlighted = [pTable] {
        std::vector<int> rows;
        for (const QModelIndex& index : pTable->selectionModel()->selectedRows())
            rows.push_back(index.row());
        return rows;
    };
    EXPECT_EQ(std::vector<int>{}, highlighted());
    QTest::mouseClick(pTable->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pTable->visualRect(m_pDialog->rowModel()->index(0, CReleaseStatusDialog::ColumnName)).center());
    ASSERT_EQ(std::vector<int>{0}, highlighted());
    struct Press
    {
        int nRow;
        bool bCancel; // else Republish
        int nAnswer;
    };
    for (const Press& press : {Press{2, true, 0}, Press{1, false, 0}, Press{0, true, 0}, Press{1, false, 1}}) {
        SCOPED_TRACE(testing::Message() << "row " << press.nRow << (press.bCancel ? " Cancel" : " Republish"));
        ReleaseOperationProxy* pProxy = m_pDialog->operationWidget(press.nRow);
        ASSERT_TRUE(pProxy);
        click(press.bCancel ? pProxy->cancelButton() : pProxy->republishButton(), press.nAnswer);
        EXPECT_EQ(std::vector<int>{press.nRow}, highlighted());
    }
}

TEST_F(ReleaseStatusDialogTest, RowsFollowTheStoredStates)
{
    struct Row
    {
        ReleaseStatus eState;
        const char* szText;
        int nBar; // -1: no progress bar
        bool bCancel, bRepublish;
    };
    const Row aRows[] = {
        {NotRelease, "not release", 0, false, false},    {Success, "publishing succeeded.", 100, false, false},
        {Failed, "publishing failed.", -1, false, true}, {Canceled, "publishing canceled.", -1, false, true},
        {Releasing, "publishing...", 0, true, false},
    };
    std::vector<int> vecDevices;
    for (int i = 0; i < 6; ++i)
        vecDevices.push_back(registered("screen " + std::to_string(i), 10 + i));
    // The second terminal is deleted after the release: it gets no row.
    const std::vector<int> vecShown = {vecDevices[0], vecDevices[2], vecDevices[3], vecDevices[4], vecDevices[5]};
    for (const int nKind : {int(Schedule), int(InsertText)}) {
        SCOPED_TRACE(nKind);
        const int nTask = createTask(nKind, vecDevices);
        for (size_t i = 0; i < vecShown.size(); ++i)
            if (aRows[i].eState != NotRelease)
                setState(nTask, vecShown[i], aRows[i].eState);
        if (nKind == Schedule) {
            ASSERT_TRUE(screens()->deleteDevice(vecDevices[1]));
        }

        m_pDialog->showTask(nTask);
        EXPECT_EQ(nTask, m_pDialog->shownTaskId());
        ASSERT_EQ(5, m_pDialog->rowModel()->rowCount());
        for (int nRow = 0; nRow < 5; ++nRow) {
            const Row& row = aRows[nRow];
            SCOPED_TRACE(row.szText);
            EXPECT_EQ(QString::number(nRow + 1), text(nRow, 0));
            EXPECT_EQ(vecShown[nRow], m_pDialog->rowModel()->item(nRow, 0)->data(Qt::UserRole + 2).toInt());
            EXPECT_EQ(QString::fromStdString(screens()->findDeviceByID(vecShown[nRow])->getName()), text(nRow, 1));
            EXPECT_EQ(row.szText, text(nRow, 2).toStdString());
            EXPECT_EQ(row.nBar, bar(nRow));
            EXPECT_EQ(row.nBar < 0 ? "" : "not publishing", text(nRow, 3).toStdString());
            EXPECT_EQ(row.bCancel, cancelEnabled(nRow));
            // Captions are sent from the caption page: nothing to republish.
            EXPECT_EQ(row.bRepublish && nKind != InsertText, republishShown(nRow));
        }
    }

    // An id that names no task changes nothing: the dialog still shows (and
    // observes) the last task, so closing it leaves that task's observers;
    // a later notice of that task never reaches the deleted dialog.
    const int nShown = m_pDialog->shownTaskId();
    m_pDialog->showTask(9999);
    EXPECT_EQ(5, m_pDialog->rowModel()->rowCount());
    EXPECT_EQ(nShown, m_pDialog->shownTaskId());
    // Showing the same task again (a refresh) keeps one registration: a
    // second one outlived the dialog and took the task's next notice.
    const auto pShown = manager()->getTask(nShown);
    m_pDialog->showTask(nShown);
    EXPECT_EQ(1, pShown->ObserverCount());
    m_pPage.reset();
    EXPECT_EQ(0, pShown->ObserverCount());
    setState(nShown, vecShown[4], Failed);
}

TEST_F(ReleaseStatusDialogTest, UploadRecordsMoveTheRowsWhileTheTaskIsOpen)
{
    const int nHall = registered("hall", 2);
    const int nGate = registered("gate", 3);
    const int nTask = createTask(Schedule, {nHall, nGate});
    setState(nTask, nHall, Releasing);
    setState(nTask, nGate, Releasing);
    m_pDialog->showTask(nTask);

    struct Case
    {
        const char* szAccount;
        int nCode, nProgress;
        bool bIgnore;
        int nRow; // the row that changes; -1: none
        const char* szText;
        int nBar;
        bool bCancel, bRepublish;
    };
    const Case aCases[] = {
        {"hall", 101, 40, false, 0, "publishing...", 40, true, false},
        {"gate", 103, 10, false, 1, "publishing failed. Insufficient storage space.", -1, false, true},
        {"gate", 101, 70, true, -1, nullptr, 0, false, false}, // flagged: settled already
        {"nobody", 102, 0, false, -1, nullptr, 0, false, false},
        {"hall", 999, 55, false, 0, "publishing...", 55, true, false}, // unknown code: text and buttons stay
        {"hall", 100, 100, false, 0, "publishing succeeded.", 100, false, false},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::string(c.szAccount) + " " + std::to_string(c.nCode));
        const QString strHall = text(0, 2), strGate = text(1, 2);
        const int nHallBar = bar(0), nGateBar = bar(1);
        upload(c.szAccount, c.nCode, c.nProgress, c.bIgnore);
        if (c.nRow < 0) {
            EXPECT_EQ(strHall, text(0, 2));
            EXPECT_EQ(strGate, text(1, 2));
            EXPECT_EQ(nHallBar, bar(0));
            EXPECT_EQ(nGateBar, bar(1));
            continue;
        }
        EXPECT_EQ(c.szText, text(c.nRow, 2).toStdString());
        EXPECT_EQ(c.nBar, bar(c.nRow));
        EXPECT_EQ(c.bCancel, cancelEnabled(c.nRow));
        EXPECT_EQ(c.bRepublish, republishShown(c.nRow));
    }
    EXPECT_EQ(100, m_pDialog->rowModel()->item(0, 2)->data(Qt::UserRole + 32).toInt());
    EXPECT_EQ(103, m_pDialog->rowModel()->item(1, 2)->data(Qt::UserRole + 32).toInt());

    // A finished task (2 or 3) takes no more records.
    for (const ReleaseStatus eState : {Success, Failed}) {
        manager()->getTask(nTask)->setTaskReleaseStatus(eState, "2031-01-01 10:05:00");
        upload("gate", 101, 80);
        EXPECT_EQ("publishing failed. Insufficient storage space.", text(1, 2).toStdString()) << eState;
        EXPECT_EQ(-1, bar(1));
    }
    // ... save a result of its own release to that terminal (schedule 5), which
    // the release tracking may have applied to the task a moment earlier;
    // a result of another release still changes nothing.
    manager()->getTask(nTask)->setDeviceSequence(nGate, 77);
    upload("gate", 100, 100, false, 5, 78);
    EXPECT_EQ("publishing failed. Insufficient storage space.", text(1, 2).toStdString());
    upload("gate", 100, 100, false, 6, 77);
    EXPECT_EQ("publishing failed. Insufficient storage space.", text(1, 2).toStdString());
    upload("gate", 100, 100, false, 5, 77);
    EXPECT_EQ("publishing succeeded.", text(1, 2).toStdString());
    EXPECT_EQ(100, bar(1));
    EXPECT_FALSE(republishShown(1));
}

// Every way a terminal ends reads the same while the task is open (from
// its upload record and the task's notice) and after a restart (from
// "ReleaseDB"): one wording per state, a failure with its cause, and one
// progress cell per state: a full bar for a success, none for a terminal
// that failed or was cancelled, whatever progress it had reached.
TEST_F(ReleaseStatusDialogTest, EachEndReadsTheSameLiveAndAfterARestart)
{
    const std::string strMaterial = "Material 11 named by page 1 of program 2 cannot be found.";
    const std::string strRefused = "The terminal refused the operation (result 9).";
    struct Case
    {
        const char* szName;
        int nCode; // the transfer's record; 0: the release job failed with the cause
        std::string strCause;
        std::string strText;
        int nBar; // -1: no progress bar
    };
    const Case aCases[] = {
        {"hall", 100, "", "publishing succeeded.", 100},
        {"gate", 103, "", "publishing failed. Insufficient storage space.", -1},
        {"yard", 102, "", "publishing failed.", -1},
        {"dock", 102, strMaterial, "publishing failed. " + strMaterial, -1},
        {"roof", 0, strRefused, "publishing failed. " + strRefused, -1},
        {"door", 104, "", "publishing canceled.", -1},
    };
    std::vector<int> vecDevices;
    for (const Case& c : aCases)
        vecDevices.push_back(registered(c.szName, 10 + int(vecDevices.size())));
    const int nTask = createTask(Schedule, vecDevices);
    for (const int nDevice : vecDevices)
        setState(nTask, nDevice, Releasing);
    m_pDialog->showTask(nTask);

    for (size_t i = 0; i < vecDevices.size(); ++i) {
        const Case& c = aCases[i];
        SCOPED_TRACE(c.szName);
        if (c.nCode == 0) {
            ASSERT_TRUE(manager()->getTask(nTask)->setDeviceFailed(vecDevices[i], c.strCause));
        } else {
            Datacourt::UploadState record;
            record.strDevAccount = c.szName;
            record.nLinkHandle = int(i) + 1;
            record.type = c.nCode;
            record.nProgress = c.nCode == 100 ? 100 : 30;
            record.nKind = 1;
            record.nSourceId = 5;
            record.strCause = c.strCause;
            ReleaseStatusProcess::updateReleaseStatus(record, vecDevices[i], nullptr);
            emit Datacourt::CGetUploadProcessThreadPool::Instance()->signalUploadStateUpdate(record);
        }
        EXPECT_TRUE(waitUntil([&] { return text(int(i), 2).toStdString() == c.strText; }))
            << text(int(i), 2).toStdString();
    }
    ASSERT_EQ(Failed, manager()->getTask(nTask)->getReleaseStatus());
    EXPECT_TRUE(waitUntil([&] {
        for (size_t i = 0; i < vecDevices.size(); ++i)
            if (bar(int(i)) != aCases[i].nBar)
                return false;
        return true;
    }));
    for (size_t i = 0; i < vecDevices.size(); ++i) {
        EXPECT_EQ(aCases[i].nBar, bar(int(i))) << aCases[i].szName;
        EXPECT_EQ(aCases[i].nBar < 0 ? "" : "not publishing", text(int(i), 3).toStdString()) << aCases[i].szName;
    }
    EXPECT_EQ(1, barsShown());

    manager()->uninit();
    manager()->loadTasks();
    m_pDialog->showTask(nTask);
    for (size_t i = 0; i < vecDevices.size(); ++i) {
        EXPECT_EQ(aCases[i].strText, text(int(i), 2).toStdString()) << aCases[i].szName;
        EXPECT_EQ(aCases[i].nBar, bar(int(i))) << aCases[i].szName;
    }
    EXPECT_EQ(1, barsShown());
}

// A client shut down while releasing cancels the terminals still on their
// way; after the restart their rows say the client ended, while an operator's
// cancel reads as before.
TEST_F(ReleaseStatusDialogTest, TerminalsLeftByAClientThatEndedSaySo)
{
    const int nHall = registered("hall", 2);
    const int nGate = registered("gate", 3);
    const int nDoor = registered("door", 4);
    const int nRoof = registered("roof", 5);
    const int nTask = createTask(Schedule, {nHall, nGate, nDoor, nRoof});
    setState(nTask, nHall, Success);
    setState(nTask, nGate, Releasing);
    setState(nTask, nRoof, Canceled); // by the operator
    m_pDialog->showTask(nTask);
    EXPECT_EQ("publishing canceled.", text(3, 2).toStdString());

    manager()->uninit();
    ASSERT_TRUE(manager()->loadTasks());
    m_pDialog->showTask(nTask);
    const char* const aszRead[] = {"publishing succeeded.", "publishing canceled. The client ended during the release.",
                                   "publishing canceled. The client ended during the release.", "publishing canceled."};
    for (int nRow = 0; nRow < 4; ++nRow)
        EXPECT_EQ(aszRead[nRow], text(nRow, 2).toStdString()) << nRow;
}

// A Republish of a terminal the ended client left that cannot be sent says
// why, and the row keeps saying the client ended: live, when the task's
// notice comes, and when the task is opened again. The terminal offline,
// and one that refuses the command.
TEST_F(ReleaseStatusDialogTest, AFailedRepublishOfATerminalLeftByAnEndedClientKeepsItsCause)
{
    const int nOffline = registered("hall", 2);
    const int nRefusing = online("gate", 3);
    terminal(0).commands().refuse(NET_UCMS_CMD_RESCHEDULE, 9);
    const int nTask = createTask(Schedule, {nOffline, nRefusing});
    setState(nTask, nOffline, Releasing);
    setState(nTask, nRefusing, Releasing);
    manager()->uninit();
    ASSERT_TRUE(manager()->loadTasks());
    const std::string strEnded = "publishing canceled. The client ended during the release.";
    const struct
    {
        int nDevice;
        const char* szWhy; // what the toast says after "republishing failed. "
    } cases[] = {{nOffline, "The terminal is offline or not logged in."},
                 {nRefusing, "The terminal refused the operation (result 9)."}};
    for (int nRow = 0; nRow < 2; ++nRow) {
        SCOPED_TRACE(nRow);
        m_pDialog->showTask(nTask);
        ASSERT_EQ(strEnded, text(nRow, 2).toStdString());
        ASSERT_TRUE(republishShown(nRow));
        Loomkit::CTestSeams::Instance()->clear();
        click(m_pDialog->operationWidget(nRow)->republishButton(), 1);
        ASSERT_EQ(1, toasts().size());
        EXPECT_EQ(std::string("republishing failed. ") + cases[nRow].szWhy, toasts().front().toStdString());
        EXPECT_EQ(Canceled, deviceState(nTask, cases[nRow].nDevice));
        EXPECT_EQ(strEnded, text(nRow, 2).toStdString());
        EXPECT_TRUE(republishShown(nRow));
        // The task's notice of the change shows the stored state.
        emit m_pDialog->signalReleaseTaskEvent(ReleaseTaskEvent({nTask, cases[nRow].nDevice, Canceled}));
        EXPECT_EQ(strEnded, text(nRow, 2).toStdString());
        m_pDialog->showTask(nTask);
        EXPECT_EQ(strEnded, text(nRow, 2).toStdString());
    }
}

// Cancel or Republish of a terminal deleted from the device list while its
// row is shown sends nothing and says why: without a question when it is
// gone at the click, after it when it goes while the question is shown. The
// row and the stored state keep the terminal's state and cause. So too for
// a task deleted while shown.
TEST_F(ReleaseStatusDialogTest, ARowWhoseTerminalLeftTheDeviceListSaysWhyNothingIsSent)
{
    const std::string strCause = "The terminal is offline or not logged in.";
    const struct
    {
        bool bRepublish;
        bool bGoneAtClick; // else it goes while the question is shown
        const char* szToast;
    } cases[] = {
        {true, true, "republishing failed. The terminal is no longer in the device list."},
        {true, false, "republishing failed. The terminal is no longer in the device list."},
        {false, true, "cancel release failed. The terminal is no longer in the device list."},
        {false, false, "cancel release failed. The terminal is no longer in the device list."},
    };
    size_t nTerminal = 0; // one simulated terminal a case
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szToast + std::string(c.bGoneAtClick ? " at the click" : " during the question"));
        const int nDevice = online("hall " + std::to_string(nTerminal), 20 + int(nTerminal));
        const int nTask = createTask(Schedule, {nDevice});
        const auto pTask = manager()->getTask(nTask);
        if (c.bRepublish) {
            ASSERT_TRUE(pTask->setDeviceFailed(nDevice, strCause));
        } else {
            setState(nTask, nDevice, Releasing);
        }
        m_pDialog->showTask(nTask);
        const QString strRow = text(0, 2);
        const int nState = deviceState(nTask, nDevice);
        QPushButton* pButton = c.bRepublish ? m_pDialog->operationWidget(0)->republishButton()
                                            : m_pDialog->operationWidget(0)->cancelButton();
        ASSERT_TRUE(pButton->isVisibleTo(m_pDialog) && pButton->isEnabled());
        const size_t nBefore = releaseCommands(nTerminal);

        Loomkit::CTestSeams::Instance()->clear();
        QMetaObject::Connection deleting;
        if (c.bGoneAtClick) {
            ASSERT_TRUE(screens()->deleteDevice(nDevice));
        } else {
            deleting = QObject::connect(Loomkit::CTestSeams::Instance(), &Loomkit::CTestSeams::signalQuestionAsked,
                                        m_pDialog, [&] { EXPECT_TRUE(screens()->deleteDevice(nDevice)); });
        }
        click(pButton, 1);
        QObject::disconnect(deleting);
        EXPECT_EQ(c.bGoneAtClick ? 0 : 1, Loomkit::CTestSeams::Instance()->questions().size());
        EXPECT_EQ(QStringList{QString::fromUtf8(c.szToast)}, toasts());
        EXPECT_EQ(nBefore, releaseCommands(nTerminal));
        EXPECT_EQ(nState, deviceState(nTask, nDevice));
        ReleaseDeviceInfo stored;
        ASSERT_TRUE(pTask->findReleaseDevice(nDevice, stored));
        EXPECT_EQ(c.bRepublish ? strCause : std::string(), stored.strCause);
        EXPECT_EQ(strRow, text(0, 2));
        EXPECT_EQ(c.bRepublish, republishShown(0));
        EXPECT_EQ(!c.bRepublish, cancelEnabled(0));
        Loomkit::CTestSeams::Instance()->clear(); // an answer no question took
        ++nTerminal;
    }

    // The task deleted while shown: the same, naming the task.
    const int nDevice = online("gate", 30);
    const int nTask = createTask(Schedule, {nDevice});
    ASSERT_TRUE(manager()->getTask(nTask)->setDeviceFailed(nDevice, strCause));
    m_pDialog->showTask(nTask);
    ASSERT_TRUE(manager()->deleteTask(nTask));
    Loomkit::CTestSeams::Instance()->clear();
    click(m_pDialog->operationWidget(0)->republishButton(), 1);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
    EXPECT_EQ(QStringList{QStringLiteral("republishing failed. The release task no longer exists.")}, toasts());
    EXPECT_EQ(0u, releaseCommands(nTerminal));
    EXPECT_TRUE(republishShown(0));
    Loomkit::CTestSeams::Instance()->clear();
}

// A transfer result changes the terminal and announces only the task (the
// dialog may have missed the record, shown before the task was): the task's
// notice brings the row to the terminal's stored state.
TEST_F(ReleaseStatusDialogTest, ATaskNoticeBringsEveryRowToItsStoredState)
{
    const int nHall = registered("hall", 2);
    const int nTask = createTask(Schedule, {nHall});
    setState(nTask, nHall, Releasing);
    m_pDialog->showTask(nTask);
    ASSERT_EQ("publishing...", text(0, 2).toStdString());
    ASSERT_TRUE(cancelEnabled(0));

    Datacourt::UploadState record;
    record.strDevAccount = "hall";
    record.nLinkHandle = 1;
    record.type = Datacourt::UploadState::Failed;
    record.nKind = 1;
    record.nSourceId = 5;
    record.strCause = "Program 8 cannot be found.";
    std::thread([&] { ReleaseStatusProcess::updateReleaseStatus(record, nHall, nullptr); }).join();
    EXPECT_TRUE(waitUntil([&] {
        return text(0, 2) == QStringLiteral("publishing failed. Program 8 cannot be found.");
    })) << text(0, 2).toStdString();
    EXPECT_FALSE(cancelEnabled(0));
    EXPECT_TRUE(republishShown(0));
}

// A cause is read whole: the state cell wraps it, its row is high enough
// for every line, and its tool tip holds it.
TEST_F(ReleaseStatusDialogTest, AWholeCauseIsShownWrappedAndAsToolTip)
{
    const int nHall = registered("hall", 2);
    const int nGate = registered("gate", 3);
    const int nTask = createTask(Schedule, {nHall, nGate});
    const std::string strCause = "Material 1234 named by page 56 of program 78 cannot be found.";
    ASSERT_TRUE(manager()->getTask(nTask)->setDeviceFailed(nGate, strCause));
    m_pDialog->showTask(nTask);
    m_pDialog->show();
    auto* pTable = m_pDialog->findChild<QTableView*>(QStringLiteral("tableViewReleaseDevice"));
    ASSERT_TRUE(pTable);
    const QString strText = QString::fromStdString("publishing failed. " + strCause);
    const QStandardItem* pItem = m_pDialog->rowModel()->item(1, 2);
    EXPECT_EQ(strText, pItem->text());
    EXPECT_EQ(strText, pItem->toolTip());
    EXPECT_TRUE(pTable->wordWrap());
    EXPECT_EQ(Qt::ElideNone, pTable->textElideMode());
    const QRect cell = pTable->visualRect(pItem->index());
    // The text is drawn inside the cell's padding (4 pixels a side) and the
    // style's text margins (3 a side).
    const QRect needed =
        pTable->fontMetrics().boundingRect(QRect(0, 0, cell.width() - 14, 1000), Qt::TextWordWrap, strText);
    EXPECT_GE(cell.height(), needed.height()) << cell.width() << " wide";
}

TEST_F(ReleaseStatusDialogTest, TerminalNoticesFromAnotherThreadReachTheRows)
{
    const int nHall = registered("hall", 2);
    const int nTask = createTask(InsertProgram, {nHall});
    setState(nTask, nHall, Releasing);
    m_pDialog->showTask(nTask);
    std::thread([&] { manager()->getTask(nTask)->setDeviceReleaseStatus(nHall, Failed); }).join();
    ASSERT_TRUE(waitUntil([&] { return text(0, 2) == QStringLiteral("publishing failed."); }));
    EXPECT_FALSE(cancelEnabled(0));
    EXPECT_TRUE(republishShown(0));
    std::thread([&] { manager()->getTask(nTask)->setDeviceReleaseStatus(nHall, Releasing); }).join();
    ASSERT_TRUE(waitUntil([&] { return text(0, 2) == QStringLiteral("publishing..."); }));
    EXPECT_TRUE(cancelEnabled(0));
    EXPECT_FALSE(republishShown(0));
    // Success ends the row even without its upload record (which may have
    // come before the task was shown).
    std::thread([&] { manager()->getTask(nTask)->setDeviceReleaseStatus(nHall, Success); }).join();
    ASSERT_TRUE(waitUntil([&] { return text(0, 2) == QStringLiteral("publishing succeeded."); }));
    EXPECT_EQ(100, bar(0));
    EXPECT_FALSE(cancelEnabled(0));
    EXPECT_FALSE(republishShown(0));
    std::thread([&] { manager()->getTask(nTask)->setDeviceReleaseStatus(nHall, Releasing); }).join();
    ASSERT_TRUE(waitUntil([&] { return text(0, 2) == QStringLiteral("publishing..."); }));

    // Closed, the dialog hears no more of the task. An observer registered
    // after it tells when the notice has gone round.
    struct CSeen : CReleaseObserver
    {
        std::atomic<int> nNotices{0};
        void onReleaseTaskChanged(const Param&) override { ++nNotices; }
    } seen;
    m_pDialog->onCloseWnd();
    ASSERT_TRUE(manager()->getTask(nTask)->registerObserver(&seen));
    manager()->getTask(nTask)->setDeviceReleaseStatus(nHall, Failed);
    ASSERT_TRUE(waitUntil([&] { return seen.nNotices > 0; }));
    QCoreApplication::processEvents();
    manager()->getTask(nTask)->unregisterObserver(&seen);
    EXPECT_EQ("publishing...", text(0, 2).toStdString());
}

TEST_F(ReleaseStatusDialogTest, CancelSendsByTaskKindAndMarksTheTerminalCanceled)
{
    const int nDevice = online("hall", 2);
    struct Case
    {
        int nKind;
        uint32_t nCommand;
    };
    const Case aCases[] = {{InsertProgram, NET_UCMS_CMD_DEVICE_CONTROL}, {Schedule, NET_UCMS_CMD_CANCEL_RELEASE}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nKind);
        const int nTask = createTask(c.nKind, {nDevice});
        setState(nTask, nDevice, Releasing);
        m_pDialog->showTask(nTask);
        QPushButton* pCancel = m_pDialog->operationWidget(0)->cancelButton();

        // Declined: nothing is sent.
        const size_t nBefore = releaseCommands(0);
        click(pCancel, 0);
        EXPECT_EQ(nBefore, releaseCommands(0));
        EXPECT_EQ(Releasing, deviceState(nTask, nDevice));

        Loomkit::CTestSeams::Instance()->clear();
        click(pCancel, 1);
        EXPECT_EQ(QStringList{QStringLiteral("Information\nAre you sure you want to cancel release?")},
                  Loomkit::CTestSeams::Instance()->questions());
        ASSERT_EQ(nBefore + 1, releaseCommands(0));
        EXPECT_EQ(1u, commandCount(0, c.nCommand));
        if (c.nKind == InsertProgram) {
            EXPECT_EQ(uplinqwire::Bytes({12, 0, 0, 0}), terminal(0).commands().stored(NET_UCMS_CMD_DEVICE_CONTROL));
        }
        EXPECT_EQ(Canceled, deviceState(nTask, nDevice));
        EXPECT_EQ("publishing canceled.", text(0, 2).toStdString());
        EXPECT_EQ(-1, bar(0));
        EXPECT_FALSE(cancelEnabled(0));
        EXPECT_TRUE(republishShown(0));
        EXPECT_EQ(QStringList{QStringLiteral("cancel release success.")}, toasts());

        // The cancelled transfer's last records change nothing on the row.
        for (const int nCode : {101, 100}) {
            upload("hall", nCode, 60, false, c.nKind == Schedule ? 5 : 0);
            EXPECT_EQ("publishing canceled.", text(0, 2).toStdString()) << nCode;
            EXPECT_EQ(-1, bar(0)) << nCode;
            EXPECT_TRUE(republishShown(0));
        }
    }

    // A refused cancel changes nothing and says why.
    terminal(0).commands().refuse(NET_UCMS_CMD_CANCEL_RELEASE, 9);
    const int nTask = createTask(Schedule, {nDevice});
    setState(nTask, nDevice, Releasing);
    m_pDialog->showTask(nTask);
    Loomkit::CTestSeams::Instance()->clear();
    click(m_pDialog->operationWidget(0)->cancelButton(), 1);
    ASSERT_EQ(1, toasts().size());
    EXPECT_TRUE(toasts().at(0).startsWith(QStringLiteral("cancel release failed. "))) << qPrintable(toasts().at(0));
    EXPECT_GT(toasts().at(0).size(), QStringLiteral("cancel release failed.").size());
    EXPECT_EQ(Releasing, deviceState(nTask, nDevice));
    EXPECT_TRUE(cancelEnabled(0));
}

TEST_F(ReleaseStatusDialogTest, RepublishSendsTheScheduleAgainWithAFreshSequence)
{
    const int nDevice = online("hall", 2);
    const int nTask = createTask(Schedule, {nDevice}, 33);
    setState(nTask, nDevice, Failed);
    manager()->getTask(nTask)->setTaskReleaseStatus(Failed, "2031-01-01 10:05:00");
    m_pDialog->showTask(nTask);
    ASSERT_TRUE(republishShown(0));

    Loomkit::CTestSeams::Instance()->clear();
    click(m_pDialog->operationWidget(0)->republishButton(), 1);
    EXPECT_EQ(QStringList{QStringLiteral("Information\nAre you sure you want to republishing?")},
              Loomkit::CTestSeams::Instance()->questions());
    const uplinqwire::Bytes record = terminal(0).commands().stored(NET_UCMS_CMD_RESCHEDULE);
    ASSERT_EQ(8u, record.size());
    NET_UPLINQ_INT_PAIR pair{};
    std::memcpy(&pair, record.data(), sizeof(pair));
    EXPECT_EQ(33, pair.nFirst);
    const auto pTask = manager()->getTask(nTask);
    EXPECT_TRUE(pTask->belongsToRelease(nDevice, 1, 33, static_cast<unsigned>(pair.nSecond)));
    EXPECT_FALSE(pTask->belongsToRelease(nDevice, 1, 33, static_cast<unsigned>(pair.nSecond) - 1));
    EXPECT_EQ(Releasing, pTask->getReleaseStatus());
    EXPECT_EQ(Releasing, deviceState(nTask, nDevice));
    EXPECT_EQ("publishing...", text(0, 2).toStdString());
    // The failed row had no bar: the new release's starts at 0.
    EXPECT_TRUE(waitUntil([&] { return bar(0) == 0; })) << bar(0);
    EXPECT_TRUE(cancelEnabled(0));
    EXPECT_FALSE(republishShown(0));
    EXPECT_TRUE(toasts().isEmpty());

    // Refused: a toast with the reason, nothing else changes; the row, also
    // when the task is opened again, still tells why the terminal failed before.
    ASSERT_TRUE(pTask->setDeviceFailed(nDevice, "The terminal is offline or not logged in."));
    m_pDialog->showTask(nTask);
    const std::string strFailed = "publishing failed. The terminal is offline or not logged in.";
    ASSERT_EQ(strFailed, text(0, 2).toStdString());
    terminal(0).commands().refuse(NET_UCMS_CMD_RESCHEDULE, 9);
    click(m_pDialog->operationWidget(0)->republishButton(), 1);
    ASSERT_EQ(1, toasts().size());
    EXPECT_TRUE(toasts().at(0).startsWith(QStringLiteral("republishing failed. "))) << qPrintable(toasts().at(0));
    EXPECT_EQ(Failed, deviceState(nTask, nDevice));
    EXPECT_TRUE(republishShown(0));
    EXPECT_EQ(strFailed, text(0, 2).toStdString());
    m_pDialog->showTask(nTask);
    EXPECT_EQ(strFailed, text(0, 2).toStdString());
}

// Republish of a task whose content is gone would fail at once, every
// time: it stays shown but disabled, the reason as its tool tip, while the
// row keeps the stored failure; so too after a restart and when the
// terminal's failure arrives while the task is shown. A schedule task
// whose schedule or one of whose programs is gone, and a cut-in whose
// program is gone; a task whose content is all there offers Republish.
TEST_F(ReleaseStatusDialogTest, RepublishIsNotOfferedForATaskWhoseContentIsGone)
{
    auto* pSchedules = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
    auto* pPrograms = Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance();
    ASSERT_TRUE(pSchedules->initManager());
    ASSERT_TRUE(pPrograms->initManager());
    const std::shared_ptr<void> stopStores(nullptr, [&](void*) {
        pSchedules->unInitManager();
        pPrograms->unInitManager();
    });
    const auto saveProgram = [&](const std::string& strName) {
        Datacourt::ProgramModuleNameSpace::Program program;
        program.programName = strName;
        Datacourt::ProgramModuleNameSpace::Page page;
        page.id = 1;
        program.PageList = {page};
        EXPECT_TRUE(pPrograms->saveProgram(program, QImage()));
        return int(program.id);
    };
    const auto saveSchedule = [&](int nProgramId) {
        Datacourt::ScheduleXML::ScheduleInfo schedule;
        schedule.name = "plays " + std::to_string(nProgramId);
        schedule.scheduleType = Datacourt::ScheduleXML::kTypeDefault;
        schedule.defaultProgramId = nProgramId;
        unsigned nId = 0;
        EXPECT_TRUE(pSchedules->writeScheduleFile(schedule, &nId));
        return int(nId);
    };
    const int nKept = saveProgram("kept");
    const int nDropped = saveProgram("dropped");
    const int nCutIn = saveProgram("cut in");
    const int nWhole = saveSchedule(nKept);
    const int nPlaysDropped = saveSchedule(nDropped);
    const int nGone = saveSchedule(nKept);
    ASSERT_TRUE(pSchedules->deleteScheduleEditorInfoByID(unsigned(nGone)));
    ASSERT_TRUE(pPrograms->deleteProgramByID(unsigned(nDropped)));
    ASSERT_TRUE(pPrograms->deleteProgramByID(unsigned(nCutIn)));
    // The reasons name what the operator made: the task (%1, its name as
    // the release list shows it), never a store's id, which the program
    // browser's "No" does not show, nor a schedule's stored name
    // ("Schedule_" and its id), which no page shows.
    struct Case
    {
        const char* szWhat;
        int nKind;
        int nSource;
        QString strReason; // empty: Republish offered
    };
    const Case aCases[] = {
        {"all there", Schedule, nWhole, QString()},
        {"a program of the schedule is gone", Schedule, nPlaysDropped,
         QStringLiteral("A program of the schedule released by task \"%1\" was deleted.")},
        {"the quick release's program is gone", Program, nPlaysDropped,
         QStringLiteral("The program of task \"%1\" was deleted.")},
        {"the quick release's schedule is gone", Program, nGone,
         QStringLiteral("The schedule released by task \"%1\" no longer exists.")},
        {"the cut-in program is gone", InsertProgram, nCutIn,
         QStringLiteral("The program released by task \"%1\" no longer exists.")},
    };
    const int nDevice = online("hall", 2);
    const std::string strCause = "Program 4 cannot be found.";
    const auto republish = [&] { return m_pDialog->operationWidget(0)->republishButton(); };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        const int nTask = createTask(c.nKind, {nDevice}, c.nSource);
        const QString strReason = c.strReason.contains(QLatin1String("%1"))
            ? c.strReason.arg(QString::fromStdString(manager()->getTask(nTask)->getTaskName()))
            : c.strReason;
        setState(nTask, nDevice, Releasing);
        m_pDialog->showTask(nTask);
        // Live: the terminal's failure arrives while the task is shown.
        Datacourt::UploadState record;
        record.strDevAccount = "hall";
        record.nLinkHandle = 1;
        record.type = 102;
        record.nProgress = 30;
        record.nKind = c.nKind == InsertProgram ? 2 : 1;
        record.nSourceId = unsigned(c.nSource);
        record.strCause = strCause;
        ReleaseStatusProcess::updateReleaseStatus(record, nDevice, nullptr);
        emit Datacourt::CGetUploadProcessThreadPool::Instance()->signalUploadStateUpdate(record);
        ASSERT_TRUE(waitUntil([&] {
            return text(0, 2) == QStringLiteral("publishing failed. Program 4 cannot be found.");
        })) << text(0, 2).toStdString();
        for (int nShowing = 0; nShowing < 2; ++nShowing) {
            SCOPED_TRACE(nShowing == 0 ? "live" : "after a restart");
            EXPECT_TRUE(republishShown(0));
            EXPECT_EQ(strReason.isEmpty(), republish()->isEnabled());
            EXPECT_EQ(strReason, republish()->toolTip());
            EXPECT_EQ(strReason.isEmpty() ? QString() : QStringLiteral("Republish is not possible: ") + strReason,
                      shownReason());
            EXPECT_EQ(QStringLiteral("publishing failed. Program 4 cannot be found."), text(0, 2));
            Loomkit::CTestSeams::Instance()->clear();
            if (!strReason.isEmpty()) {
                // A click on it asks nothing and sends nothing.
                click(republish(), 1);
                EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
                EXPECT_EQ(Failed, deviceState(nTask, nDevice));
                Loomkit::CTestSeams::Instance()->clear();
            }
            manager()->uninit();
            manager()->loadTasks();
            m_pDialog->showTask(nTask);
        }
    }

    // Deleted while the task is shown: a click says why and sends nothing.
    const Case aDeletedWhileShown[] = {
        {"a cut-in", InsertProgram, 0, QStringLiteral("The program released by task \"%1\" no longer exists.")},
        {"a quick release", Program, 0, QStringLiteral("The program of task \"%1\" was deleted.")},
    };
    for (const Case& c : aDeletedWhileShown) {
        SCOPED_TRACE(c.szWhat);
        const int nLater = saveProgram(std::string("later ") + c.szWhat);
        const int nTask = createTask(c.nKind, {nDevice}, c.nKind == InsertProgram ? nLater : saveSchedule(nLater));
        setState(nTask, nDevice, Failed);
        m_pDialog->showTask(nTask);
        ASSERT_TRUE(republish()->isEnabled());
        ASSERT_TRUE(pPrograms->deleteProgramByID(unsigned(nLater)));
        Loomkit::CTestSeams::Instance()->clear();
        click(republish(), 1);
        const QString strReason = c.strReason.arg(QString::fromStdString(manager()->getTask(nTask)->getTaskName()));
        EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
        EXPECT_EQ(QStringList{QStringLiteral("republishing failed. ") + strReason}, toasts());
        EXPECT_FALSE(republish()->isEnabled());
        EXPECT_EQ(strReason, republish()->toolTip());
        EXPECT_EQ(QStringLiteral("Republish is not possible: ") + strReason, shownReason());
        EXPECT_EQ(Failed, deviceState(nTask, nDevice));
    }
}

// A republish's sequence comes from the clock. Whatever the clock reads,
// on either side of the wraps of its low 32 bits (2^31 and 2^32 ms), the
// number the terminal receives is the one its report is matched with, also
// when the clock passes a wrap while the terminal fetches; a report that
// names another release moves nothing.
TEST_F(ReleaseStatusDialogTest, ARepublishEndsWithItsTerminalsReportAtEveryClockValue)
{
    constexpr int64_t kHigh = int64_t(0x1a2) << 32; // December 2026
    const int64_t aClock[] = {kHigh + 0x7ffffff0, kHigh + 0x80000010, kHigh + 0xfffffff0, kHigh + 0x100000010};
    const int nDevice = online("hall", 2);
    KeelTest::CTestClock clock(aClock[0]);
    for (const int64_t nClock : aClock) {
        for (const int nKind : {int(Schedule), int(InsertProgram)}) {
            // Each republish at a time of its own: the clock stands still otherwise.
            const int64_t nAt = nClock + (nKind == InsertProgram ? 8 : 0);
            SCOPED_TRACE(testing::Message() << std::hex << nAt << " kind " << nKind);
            clock.set(nAt);
            const int nTask = createTask(nKind, {nDevice}, 33);
            setState(nTask, nDevice, Failed);
            manager()->getTask(nTask)->setTaskReleaseStatus(Failed, "2031-01-01 10:05:00");
            if (nKind == InsertProgram) {
                // The program the terminal was given before, which a republish sends again.
                tagNET_UPLINQ_INSERT_TEXT_INFO insert{};
                insert.nProgramID = 33;
                ASSERT_TRUE(screens()->findDeviceByID(nDevice)->doDeviceControlProgramInsert(9000, insert));
            }
            m_pDialog->showTask(nTask);
            ASSERT_TRUE(republishShown(0));

            click(m_pDialog->operationWidget(0)->republishButton(), 1);
            uint32_t nSent = 0;
            if (nKind == InsertProgram) {
                const uplinqwire::Bytes record = terminal(0).commands().stored(NET_UCMS_CMD_INSERT_PROGRAM);
                ASSERT_GE(record.size(), 80u);
                std::memcpy(&nSent, record.data() + offsetof(NET_UPLINQ_INSERT_PROGRAM, struInsert.nSequence),
                            sizeof(nSent));
            } else {
                const uplinqwire::Bytes record = terminal(0).commands().stored(NET_UCMS_CMD_RESCHEDULE);
                ASSERT_EQ(8u, record.size());
                std::memcpy(&nSent, record.data() + 4, sizeof(nSent));
            }
            EXPECT_EQ(uint32_t(nAt), nSent);
            ASSERT_EQ(QStringLiteral("publishing..."), text(0, 2));

            clock.advance(0x40); // the wrap may pass while the terminal fetches
            Datacourt::UploadState report;
            report.strDevAccount = "hall";
            report.nLinkHandle = 5;
            report.type = 100;
            report.nProgress = 100;
            report.nKind = nKind == InsertProgram ? 2 : 1;
            report.nSourceId = 33;
            for (const uint32_t nOther : {nSent ^ 0x80000000u, nSent - 1}) {
                report.nSequence = nOther;
                ReleaseStatusProcess::updateReleaseStatus(report, nDevice, nullptr);
                emit Datacourt::CGetUploadProcessThreadPool::Instance()->signalUploadStateUpdate(report);
            }
            EXPECT_EQ(Releasing, deviceState(nTask, nDevice));
            EXPECT_EQ(QStringLiteral("publishing..."), text(0, 2));
            report.nSequence = nSent;
            ReleaseStatusProcess::updateReleaseStatus(report, nDevice, nullptr);
            emit Datacourt::CGetUploadProcessThreadPool::Instance()->signalUploadStateUpdate(report);
            EXPECT_EQ(Success, deviceState(nTask, nDevice));
            EXPECT_EQ(Success, manager()->getTask(nTask)->getReleaseStatus());
            EXPECT_TRUE(waitUntil([&] { return text(0, 2) == QStringLiteral("publishing succeeded."); }))
                << text(0, 2).toStdString();
        }
    }
}

TEST_F(ReleaseStatusDialogTest, ARepublishThatIsNeverFetchedEndsFailedAtTheFetchTimeOut)
{
    KeelTest::CLogCapture log;
    ASSERT_TRUE(log.isValid());
    ReleaseStatusProcess* pProcess = ReleaseStatusProcess::CreateInstance();
    // Long enough for the first terminal's record to be applied on the work group first, even on a
    // loaded machine: at 300 ms its own watch sometimes ran out before.
    pProcess->setFetchStartTimeoutMs(3000);
    const int nFetching = online("hall", 2);
    const int nSilent = online("lobby", 3);
    const int nTask = createTask(Schedule, {nFetching, nSilent}, 33);
    setState(nTask, nFetching, Failed);
    setState(nTask, nSilent, Failed);
    m_pDialog->showTask(nTask);

    // Both republished; only the first begins its transfer.
    click(m_pDialog->operationWidget(0)->republishButton(), 1);
    click(m_pDialog->operationWidget(1)->republishButton(), 1);
    EXPECT_EQ(QStringLiteral("publishing..."), text(1, 2));
    Datacourt::UploadState record;
    record.strDevAccount = "hall";
    record.nLinkHandle = 7;
    record.type = Datacourt::UploadState::Publishing;
    record.nProgress = 10;
    emit Datacourt::CGetUploadProcessThreadPool::Instance()->signalUploadStateUpdate(record);

    // Task Details says why, now and when the task is opened again (below).
    const std::string strFailed = "publishing failed. The terminal did not begin to fetch the release in time.";
    ASSERT_TRUE(waitUntil([&] { return text(1, 2).startsWith(QStringLiteral("publishing failed.")); }));
    EXPECT_EQ(strFailed, text(1, 2).toStdString());
    // The log names the terminal as the operator knows it.
    EXPECT_TRUE(log.text().contains(QStringLiteral("terminal \"lobby\" (127.0.0.3) took the release command")))
        << qPrintable(log.text());
    EXPECT_TRUE(republishShown(1));
    EXPECT_FALSE(cancelEnabled(1));
    EXPECT_EQ(Failed, deviceState(nTask, nSilent));
    // The terminal that began fetching is still on its way (its watch ran out first).
    EXPECT_EQ(QStringLiteral("publishing..."), text(0, 2));
    EXPECT_EQ(Releasing, deviceState(nTask, nFetching));
    EXPECT_EQ(Releasing, manager()->getTask(nTask)->getReleaseStatus());
    m_pDialog->showTask(nTask);
    EXPECT_EQ(strFailed, text(1, 2).toStdString());
    ReleaseStatusProcess::DeleteInstance();
}

TEST_F(ReleaseStatusDialogTest, LateNoticesLeaveTheRowsAtTheStoredState)
{
    const int nDevice = online("hall", 2);
    const int nShown = createTask(Schedule, {nDevice});
    const int nBefore = createTask(Schedule, {nDevice});
    setState(nShown, nDevice, Releasing);
    m_pDialog->showTask(nShown);
    // Notices reach the rows through a queue: the failure stored before a
    // republish, and a notice of the task shown before, come after them.
    emit m_pDialog->signalReleaseTaskEvent(ReleaseTaskEvent({nShown, nDevice, Failed}));
    emit m_pDialog->signalReleaseTaskEvent(ReleaseTaskEvent({nBefore, nDevice, Success}));
    EXPECT_EQ(QStringLiteral("publishing..."), text(0, 2));
    EXPECT_TRUE(cancelEnabled(0));
    EXPECT_FALSE(republishShown(0));
    EXPECT_EQ(0, bar(0));

    // A notice that is late the other way round shows the newer state stored.
    setState(nShown, nDevice, Failed);
    emit m_pDialog->signalReleaseTaskEvent(ReleaseTaskEvent({nShown, nDevice, Releasing}));
    EXPECT_EQ(QStringLiteral("publishing failed."), text(0, 2));
    EXPECT_FALSE(cancelEnabled(0));
    EXPECT_TRUE(republishShown(0));
}

TEST_F(ReleaseStatusDialogTest, BothRowButtonsFitTheOperationColumn)
{
    std::vector<int> vecDevices;
    for (int i = 0; i < 12; ++i) // enough rows for the table's scroll bar
        vecDevices.push_back(registered("screen " + std::to_string(i), 10 + i));
    const int nTask = createTask(Schedule, vecDevices);
    for (int nDevice : vecDevices)
        setState(nTask, nDevice, Failed);
    m_pDialog->setGeometry(400, 0, 800, 700);
    m_pDialog->show();
    m_pDialog->showTask(nTask);
    QApplication::processEvents();
    auto* pTable = m_pDialog->findChild<QTableView*>(QStringLiteral("tableViewReleaseDevice"));
    ASSERT_TRUE(pTable);
    const QRect cell = pTable->visualRect(m_pDialog->rowModel()->index(0, 4));
    ASSERT_TRUE(republishShown(0));
    for (QPushButton* pButton :
         {m_pDialog->operationWidget(0)->cancelButton(), m_pDialog->operationWidget(0)->republishButton()}) {
        const QRect shown(pButton->mapTo(pTable->viewport(), QPoint(0, 0)), pButton->size());
        EXPECT_TRUE(cell.contains(shown)) << qPrintable(pButton->text());
        EXPECT_LE(shown.right(), pTable->viewport()->width()) << qPrintable(pButton->text());
        EXPECT_LE(pButton->fontMetrics().horizontalAdvance(pButton->text()), pButton->width())
            << qPrintable(pButton->text());
    }
}

TEST_F(ReleaseStatusDialogTest, RepublishedInsertIsFollowedWhateverItsNewSequence)
{
    const int nDevice = online("hall", 2);
    const int nTask = createTask(InsertProgram, {nDevice}, 21);
    const auto pTask = manager()->getTask(nTask);
    // The first insert went out with sequence 500; the terminal then failed.
    NET_UPLINQ_INSERT_TEXT_INFO insert{};
    insert.nProgramID = 21;
    std::strcpy(insert.szInsertMode, "byTime");
    insert.nDuration = 60;
    insert.nSequence = 500;
    ASSERT_TRUE(screens()->findDeviceByID(nDevice)->doDeviceControlProgramInsert(7662, insert));
    pTask->setDeviceSequence(nDevice, 500);
    setState(nTask, nDevice, Failed);
    m_pDialog->showTask(nTask);

    click(m_pDialog->operationWidget(0)->republishButton(), 1);
    const uplinqwire::Bytes record = terminal(0).commands().stored(NET_UCMS_CMD_INSERT_PROGRAM);
    ASSERT_EQ(84u, record.size());
    int32_t nSequence = 0;
    std::memcpy(&nSequence, record.data() + 76, sizeof(nSequence));
    EXPECT_NE(500, nSequence);
    // The command layer drew the number: results of the program are taken by source.
    EXPECT_TRUE(pTask->belongsToRelease(nDevice, 2, 21, static_cast<unsigned>(nSequence)));
    EXPECT_EQ(Releasing, deviceState(nTask, nDevice));
    EXPECT_EQ("publishing...", text(0, 2).toStdString());
}

TEST_F(ReleaseStatusDialogTest, CaptionTasksNeverOfferRepublish)
{
    const int nDevice = online("hall", 2);
    const int nTask = createTask(InsertText, {nDevice}, 12);
    setState(nTask, nDevice, Releasing);
    m_pDialog->showTask(nTask);
    upload("hall", 103, 0);
    EXPECT_EQ("publishing failed. Insufficient storage space.", text(0, 2).toStdString());
    EXPECT_FALSE(republishShown(0));
    upload("hall", 101, 5);
    click(m_pDialog->operationWidget(0)->cancelButton(), 1);
    EXPECT_EQ(Canceled, deviceState(nTask, nDevice));
    EXPECT_FALSE(republishShown(0));
    // Even when asked directly, nothing is sent and nothing turns releasing.
    const size_t nBefore = releaseCommands(0);
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    m_pDialog->onRepublishing(static_cast<ovixhub::ID>(nDevice), 0);
    EXPECT_EQ(nBefore, releaseCommands(0));
    EXPECT_EQ(Canceled, deviceState(nTask, nDevice));
}

} // namespace Dispatchly
