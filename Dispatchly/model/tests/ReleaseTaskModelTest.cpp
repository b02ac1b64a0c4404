/*
 * Checks the release page's row models against tasks changed through the real manager and task
 * calls. A change travels as a notice on the notify loop's thread and reaches the model as a
 * queued signal, so the tests run the GUI thread's events, with waitFor or drainToGui, before they
 * read a row's roles. Models built after the tasks exist are read at once instead, since their
 * rows come from the constructor. The later tests compare rows with the task's own state and time,
 * and restart the store under a hand-moved clock. One plain test covers how notice numbers turn
 * into event codes.
 */
#include "model/ReleaseTaskManageModel.h"
#include "model/ReleaseTaskModel.h"
#include "model/ReleaseTaskRoles.h"
#include "logical/ReleaseTask/ReleaseTime.h"
#include "logical/ReleaseTask/tests/ReleaseTaskFixture.h"

#include <CTestClock.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Dispatchly {

namespace {

// Runs the GUI thread's events until the condition holds (30 s at most).
bool waitFor(const std::function<bool()>& condition)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is asked first, so one that already holds returns without running any event.
    // processEvents returns early when the queue is empty, so the loop polls rather than sleeping
    // 50 ms a turn.
    while (!condition() && timer.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // Asked once more, so that a condition met by the last pass still counts when the time is up.
    return condition();
}

// A variant that holds no pixmap gives a null image, which differs from any picture that
// resource() has loaded.
QImage image(const QVariant& value)
{
    return value.value<QPixmap>().toImage();
}

// Read the way the model's pixmaps are, so that anti-aliased edges compare alike.
QImage resource(const char* szPath)
{
    const QImage picture = QPixmap(QString::fromLatin1(szPath)).toImage();
    // Without this check a missing resource would compare equal to a row that has no picture, as
    // two null images are equal.
    EXPECT_FALSE(picture.isNull()) << szPath;
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Gives each test a manage model on the fixture's manager, with a tester that watches the model's
// signals and indexes throughout. Tests that need rows made from existing tasks build a second
// model of their own.
class ReleaseTaskModelTest : public ReleaseTaskFixture
{
protected:
    // The base goes first because the model is made from its manager. The tester's Fatal mode ends
    // the test program at the first breach of the item model rules, so the faulty change is the
    // last thing that ran.
    void SetUp() override
    {
        ReleaseTaskFixture::SetUp();
        m_pModel = std::make_unique<ReleaseTaskManageModel>(manager());
        m_pTester = std::make_unique<QAbstractItemModelTester>(m_pModel.get(),
                                                               QAbstractItemModelTester::FailureReportingMode::Fatal);
    }
    // Undoes SetUp backwards: the tester refers to the model and the model to the manager, so
    // neither outlives what it uses.
    void TearDown() override
    {
        m_pTester.reset();
        m_pModel.reset();
        ReleaseTaskFixture::TearDown();
    }
    // The row of a task, -1 when it has none.
    int rowOf(int nTaskId) const
    {
        // Ids are compared as unsigned because the role holds an unsigned int.
        for (int nRow = 0; nRow < m_pModel->rowCount(); ++nRow)
            if (m_pModel->index(nRow, 0).data(TaskIdRole).toUInt() == static_cast<unsigned>(nTaskId))
                return nRow;
        return -1;
    }
    // Looks the row up anew at each call, since rows move: once task 1 is deleted, task 2 is found
    // at row 0 instead of 1.
    QVariant role(int nTaskId, int nRole) const { return m_pModel->index(rowOf(nTaskId), 0).data(nRole); }
    // The order matters: the notices must have left the notify loop before the GUI queue is run,
    // or their queued signals would arrive after the test has read the row.
    void drainToGui()
    {
        drainNotices();
        QCoreApplication::processEvents();
        // Delivers what is still posted after that pass, such as events the handlers posted
        // themselves.
        QCoreApplication::sendPostedEvents();
    }

    // Declared before the tester, so that the tester is destroyed first even without TearDown.
    std::unique_ptr<ReleaseTaskManageModel> m_pModel;
    std::unique_ptr<QAbstractItemModelTester> m_pTester;
};

// Follows two creations and one deletion from the manager to the rows, and checks that the model
// passes the events on in the same order.
TEST_F(ReleaseTaskModelTest, RowsAppearAndGoWithTheRegistrysNoticesOnTheGuiThread)
{
    // Collects the codes of the events the model sends out: 1 for a creation, 2 for a deletion.
    std::vector<int> vecOutCodes;
    QObject::connect(m_pModel.get(), &ReleaseTaskManageModel::signalReleaseManagerOutEvent, m_pModel.get(),
                     [&](ReleaseTaskManagerEvent event) { vecOutCodes.push_back(event.m_nEventCode); });
    auto pFirst = manager()->createTask(info("first", {1}));
    auto pSecond = manager()->createTask(info("second", {2}, InsertText));
    ASSERT_TRUE(pFirst && pSecond);
    EXPECT_EQ(0, m_pModel->rowCount()); // only once the notice is handled on the GUI thread
    ASSERT_TRUE(waitFor([&] { return m_pModel->rowCount() == 2; }));
    EXPECT_EQ(QStringLiteral("first"), m_pModel->index(0, 0).data(Qt::DisplayRole).toString());
    // Ids count from 1 in order of creation, so the second task is task 2.
    EXPECT_EQ(QStringLiteral("Insert Text Play"), role(2, TypeTextRole).toString());

    ASSERT_TRUE(manager()->deleteTask(1));
    ASSERT_TRUE(waitFor([&] { return m_pModel->rowCount() == 1; }));
    EXPECT_EQ(-1, rowOf(1));
    EXPECT_EQ(0, rowOf(2));
    // The outgoing event is waited for separately, as the row count alone does not show that it
    // has been sent.
    ASSERT_TRUE(waitFor([&] { return vecOutCodes.size() == 3; }));
    EXPECT_EQ((std::vector<int>{1, 1, 2}), vecOutCodes);

    // Repeated or unknown notices change nothing.
    emit m_pModel->signalReleaseManagerEvent(ReleaseTaskManagerEvent({0, 2}));
    // The emit above announces task 2, which already has its row; this one removes task 77, which
    // has none; the next carries 5, which is neither the creation's 0 nor the deletion's 2.
    emit m_pModel->signalReleaseManagerEvent(ReleaseTaskManagerEvent({2, 77}));
    emit m_pModel->signalReleaseManagerEvent(ReleaseTaskManagerEvent({5, 2}));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, m_pModel->rowCount());
}

// Reads every role of a row that the model's constructor made, without running events first.
TEST_F(ReleaseTaskModelTest, ExistingTasksAreRowsWithTheirRoles)
{
    auto pTask = manager()->createTask(info("lobby's screens", {1, 2}, Program));
    ASSERT_TRUE(pTask);
    // Success is an ended state, so the row shows the time and the disabled cancel picture.
    pTask->setTaskReleaseStatus(Success, "2026-12-14 05:00:00");
    ReleaseTaskManageModel model(manager());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(1, model.rowCount());
    const QModelIndex index = model.index(0, 0);
    EXPECT_EQ(1, index.data(RowNumberRole).toInt());
    EXPECT_EQ(1u, index.data(TaskIdRole).toUInt());
    EXPECT_EQ(QStringLiteral("lobby's screens"), index.data(TaskNameRole).toString());
    EXPECT_EQ(QStringLiteral("Program Release"), index.data(TypeTextRole).toString());
    EXPECT_EQ(Program, index.data(TypeRole).toInt());
    EXPECT_EQ(QString(), index.data(CheckTextRole).toString());
    EXPECT_EQ(resource(":/VLM/Images/Common/detail.png"),
              image(index.data(DetailPixmapRole)).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(resource(":/VLM/Images/Common/cancelRelease_dis.png"),
              image(index.data(CancelPixmapRole)).convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(QStringLiteral("Published(published successfully)"), index.data(StatusTextRole).toString());
    EXPECT_EQ(QStringLiteral("2026-12-14 05:00:00"), index.data(ReleaseTimeRole).toString());
    EXPECT_EQ(QStringLiteral("Release Detail"), index.data(DetailTextRole).toString());
    EXPECT_EQ(QStringLiteral("Cancel"), index.data(CancelTextRole).toString());
    EXPECT_FALSE(index.flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(index.flags() & Qt::ItemIsUserCheckable);

    // A model for a task that does not exist has no row and never reacts.
    Loomkit::CCombination_Model parent;
    // No task 99 was created, so no notice can come and the test emits the signal itself. The
    // event carries the model's own id, so a mismatch of ids cannot be what keeps it from
    // reacting.
    ReleaseTaskModel missing(99, manager(), &parent);
    EXPECT_EQ(0, missing.rowCount());
    emit missing.signalReleaseTaskEvent(ReleaseTaskEvent({99, -1, Success}));
    // The signal is queued: without this the slot would not have had its chance to run.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, missing.rowCount());
}

// Stores one task per state and builds a new model over them, to check the time rule where rows
// are made rather than where notices update them.
TEST_F(ReleaseTaskModelTest, RowsOfStoredTasksShowTheirStoredTimeUnlessReleasing)
{
    struct SCase
    {
        int nState;
        QString strTimeShown;
    };
    const SCase cases[] = {
        {Success, "2026-12-14 05:00:01"},
        {Failed, "2026-12-14 05:00:02"},
        {Canceled, "2026-12-14 05:00:03"},
        {Releasing, ""},
    };
    // Numbers the tasks and gives the last digit of the stored time: case 1 stores 05:00:01, as
    // its table line expects. Case 4 stores 05:00:04, yet its row must show no time because the
    // task is releasing.
    int nCase = 0;
    for (const SCase& c : cases) {
        auto pTask = manager()->createTask(info("stored " + std::to_string(++nCase), {1}));
        ASSERT_TRUE(pTask);
        ASSERT_TRUE(pTask->setTaskReleaseStatus(static_cast<ReleaseStatus>(c.nState),
                                                "2026-12-14 05:00:0" + std::to_string(nCase)));
    }
    // Uses up the notices of these changes, so that the new model's rows owe nothing to them.
    drainToGui();
    // As after a restart: the rows are made from the tasks as they are.
    ReleaseTaskManageModel model(manager());
    ASSERT_EQ(static_cast<int>(sizeof(cases) / sizeof(cases[0])), model.rowCount());
    // Rows stand in order of creation, so the row number also picks the case.
    for (int nRow = 0; nRow < model.rowCount(); ++nRow)
        EXPECT_EQ(cases[nRow].strTimeShown, model.index(nRow, 0).data(ReleaseTimeRole).toString()) << nRow;
}

// Terminal 1 ends (succeeded or failed) while terminal 2 still fetches: the
// task stays releasing, and its row says so, whatever the terminal's notice.
TEST_F(ReleaseTaskModelTest, ATerminalsNoticeShowsNoTimeWhileItsTaskIsReleasing)
{
    // Also the number of rows to wait for: the first pass's task stays listed, so the second pass
    // expects two rows.
    int nCase = 0;
    for (const ReleaseStatus eFirst : {Success, Failed}) {
        auto pTask = manager()->createTask(info("two terminals " + std::to_string(++nCase), {1, 2}));
        ASSERT_TRUE(pTask);
        const unsigned nId = pTask->getTaskId();
        ASSERT_TRUE(waitFor([&] { return m_pModel->rowCount() == nCase; }));
        // Gives the task a time that its row must not show.
        ASSERT_TRUE(pTask->setTaskReleaseStatus(Releasing, "2026-01-01 00:00:01"));
        // Terminal 2 is set to releasing before terminal 1 ends; otherwise nothing would hold the
        // task in that state.
        ASSERT_TRUE(pTask->setDeviceReleaseStatus(2, Releasing));
        // Lets the row settle on releasing first, so that a wrong text below can only come from
        // terminal 1's notice.
        drainToGui();
        ASSERT_TRUE(pTask->setDeviceReleaseStatus(1, eFirst));
        drainToGui();
        // The premise of the two checks below, read from the task itself.
        ASSERT_EQ(Releasing, pTask->getReleaseStatus()) << eFirst;
        EXPECT_EQ(QStringLiteral("Releasing"), role(nId, StatusTextRole).toString()) << eFirst;
        EXPECT_EQ(QString(), role(nId, ReleaseTimeRole).toString()) << eFirst;
        ASSERT_TRUE(pTask->setDeviceReleaseStatus(2, Success));
        drainToGui();
        ASSERT_TRUE(waitFor([&] { return !role(nId, ReleaseTimeRole).toString().isEmpty(); }));
        // The end state depends on how terminal 1 ended, so text and time are compared with the
        // task's own values instead of fixed ones.
        EXPECT_EQ(QString::fromStdString(pTask->getReleaseTime()), role(nId, ReleaseTimeRole).toString());
        EXPECT_EQ(ReleaseTaskModel::statusText(pTask->getReleaseStatus()), role(nId, StatusTextRole).toString());
    }
}

// Takes one task through a series of states and checks text, time and cancel picture after each.
TEST_F(ReleaseTaskModelTest, StateNoticesSetTheTextsTimesAndCancelPixmap)
{
    auto pTask = manager()->createTask(info("task", {1}));
    ASSERT_TRUE(pTask);
    ASSERT_TRUE(waitFor([&] { return m_pModel->rowCount() == 1; }));
    const QImage enabled = resource(":/VLM/Images/Common/cancelRelease.png");
    const QImage disabled = resource(":/VLM/Images/Common/cancelRelease_dis.png");
    struct SCase
    {
        int nState;
        const char* szTime;
        QString strText;
        QString strTimeShown;
        bool bCancelEnabled;
    };
    // The cases run in this order on the same task, and a line can depend on the one before it:
    // the third must clear the time that Success showed, and the last expects the text and time
    // that Canceled left.
    const SCase cases[] = {
        {Releasing, "2026-01-01 00:00:01", "Releasing", "", true},
        {Success, "2026-01-01 00:00:02", "Published(published successfully)", "2026-01-01 00:00:02", false},
        {Releasing, "", "Releasing", "", true},
        {Failed, "2026-01-01 00:00:03", "Published(failed)", "2026-01-01 00:00:03", false},
        // A canceled task keeps the time it was canceled at.
        {Canceled, "2026-01-01 00:00:04", "Release Canceled", "2026-01-01 00:00:04", false},
        // State 1 keeps text and time and disables the cancel picture.
        {NotRelease, "2026-01-01 00:00:05", "Release Canceled", "2026-01-01 00:00:04", false},
    };
    for (const SCase& c : cases) {
        ASSERT_TRUE(pTask->setTaskReleaseStatus(static_cast<ReleaseStatus>(c.nState), c.szTime));
        // Needed besides the wait below: in the last case the expected text is already there, so
        // waitFor returns at once and only this makes sure the notice was handled.
        drainToGui();
        ASSERT_TRUE(waitFor([&] { return role(1, StatusTextRole).toString() == c.strText; })) << c.nState;
        EXPECT_EQ(c.strTimeShown, role(1, ReleaseTimeRole).toString()) << c.nState;
        EXPECT_EQ(c.bCancelEnabled ? enabled : disabled,
                  image(role(1, CancelPixmapRole)).convertToFormat(QImage::Format_RGB32))
            << c.nState;
    }
    // Texts of every state code and kind.
    EXPECT_EQ(QStringLiteral("Not Release"), ReleaseTaskModel::statusText(1));
    // States end at 5 and kinds start at 1, so the 6 here and the 0 below lie just outside and
    // give an empty text.
    EXPECT_EQ(QString(), ReleaseTaskModel::statusText(6));
    EXPECT_EQ(QStringLiteral("Schedule Release"), ReleaseTaskModel::typeText(1));
    EXPECT_EQ(QStringLiteral("Insert Program Play"), ReleaseTaskModel::typeText(3));
    EXPECT_EQ(QString(), ReleaseTaskModel::typeText(0));
}

// Checks the events alone, without a manager: defaults, the order task, device, state, and the
// codes made from notice numbers.
TEST(ReleaseTaskEvents, CodesFollowTheNotices)
{
    const ReleaseTaskEvent none;
    EXPECT_EQ(QEvent::User, none.type());
    EXPECT_EQ(0, none.m_nStatusCode);
    EXPECT_EQ(-1, none.m_nTaskId);
    EXPECT_EQ(-1, none.m_nDeviceId);
    // States 1 to 5 become codes 0 to 4, one less each. Anything outside gives 0, so 6 does not
    // become 5, and code 0 can mean state 1 or an unknown one.
    const int expected[][2] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 0}, {6, 0}};
    for (const auto& pair : expected)
        EXPECT_EQ(pair[1], ReleaseTaskEvent({3, 4, pair[0]}).m_nStatusCode) << pair[0];
    const ReleaseTaskEvent event({3, 4, Success});
    EXPECT_EQ(3, event.m_nTaskId);
    EXPECT_EQ(4, event.m_nDeviceId);

    const ReleaseTaskManagerEvent empty;
    EXPECT_EQ(0, empty.m_nEventCode);
    EXPECT_EQ(-1, empty.m_nTaskId);
    EXPECT_EQ(1, ReleaseTaskManagerEvent({0, 9}).m_nEventCode);
    EXPECT_EQ(2, ReleaseTaskManagerEvent({2, 9}).m_nEventCode);
    // The value for notice 1 is left open; it only must not pass for a creation (1) or a deletion
    // (2).
    EXPECT_NE(1, ReleaseTaskManagerEvent({1, 9}).m_nEventCode);
    EXPECT_NE(2, ReleaseTaskManagerEvent({1, 9}).m_nEventCode);
    EXPECT_EQ(9, ReleaseTaskManagerEvent({2, 9}).m_nTaskId);
}

// A release the client's end cut short: its row tells the cause where it
// shows its state, as Task Details does, not "Release Canceled" as if the
// operator had canceled it, and the time it was cut short: the shutdown's,
// or, when the client ended without shutting down, its last stored record's,
// never the restart's. Read from a new instance of the store on the same
// database, the clock moved on at every step. A task the operator canceled
// still reads "Release Canceled" with the time of the cancel.
TEST_F(ReleaseTaskModelTest, ARowOfAReleaseCutShortByTheClientsEndTellsTheCauseAndWhenItWasCutShort)
{
    // Milliseconds since 1970; the steps below are in milliseconds too.
    constexpr int64_t kStart = int64_t(0x1a2) << 32; // November 2026
    KeelTest::CTestClock clock(kStart);
    // Builds a new model at each call, so the row comes from the tasks as loaded and not from
    // earlier notices. Gives "state | time", or "no row" when the task is not listed.
    const auto listed = [&](int nTaskId) {
        ReleaseTaskManageModel model(manager());
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        for (int nRow = 0; nRow < model.rowCount(); ++nRow) {
            const QModelIndex index = model.index(nRow, 0);
            if (index.data(TaskIdRole).toUInt() == static_cast<unsigned>(nTaskId))
                return (index.data(StatusTextRole).toString() + " | " + index.data(ReleaseTimeRole).toString())
                    .toStdString();
        }
        return std::string("no row");
    };
    // How the release ends: by the manager's uninit, by an uninit whose writes all fail, or by
    // canceling the last unfinished terminal.
    enum End
    {
        Shutdown,
        EndWithoutShutdown,
        OperatorsCancel
    };
    int nCase = 0;
    for (const End eEnd : {Shutdown, EndWithoutShutdown, OperatorsCancel}) {
        SCOPED_TRACE(eEnd);
        // Starts each case a day after the one before. A case moves the clock by 3 hours and 1
        // minute in all, so times of different cases cannot coincide.
        clock.set(kStart + ++nCase * 86400000);
        auto pTask = manager()->createTask(info("cut short " + std::to_string(nCase), {1, 2}));
        ASSERT_TRUE(pTask);
        const int nId = pTask->getTaskId();
        // As the creation page and the release job store it.
        ASSERT_TRUE(pTask->setTaskReleaseStatus(Releasing, currentReleaseTime()));
        ASSERT_TRUE(pTask->setDeviceReleaseStatus(1, Releasing));
        ASSERT_TRUE(pTask->setDeviceReleaseStatus(2, Releasing));
        clock.advance(60000);
        ASSERT_TRUE(pTask->setDeviceReleaseStatus(1, Success));
        // Terminal 1's success, one minute after the start, is the last thing stored before the
        // end.
        const std::string strLastRecord = currentReleaseTime();
        clock.advance(3600000);
        // What the plain shutdown is expected to leave: the cause, and the time one hour after the
        // last record. The other two cases replace what differs.
        std::string strStatus = "Canceled(client ended)";
        std::string strTime = currentReleaseTime();
        if (eEnd == OperatorsCancel) {
            // Terminal 1 has already succeeded, so canceling terminal 2 leaves nothing to send and
            // the task ends as canceled.
            ASSERT_TRUE(pTask->setDeviceReleaseStatus(2, Canceled));
            strStatus = "Release Canceled";
        } else if (eEnd == EndWithoutShutdown) {
            // Nothing of the shutdown reaches the database.
            execute("CREATE TRIGGER refuseTask BEFORE UPDATE ON ReleaseTask BEGIN SELECT RAISE(ABORT, 'ended'); END");
            // Like the trigger above for tasks, this aborts every update of a device row, so that
            // uninit runs but its changes do not reach the database.
            execute("CREATE TRIGGER refuseDevice BEFORE UPDATE ON ReleaseDevice BEGIN SELECT RAISE(ABORT, 'ended'); "
                    "END");
            manager()->uninit();
            // The triggers go before the restart, whose own updates have to succeed.
            execute("DROP TRIGGER refuseTask");
            execute("DROP TRIGGER refuseDevice");
            // Confirms the set-up: the stored state is still the releasing one, as if the client
            // had just stopped.
            ASSERT_EQ((std::vector<std::string>{"5"}),
                      column("SELECT ReleaseStatus FROM ReleaseTask WHERE ID = " + std::to_string(nId)));
            strTime = strLastRecord;
        }
        // Lets go of the old task object, so that what is read below is the task loaded by the
        // restart.
        pTask.reset();
        // In the Shutdown case this call cuts the release short. After EndWithoutShutdown it is a
        // second call, which must not record a time of its own, as the row still has to show the
        // last record's.
        manager()->uninit();
        // Sets the restart an hour after the end, so that a row showing the restart's time would
        // fail the comparison.
        clock.advance(3600000);
        restart();
        ASSERT_EQ(Canceled, manager()->getTask(nId)->getReleaseStatus());
        EXPECT_EQ(strStatus + " | " + strTime, listed(nId));
        // And so again at the next restart.
        clock.advance(3600000);
        // The first restart has stored its result; reading that back an hour later must change
        // neither cause nor time.
        restart();
        EXPECT_EQ(strStatus + " | " + strTime, listed(nId));
    }
}

} // namespace Dispatchly
