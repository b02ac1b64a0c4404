// Releases from the creation page to simulated terminals (termsim)
// registered with a real uplink listener on 127.0.0.1: each terminal's
// outcome in the task and the command records as the terminals stored them.
#include "ui/CreateRelease/CReleaseDeviceModel.h"
#include "ui/CreateRelease/CreateScheduleReleseTask.h"
#include "ReleaseFixture.h"
#include "tests/RecordFields.h"
#include "ui/CreateRelease/ReleaseRecords.h"
#include "logical/ReleaseTask/ReleaseStatus.h"

#include <Datacourt/CPortConfigManager.h>
#include <Datacourt/DatacourtError.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

#include <CLogCapture.h>

#include <gtest/gtest.h>

#include <cstring>

namespace Dispatchly {

namespace {

using dispatchlytest::int32At;
using dispatchlytest::textAt;

// There is no bounds check, so nOffset + nWidth must not exceed the record's size. Offset 48 with
// width 8 covers bytes 48 to 55; a width of 0 gives true.
bool allZero(const uplinqwire::Bytes& record, size_t nOffset, size_t nWidth)
{
    return std::all_of(record.begin() + static_cast<std::ptrdiff_t>(nOffset),
                       record.begin() + static_cast<std::ptrdiff_t>(nOffset + nWidth), [](uint8_t b) { return !b; });
}

// Tests share one path: bring terminals online, wait until the page lists them, fill in the page
// with prepare(), press the button with release(), then read the stored record or the task state.
// Listing must come before prepare(), which ticks just the rows present at that moment.
class ReleaseJobTest : public ReleaseFixture
{
protected:
    void SetUp() override
    {
        ReleaseFixture::SetUp();
        // The port manager has to be initialised before setPortMapping() reads and changes its
        // configuration, and the page is built once mapping is off.
        ASSERT_TRUE(ports()->InitManager());
        setPortMapping(false);
        m_pPage = std::make_unique<CreateScheduleReleseTask>();
        m_pPage->show();
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the page goes first, while the port manager and the
        // terminal fixture are still up.
        m_pPage.reset();
        ports()->UnInitManager();
        ReleaseFixture::TearDown();
    }

    static Datacourt::CPortConfigManager* ports()
    {
        return Keel::CSingleton<Datacourt::CPortConfigManager>::Instance();
    }
    static void setPortMapping(bool bOn)
    {
        // Starts from the current configuration so that fields not set here keep their values. The
        // local and external pairs differ in both address and port, so a record shows which pair
        // was used.
        Datacourt::PortConfigurationStruct config = ports()->getPortConfigParam();
        config.ipAddress = "127.0.0.1";
        config.externIpAddress = "203.0.113.7";
        config.schedulePort = 17662;
        config.externSchedulePort = 27662;
        config.enableMap = bOn;
        ASSERT_TRUE(ports()->modifyPortConfig(config));
    }

    // Names the task and ticks every terminal listed (by the keyboard).
    void prepare(int nMode, int nSourceId, const QString& strName)
    {
        m_pPage->setReleaseMode(nMode);
        m_pPage->setSourceId(nSourceId);
        auto* pName = m_pPage->findChild<QLineEdit*>(QStringLiteral("lineEditTaskName"));
        pName->setFocus();
        QTest::keyClicks(pName, strName);
        auto* pTree = m_pPage->findChild<QTreeView*>(QStringLiteral("treeViewSelectDevice"));
        pTree->setFocus();
        // Space toggles a check in a Qt item view instead of setting it, so a second prepare() in
        // one test ticks the rows only if their checks were off again by then.
        for (int nRow = 0; nRow < pTree->model()->rowCount(); ++nRow) {
            pTree->setCurrentIndex(pTree->model()->index(nRow, 0));
            QTest::keyClick(pTree, Qt::Key_Space);
        }
    }
    // Presses the release button; the new task's id (-1 when none started).
    int release()
    {
        // The spy is attached before the click, and nothing waits afterwards: the finish signal
        // must have arrived exactly once by the time mouseClick() returns. Its second argument
        // carries the task id.
        QSignalSpy finished(m_pPage.get(), &CreateScheduleReleseTask::signalReleaseFinshed);
        QTest::mouseClick(m_pPage->findChild<QAbstractButton*>(QStringLiteral("pushButtonRelease")), Qt::LeftButton);
        EXPECT_EQ(1, finished.count());
        return finished.isEmpty() ? -1 : finished.at(0).at(1).toInt();
    }
    // The record a terminal stored for a command, once it differs from the given one.
    uplinqwire::Bytes awaitRecord(size_t nTerminal, uint32_t nCommand, const uplinqwire::Bytes& old = {})
    {
        // Without the old record, a second release could be judged by what the first one left
        // stored under the same command. On a timeout the failure is non-fatal and the last value
        // read, perhaps empty, is returned, so callers assert the size before reading offsets.
        uplinqwire::Bytes record;
        EXPECT_TRUE(waitUntil([&] {
            record = terminal(nTerminal).commands().stored(nCommand);
            return !record.empty() && record != old;
        }));
        return record;
    }
    bool waitListed(int nRows)
    {
        return waitUntil([&] {
            auto* pTree = m_pPage->findChild<QTreeView*>(QStringLiteral("treeViewSelectDevice"));
            return pTree->model()->rowCount() == nRows;
        });
    }

    std::unique_ptr<CreateScheduleReleseTask> m_pPage;
};

} // namespace

TEST_F(ReleaseJobTest, OfflineDeletedAndRefusedTerminalsFailWhileAnAcceptedOneStaysReleasing)
{
    // terminal(n) counts in the order of these calls: 0 is "ok", 1 is "off", 2 is "gone" and 3 is
    // "nay".
    const std::vector<int> vecIds = {online("ok", 2), online("off", 3), online("gone", 4), online("nay", 5)};
    ASSERT_TRUE(waitListed(4));
    prepare(Schedule, 7, QStringLiteral("four terminals"));
    // Ticked while online; then one goes offline, and one is deleted once
    // the release has handed over the first terminal.
    screens()->findDeviceByID(vecIds[1])->logout();
    // The slot runs directly in the emitting thread and blocks it until the application thread has
    // deleted "gone". The deletion therefore falls after "ok" was handed over and before the
    // release goes on. The emitter must not be the application thread, or the blocking call would
    // deadlock.
    bool bDeleted = false;
    QObject::connect(
        m_pPage.get(), &CreateScheduleReleseTask::signalReleaseDeviceCmd, m_pPage.get(),
        [&](ovixhub::ID idDevice, const std::string&) {
            if (static_cast<int>(idDevice) == vecIds[0])
                QMetaObject::invokeMethod(
                    qApp, [&] { bDeleted = screens()->deleteDevice(vecIds[2]); }, Qt::BlockingQueuedConnection);
        },
        Qt::DirectConnection);
    terminal(3).commands().refuse(NET_UCMS_CMD_POST_SCHEDULE, 7);
    // Taken after the logout, so an equal count at the end shows that the release sent "off" no
    // release command at all.
    const size_t nOffCommands = releaseCommands(1);

    const int nTask = release();
    ASSERT_GT(nTask, 0);
    EXPECT_TRUE(bDeleted);
    std::vector<int> vecTaskDevices;
    manager()->getTask(nTask)->getDeviceIds(vecTaskDevices);
    // The task lists all four ids in row order, the deleted terminal included, so its failure can
    // still be recorded.
    EXPECT_EQ(vecIds, vecTaskDevices);
    struct Outcome
    {
        const char* szName;
        int nState;
    };
    const Outcome aOutcomes[] = {{"ok", Releasing}, {"off", Failed}, {"gone", Failed}, {"nay", Failed}};
    // The record's arrival at "ok" is awaited first, so its state is judged after delivery. The
    // loop below starts at index 1 because "ok" is not expected to fail.
    awaitRecord(0, NET_UCMS_CMD_POST_SCHEDULE);
    ASSERT_TRUE(waitUntil([&] {
        for (size_t i = 1; i < vecIds.size(); ++i)
            if (deviceState(nTask, vecIds[i]) != Failed)
                return false;
        return true;
    }));
    // Repeats the check terminal by terminal, so that a wrong state is reported with the
    // terminal's name.
    for (size_t i = 0; i < vecIds.size(); ++i)
        EXPECT_EQ(aOutcomes[i].nState, deviceState(nTask, vecIds[i])) << aOutcomes[i].szName;
    EXPECT_EQ(nOffCommands, releaseCommands(1));
    // A refused command leaves no stored record on the terminal, and failures of single terminals
    // raise no toast on the page.
    EXPECT_TRUE(terminal(3).commands().stored(NET_UCMS_CMD_POST_SCHEDULE).empty());
    EXPECT_TRUE(toasts().isEmpty());
}

// A refused command's log line says which release was refused: a
// program's quick release is not called a schedule release.
TEST_F(ReleaseJobTest, ARefusalsLogLineNamesTheKindOfRelease)
{
    const int nDevice = online("nay", 2);
    ASSERT_TRUE(waitListed(1));
    terminal(0).commands().refuse(NET_UCMS_CMD_POST_SCHEDULE, 9);
    struct Case
    {
        int nMode;
        const char* szRefused;
    };
    // Both modes go out under the same schedule command, so the one refusal set above covers both
    // passes and the wording has to come from the release mode.
    const Case aCases[] = {{Schedule, "the schedule release was refused"},
                           {Program, "the program's quick release was refused"}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nMode);
        // A fresh capture for each pass keeps the first refusal's line out of the second pass's
        // text.
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());
        prepare(c.nMode, 7, QStringLiteral("refused %1").arg(c.nMode));
        const int nTask = release();
        ASSERT_GT(nTask, 0);
        ASSERT_TRUE(waitUntil([&] { return deviceState(nTask, nDevice) == Failed; }));
        EXPECT_TRUE(log.text().contains(QString::fromStdString(
            "Release task " + std::to_string(nTask) + ": terminal \"nay\" (127.0.0.2) failed: " + c.szRefused + ": ")))
            << log.text().toStdString();
    }
}

TEST_F(ReleaseJobTest, RecordsCarryTheAddressAndPortByThePortMappingRule)
{
    const int nDevice = online("hall", 2);
    ASSERT_TRUE(waitListed(1));
    // These outlive the loop pass, so the mapped pass can wait for records that differ from the
    // local pass's.
    uplinqwire::Bytes lastSchedule, lastInsert;
    for (const bool bMapped : {false, true}) {
        SCOPED_TRACE(bMapped ? "mapped" : "local");
        // Mapping changes while the page is already open, so the second pass succeeds only if the
        // release picks up the current configuration.
        setPortMapping(bMapped);
        const int nPort = bMapped ? 27662 : 17662;

        // A schedule with the effective time left unchecked.
        prepare(Schedule, 41, QStringLiteral("schedule %1").arg(bMapped));
        int nTask = release();
        const uplinqwire::Bytes schedule = awaitRecord(0, NET_UCMS_CMD_POST_SCHEDULE, lastSchedule);
        lastSchedule = schedule;
        // The offsets below add up to this size: address text 0 to 31, port at 32, source id at
        // 36, sequence number at 40, default-program flag at 44, eight zero bytes from 48, and
        // effective-time text 56 to 87.
        ASSERT_EQ(88u, schedule.size());
        EXPECT_EQ(bMapped ? "203.0.113.7" : "127.0.0.1", textAt(schedule, 0, 32));
        EXPECT_TRUE(allZero(schedule, std::strlen(bMapped ? "203.0.113.7" : "127.0.0.1"),
                            32 - std::strlen(bMapped ? "203.0.113.7" : "127.0.0.1")));
        EXPECT_EQ(nPort, int32At(schedule, 32));
        EXPECT_EQ(41, int32At(schedule, 36));
        const uint32_t nSequence = static_cast<uint32_t>(int32At(schedule, 40));
        EXPECT_NE(0u, nSequence);
        EXPECT_EQ(0, int32At(schedule, 44));
        EXPECT_TRUE(allZero(schedule, 48, 8));
        EXPECT_TRUE(allZero(schedule, 56, 32));
        EXPECT_EQ(Releasing, deviceState(nTask, nDevice));
        // Transfer results of this release find it by that sequence number.
        EXPECT_TRUE(manager()->getTask(nTask)->belongsToRelease(nDevice, 1, 41, nSequence));
        // The next sequence number must not match, or results of another release of the same
        // source to this terminal could be booked on this task.
        EXPECT_FALSE(manager()->getTask(nTask)->belongsToRelease(nDevice, 1, 41, nSequence + 1));

        // A program inserted for 1 min 30 s.
        prepare(InsertProgram, 52, QStringLiteral("insert %1").arg(bMapped));
        auto* pType = m_pPage->findChild<QComboBox*>(QStringLiteral("comboBoxSettingType"));
        // Up moves the selection by one entry, so the check that follows confirms that the entry
        // with data 0, sent as "byTime", is really selected.
        pType->setFocus();
        QTest::keyClick(pType, Qt::Key_Up);
        ASSERT_EQ(0, pType->currentData().toInt());
        // Ctrl+A selects the old value so that typing replaces it. 0 h, 1 min and 30 s become the
        // 90 seconds read at offset 40.
        for (const auto& spin :
             {std::make_pair("spinBoxHour", 0), std::make_pair("spinBoxMin", 1), std::make_pair("spinBoxSec", 30)}) {
            auto* pSpin = m_pPage->findChild<QSpinBox*>(QString::fromLatin1(spin.first));
            pSpin->setFocus();
            QTest::keyClick(pSpin, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(pSpin, QString::number(spin.second));
        }
        nTask = release();
        const uplinqwire::Bytes insert = awaitRecord(0, NET_UCMS_CMD_INSERT_PROGRAM, lastInsert);
        lastInsert = insert;
        ASSERT_EQ(84u, insert.size()); // the 80-byte record and the port
        EXPECT_EQ(52, int32At(insert, 0));
        EXPECT_EQ("byTime", textAt(insert, 4, 32));
        EXPECT_EQ(0, int32At(insert, 36));
        EXPECT_EQ(90, int32At(insert, 40));
        // The end-time text, bytes 44 to 75, stays empty when the insertion is limited by
        // duration.
        EXPECT_TRUE(allZero(insert, 44, 32));
        EXPECT_NE(0, int32At(insert, 76));
        EXPECT_EQ(nPort, int32At(insert, 80));
        EXPECT_EQ(Releasing, deviceState(nTask, nDevice));
    }
}

TEST_F(ReleaseJobTest, InsertByEndTimeAndAnEffectiveTimeTravelAsText)
{
    const int nDevice = online("hall", 2);
    ASSERT_TRUE(waitListed(1));

    prepare(InsertProgram, 8, QStringLiteral("until evening"));
    // The setting type is left as the page has it; the "byEndTime" checked below shows that this
    // is the page's own choice.
    m_pPage->findChild<QDateTimeEdit*>(QStringLiteral("dtEndTime"))
        ->setDateTime(QDateTime::currentDateTime().addSecs(3600));
    int nTask = release();
    const std::string strEnd = m_pPage->releaseInfo().strInsertEndTime;
    // The text has the form 20310507T031530+08: 8 date digits, a T, 6 time digits and a
    // 3-character zone, 18 in all, so the zone starts at index 15.
    ASSERT_EQ(18u, strEnd.size());
    EXPECT_EQ("+08", strEnd.substr(15));
    const uplinqwire::Bytes insert = awaitRecord(0, NET_UCMS_CMD_INSERT_PROGRAM);
    ASSERT_EQ(84u, insert.size());
    EXPECT_EQ(8, int32At(insert, 0));
    EXPECT_EQ("byEndTime", textAt(insert, 4, 32));
    // The duration is zero here, the reverse of an insertion by time: just one of duration and end
    // time is filled.
    EXPECT_EQ(0, int32At(insert, 40));
    EXPECT_EQ(strEnd, textAt(insert, 44, 32));
    EXPECT_EQ(Releasing, deviceState(nTask, nDevice));

    prepare(Schedule, 9, QStringLiteral("from tomorrow"));
    auto* pBox = m_pPage->findChild<QAbstractButton*>(QStringLiteral("checkBoxEffectiveTime"));
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, pBox->rect().center());
    m_pPage->findChild<QDateTimeEdit*>(QStringLiteral("dtEffectiveTime"))
        ->setDateTime(QDateTime::currentDateTime().addDays(1));
    nTask = release();
    const std::string strEffective = m_pPage->releaseInfo().strEffectiveTime;
    ASSERT_EQ(18u, strEffective.size());
    const uplinqwire::Bytes schedule = awaitRecord(0, NET_UCMS_CMD_POST_SCHEDULE);
    // The 18 characters fill bytes 56 to 73, and the 14 bytes up to 87 must be zero.
    EXPECT_EQ(strEffective, textAt(schedule, 56, 32));
    EXPECT_TRUE(allZero(schedule, 56 + strEffective.size(), 32 - strEffective.size()));
}

TEST_F(ReleaseJobTest, DefaultProgramSetsTheFlagInEveryScheduleRecord)
{
    online("hall", 2);
    online("gate", 3);
    ASSERT_TRUE(waitListed(2));
    prepare(Program, 15, QStringLiteral("default program"));
    m_pPage->setDefaultProgram(true);
    const int nTask = release();
    const auto pTask = manager()->getTask(nTask);
    ASSERT_TRUE(pTask);
    EXPECT_EQ(Program, pTask->getReleaseType());
    // Each terminal stores its own record, so both are checked. A program release travels as a
    // schedule record, told apart by the 1 at offset 44, where a plain schedule has 0.
    for (size_t i = 0; i < 2; ++i) {
        const uplinqwire::Bytes schedule = awaitRecord(i, NET_UCMS_CMD_POST_SCHEDULE);
        ASSERT_EQ(88u, schedule.size());
        EXPECT_EQ(15, int32At(schedule, 36));
        EXPECT_EQ(1, int32At(schedule, 44)) << i;
    }
}

TEST(ReleaseRecordsTest, TextsThatDoNotFitAreRefusedNeverCut)
{
    struct Case
    {
        std::string strAddress;
        std::string strEffective;
        bool bFits;
    };
    // Each text shares its 32-byte field with a terminating zero: 31 characters fit, 32 do not.
    // The last case has a short address, so its refusal can come only from the effective time.
    const Case aCases[] = {
        {std::string(31, '1'), "20310507T031530+08", true},
        {std::string(32, '1'), "", false},
        {"10.0.0.1", std::string(32, '2'), false},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strAddress.size());
        ReleaseDeviceJob job;
        job.strEffectiveTime = c.strEffective;
        tagNET_UPLINQ_POST_SCHEDULE record;
        // Non-zero filler makes a forgotten terminator show up: the string read back would run on
        // into 0x5A bytes instead of ending at a zero that happened to be there.
        std::memset(&record, 0x5A, sizeof(record));
        // Cleared in each pass, so that the error code of an earlier refusal cannot satisfy the
        // check for this one.
        Datacourt::ClearLastError();
        ASSERT_EQ(c.bFits, fillScheduleRecord(job, c.strAddress, 7662, record));
        if (c.bFits) {
            EXPECT_EQ(c.strAddress, std::string(record.szServerIP));
            EXPECT_EQ(c.strEffective, std::string(record.szEffectiveTime));
        } else {
            EXPECT_EQ(Datacourt::ErrTextTooLong, Datacourt::GetLastErrorCode());
        }
    }
}

} // namespace Dispatchly
