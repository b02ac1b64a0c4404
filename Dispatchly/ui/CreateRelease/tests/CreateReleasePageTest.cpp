// The creation page driven as the operator drives it: its four modes, the
// checks before a release (refusals in their order), the export path and a
// caption release, which starts no terminal job.
#include "ui/CreateRelease/CReleaseDeviceModel.h"
#include "ui/CreateRelease/CreateScheduleReleseTask.h"
#include "ReleaseFixture.h"
#include "export/ExportRoom.h"
#include "export/tests/SmallDrive.h"
#include "logical/ReleaseTask/ReleaseStatus.h"

#include <CLogCapture.h>
#include <CTestClock.h>
#include <ZoneGuard.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CTestSeams.h>
#include <Loomkit/CWarningDlg.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

namespace Dispatchly {

namespace {

// Gives each test a new page and works it through simulated keys and clicks on widgets found by
// object name. The helpers rely on those names, so renaming one in buildForm breaks the tests that
// use it.
class CreateReleasePageTest : public ReleaseFixture
{
protected:
    void SetUp() override
    {
        // The base fixture comes up before the page and goes down after it, so the page lives
        // wholly within it.
        ReleaseFixture::SetUp();
        m_pPage = std::make_unique<CreateScheduleReleseTask>();
    }
    void TearDown() override
    {
        // The page goes first, because its exports read the schedule store that is closed next.
        m_pPage.reset();
        if (m_bSchedulesOpen)
            Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance()->unInitManager();
        ReleaseFixture::TearDown();
    }

    // Stores a schedule of that name and type, the schedule store opened
    // for the test on first use; returns its number, 0 when it failed.
    unsigned writeSchedule(const std::string& strName, const std::string& strType = Datacourt::ScheduleXML::kTypeDaily,
                           int nDefaultProgram = 0)
    {
        auto* pSchedules = Keel::CSingleton<Datacourt::CPlayScheduleEditor>::Instance();
        if (!m_bSchedulesOpen) {
            // Stays false when the store did not open, so the next call tries again and TearDown
            // closes nothing.
            m_bSchedulesOpen = pSchedules->initManager();
            EXPECT_TRUE(m_bSchedulesOpen) << "the schedule store did not open";
        }
        Datacourt::ScheduleXML::ScheduleInfo schedule;
        schedule.name = strName;
        schedule.scheduleType = strType;
        schedule.defaultProgramId = nDefaultProgram;
        // Keeps 0 when the write fails, which is what callers test for.
        unsigned nSchedule = 0;
        EXPECT_TRUE(pSchedules->writeScheduleFile(schedule, &nSchedule)) << strName;
        return nSchedule;
    }

    // Finds a widget by type and name. T may be a base class, as with QComboBox for a Loomkit box.
    // A missing widget is reported, but the null still goes back to the caller, since a fatal
    // assertion cannot be used in a function that returns a value.
    template<class T>
    T* child(const char* szName)
    {
        T* pChild = m_pPage->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }
    // Asks for the widget's own state. A child of a page that lies behind is not visible, yet not
    // hidden either, so isVisible would give another answer.
    bool shown(const char* szName) { return !child<QWidget>(szName)->isHidden(); }

    // Types behind whatever the field holds. The tests call setReleaseMode first, which empties
    // it.
    void typeName(const QString& strName)
    {
        QLineEdit* pEdit = child<QLineEdit>("lineEditTaskName");
        pEdit->setFocus();
        QTest::keyClicks(pEdit, strName);
    }
    // Ticks the terminal in the given row of the list with the space key.
    void checkRow(int nRow)
    {
        QTreeView* pTree = child<QTreeView>("treeViewSelectDevice");
        pTree->setFocus();
        // The space key acts on the current row, so the row is made current before the key is
        // sent.
        pTree->setCurrentIndex(pTree->model()->index(nRow, 0));
        QTest::keyClick(pTree, Qt::Key_Space);
    }
    void setSpin(const char* szName, int nValue)
    {
        QSpinBox* pSpin = child<QSpinBox>(szName);
        pSpin->setFocus();
        // Selects the old number, so that the digits replace it instead of being added to it.
        QTest::keyClick(pSpin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(pSpin, QString::number(nValue));
    }
    // Chooses the item with that data in a combo box with the keyboard.
    void choose(const char* szName, int nData)
    {
        QComboBox* pCombo = child<QComboBox>(szName);
        pCombo->setFocus();
        // Walks down to the end first, then back up, and presses nothing when the item is already
        // current. With data 0 and 1 and the second item current, choosing 0 skips the first loop,
        // as no item follows, and goes up once. Without a match it ends on the first item.
        while (pCombo->currentData().toInt() != nData && pCombo->currentIndex() + 1 < pCombo->count())
            QTest::keyClick(pCombo, Qt::Key_Down);
        while (pCombo->currentData().toInt() != nData && pCombo->currentIndex() > 0)
            QTest::keyClick(pCombo, Qt::Key_Up);
    }
    void clickRelease() { QTest::mouseClick(child<QAbstractButton>("pushButtonRelease"), Qt::LeftButton); }

    // The page has no Qt parent, so the test owns it.
    std::unique_ptr<CreateScheduleReleseTask> m_pPage;
    bool m_bSchedulesOpen = false;
};

} // namespace

// Goes through the four modes on one page, so a mode must also undo what the one before it showed:
// the insert settings appear with InsertProgram and have to be gone again with InsertText.
TEST_F(CreateReleasePageTest, EachModeShowsItsTitleButtonAndSettings)
{
    struct Case
    {
        int nMode;
        const char* szTitle;
        const char* szButton;
        // In this order: the time heading, the effective time frame, the insert settings, and
        // whether the release type may be changed.
        bool bTimeTitle, bEffective, bInsert, bTypeEnabled;
    };
    const Case aCases[] = {
        {Schedule, "Create a schedule publication task", "Release", true, true, false, true},
        {Program, "Create program quick release task", "Release", true, true, false, true},
        {InsertProgram, "Create program assignments", "Release", true, false, true, false},
        {InsertText, "Create an interpolated text task", "Create Content", false, false, false, false},
    };
    m_pPage->show();
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nMode);
        m_pPage->setReleaseMode(c.nMode);
        EXPECT_EQ(c.szTitle, child<QLabel>("labelTitle")->text().toStdString());
        EXPECT_EQ(c.szButton, child<QAbstractButton>("pushButtonRelease")->text().toStdString());
        EXPECT_TRUE(shown("pushButtonRelease"));
        // Index 0 is the terminal page, the one a mode starts on.
        EXPECT_EQ(0, child<QStackedWidget>("stackedWidget")->currentIndex());
        EXPECT_EQ(c.bTimeTitle, shown("labelSettingTitle"));
        EXPECT_EQ(c.bEffective, shown("frameEffectiveTime"));
        for (const char* szInsert : {"labelSettingType", "comboBoxSettingType", "dtEndTime"})
            EXPECT_EQ(c.bInsert, shown(szInsert)) << szInsert;
        // An inserted program starts with the end time; the duration fields wait.
        EXPECT_FALSE(shown("spinBoxHour"));
        EXPECT_EQ(c.bTypeEnabled, child<QComboBox>("comboBoxReleaseType")->isEnabled());
        // A new mode starts without an effective time, so the box is clear and its editor
        // disabled.
        EXPECT_FALSE(child<QCheckBox>("checkBoxEffectiveTime")->isChecked());
        EXPECT_FALSE(child<QDateTimeEdit>("dtEffectiveTime")->isEnabled());
    }
}

// Switches to the export page and back, then checks that setReleaseMode resets the page, the name
// and the default program flag.
TEST_F(CreateReleasePageTest, UsbReleaseTypeSwapsTheReleaseButtonForTheExportPane)
{
    m_pPage->show();
    m_pPage->setReleaseMode(Schedule);
    // The item with data 1 brings up page 1, which has an export button of its own; the release
    // button in the header is hidden meanwhile.
    choose("comboBoxReleaseType", 1);
    EXPECT_FALSE(shown("pushButtonRelease"));
    EXPECT_EQ(1, child<QStackedWidget>("stackedWidget")->currentIndex());
    choose("comboBoxReleaseType", 0);
    EXPECT_TRUE(shown("pushButtonRelease"));
    EXPECT_EQ(0, child<QStackedWidget>("stackedWidget")->currentIndex());

    // The next use starts on the terminals again, with nothing left of the last one.
    choose("comboBoxReleaseType", 1);
    typeName(QStringLiteral("left over"));
    m_pPage->setDefaultProgram(true);
    // This one call has to clear three things set above: the export page, the typed name and the
    // default program flag.
    m_pPage->setReleaseMode(Program);
    EXPECT_EQ(0, child<QStackedWidget>("stackedWidget")->currentIndex());
    EXPECT_TRUE(child<QLineEdit>("lineEditTaskName")->text().isEmpty());
    EXPECT_FALSE(m_pPage->isDefaultProgram());
}

// setReleaseMode leaves the box clear, so the first click ticks it and the second clears it; the
// editor must follow both ways.
TEST_F(CreateReleasePageTest, EffectiveTimeEditorFollowsItsCheckBox)
{
    m_pPage->show();
    m_pPage->setReleaseMode(Schedule);
    auto* pBox = child<QCheckBox>("checkBoxEffectiveTime");
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, pBox->rect().center());
    EXPECT_TRUE(child<QDateTimeEdit>("dtEffectiveTime")->isEnabled());
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, pBox->rect().center());
    EXPECT_FALSE(child<QDateTimeEdit>("dtEffectiveTime")->isEnabled());
}

// The cases follow the order of the checks. Most fill in what the earlier checks ask for and break
// one later rule, so the message shows which check answered.
TEST_F(CreateReleasePageTest, RefusalsComeInTheirOrderAndCreateNothing)
{
    const int nDevice = online("hall", 2);
    ASSERT_GE(nDevice, 0);
    // The page's list takes up the terminal with a delay, and row 0 must exist before checkRow can
    // tick it.
    ASSERT_TRUE(waitUntil([&] { return m_pPage->deviceModel()->rowCount() == 1; }));
    m_pPage->show();

    struct Case
    {
        const char* szWhat;
        int nMode;
        bool bName, bTerminal;
        std::function<void()> prepare;
        const char* szToast;
    };
    // The clock is set to 2029-03-04 09:30 UTC, so the times derived from it below do not depend
    // on the day of the run.
    const KeelTest::CTestClock clock(QDateTime(QDate(2029, 3, 4), QTime(9, 30), Qt::UTC).toMSecsSinceEpoch());
    // Taken from the test clock, as the times in the cases must be relative to the time the page
    // compares with.
    const QDateTime dtNow = QDateTime::fromMSecsSinceEpoch(clock.now());
    const Case aCases[] = {
        {"no name, no terminal", Schedule, false, false, [] {}, "The task name cannot be empty."},
        {"no terminal", Schedule, true, false, [] {}, "Please select the device to be published."},
        {"past effective time", Schedule, true, true,
         [&] {
             // The editor is disabled until the box is ticked, hence the click before the time is
             // set.
             auto* pBox = child<QCheckBox>("checkBoxEffectiveTime");
             QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, pBox->rect().center());
             // 60 s back, that is 09:29 UTC, one minute too early.
             child<QDateTimeEdit>("dtEffectiveTime")->setDateTime(dtNow.addSecs(-60));
         },
         "The effective time must be greater than the current time."},
        {"9 s inserted", InsertProgram, true, true,
         [&] {
             // The setting type comes first, because an inserted program starts with the end time
             // and hides the duration boxes.
             choose("comboBoxSettingType", 0);
             setSpin("spinBoxHour", 0);
             setSpin("spinBoxMin", 0);
             // One second below the shortest accepted duration; 10 s pass in
             // AcceptedEntriesFillTheReleaseInfo.
             setSpin("spinBoxSec", 9);
         },
         "The time interval cannot be less than or equal to 10."},
        {"end time now", InsertProgram, true, true,
         [&] { child<QDateTimeEdit>("dtEndTime")->setDateTime(dtNow.addSecs(-1)); },
         "The interrupt end time must be greater than the current time."},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.szWhat);
        // Comes before the entries, since it clears the name and the effective time of the case
        // before.
        m_pPage->setReleaseMode(c.nMode);
        if (c.bName)
            typeName(QStringLiteral("task"));
        if (c.bTerminal)
            checkRow(0);
        c.prepare();
        // Forgets earlier messages, so that the toasts compared below come from this click.
        Loomkit::CTestSeams::Instance()->clear();
        clickRelease();
        // Compares the whole list, so a second message would fail too. The first case lacks both
        // name and terminal, yet only the name may be reported.
        ASSERT_EQ(QStringList{QString::fromLatin1(c.szToast)}, toasts());
        std::vector<CReleaseTaskManager::TaskPtr> vecTasks;
        // A refused release must not leave a task behind.
        manager()->getAllTasks(vecTasks);
        EXPECT_TRUE(vecTasks.empty());
    }
}

// Calls checkReleaseInfo directly and reads what it fills in. The same info is passed for three
// modes in turn, so values left from one mode would show in the next.
TEST_F(CreateReleasePageTest, AcceptedEntriesFillTheReleaseInfo)
{
    const int nDevice = online("hall", 2);
    ASSERT_TRUE(waitUntil([&] { return m_pPage->deviceModel()->rowCount() == 1; }));
    m_pPage->show();

    // A schedule without an effective time.
    m_pPage->setReleaseMode(Schedule);
    m_pPage->setSourceId(12);
    typeName(QStringLiteral("week plan"));
    checkRow(0);
    ReleaseTaskInfo info;
    // A leftover value: the check must overwrite it with nothing when the effective time is not
    // ticked.
    info.strEffectiveTime = "stale";
    ASSERT_TRUE(m_pPage->checkReleaseInfo(info));
    EXPECT_EQ("week plan", info.strTaskName);
    EXPECT_EQ(std::vector<int>{nDevice}, info.vecDeviceIds);
    EXPECT_EQ("", info.strEffectiveTime);
    EXPECT_EQ(12, info.nSourceId);

    // Exactly 10 s of an inserted program pass.
    m_pPage->setReleaseMode(InsertProgram);
    m_pPage->setSourceId(30);
    typeName(QStringLiteral("cut in"));
    checkRow(0);
    // Data 0 stands for a duration, so the three boxes replace the end time in the row.
    choose("comboBoxSettingType", 0);
    EXPECT_TRUE(shown("spinBoxSec"));
    EXPECT_FALSE(shown("dtEndTime"));
    setSpin("spinBoxHour", 0);
    setSpin("spinBoxMin", 0);
    setSpin("spinBoxSec", 10);
    ASSERT_TRUE(m_pPage->checkReleaseInfo(info));
    EXPECT_EQ(0, info.nInsertMode);
    // 0 h, 0 min and 10 s give 10 in seconds; the end time stays empty, as the two ways exclude
    // each other.
    EXPECT_EQ(10, info.nInsertDuration);
    EXPECT_EQ("", info.strInsertEndTime);
    EXPECT_EQ(30, info.nSourceId);

    // A caption needs a name and a terminal, nothing else; it keeps the last source id.
    m_pPage->setReleaseMode(InsertText);
    typeName(QStringLiteral("caption"));
    checkRow(0);
    ASSERT_TRUE(m_pPage->checkReleaseInfo(info));
    EXPECT_EQ(30, info.nSourceId);
}

// Types one local time into both editors and expects the same text for the terminals. The sign in
// a POSIX zone text counts westwards, so XYZ-3 lies east of UTC.
TEST_F(CreateReleasePageTest, TimesGoToTheTerminalsAsUtcPlus8WhateverTheLocalZone)
{
    // A zone three hours east of UTC, without summer time.
    const ZoneGuard zone("XYZ-3");
    // Five days before the times typed, whatever today's date.
    const KeelTest::CTestClock clock(QDateTime(QDate(2031, 5, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
    online("hall", 2);
    ASSERT_TRUE(waitUntil([&] { return m_pPage->deviceModel()->rowCount() == 1; }));
    // Local time is resolved in the zone set above, so the guard has to stand before this line.
    const QDateTime dtLocal(QDate(2031, 5, 6), QTime(22, 15, 30), Qt::LocalTime);

    m_pPage->setReleaseMode(Schedule);
    typeName(QStringLiteral("zone"));
    checkRow(0);
    auto* pBox = child<QCheckBox>("checkBoxEffectiveTime");
    QTest::mouseClick(pBox, Qt::LeftButton, Qt::NoModifier, pBox->rect().center());
    child<QDateTimeEdit>("dtEffectiveTime")->setDateTime(dtLocal);
    ReleaseTaskInfo info;
    const bool bSchedule = m_pPage->checkReleaseInfo(info);

    m_pPage->setReleaseMode(InsertProgram);
    typeName(QStringLiteral("zone"));
    checkRow(0);
    // No setting type is chosen here: an inserted program starts with the end time, which the
    // insert mode 1 below confirms.
    child<QDateTimeEdit>("dtEndTime")->setDateTime(dtLocal);
    ReleaseTaskInfo insert;
    const bool bInsert = m_pPage->checkReleaseInfo(insert);

    ASSERT_TRUE(bSchedule);
    ASSERT_TRUE(bInsert);
    // 22:15:30 at UTC+3 is 19:15:30 UTC, 03:15:30 the next day at UTC+8.
    EXPECT_EQ("20310507T031530+08", info.strEffectiveTime);
    EXPECT_EQ("20310507T031530+08", insert.strInsertEndTime);
    EXPECT_EQ(1, insert.nInsertMode);
    // With an end time the duration stays 0.
    EXPECT_EQ(0, insert.nInsertDuration);
}

// Tries blanks only, 256 characters and 255 characters. Blanks count as no path, and the limit
// lies between the other two.
TEST_F(CreateReleasePageTest, ExportPathMustBeGivenAndAtMost255Characters)
{
    m_pPage->show();
    m_pPage->setReleaseMode(Schedule);
    choose("comboBoxReleaseType", 1);
    auto* pCombo = child<QComboBox>("comboBoxExportPath");
    auto* pExport = child<QAbstractButton>("pushButtonExport");
    // The length of the temporary folder differs between machines, so the filler is computed. With
    // /tmp the base has 16 characters, and 240 or 239 more bring it to 256 or 255.
    const QString strBase = QDir::tempPath() + QStringLiteral("/vlm-export-");

    struct Case
    {
        QString strPath;
        const char* szTip; // null: accepted
    };
    const Case aCases[] = {
        {QStringLiteral("   "), "Export schedule path cannot be empty."},
        {strBase + QString(256 - strBase.size(), QLatin1Char('x')),
         "Export schedule path cannot be longer than 255 characters."},
        {strBase + QString(255 - strBase.size(), QLatin1Char('x')), nullptr},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.strPath.size());
        Loomkit::CTestSeams::Instance()->clear();
        pCombo->setFocus();
        // Selects the path of the case before, so typing replaces it.
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), c.strPath);
        QTest::mouseClick(pExport, Qt::LeftButton);
        if (c.szTip) {
            // A path problem appears as a tool tip, not as a toast, and the button stays enabled
            // for another try.
            EXPECT_EQ(QStringList{QString::fromLatin1(c.szTip)}, Loomkit::CTestSeams::Instance()->toolTips());
            EXPECT_TRUE(pExport->isEnabled());
        } else {
            // No tip means the path was accepted. No schedule was set in this test, so the export
            // then ends on its own error and writes nothing to the long path.
            EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toolTips().isEmpty());
            // The export of a schedule that does not exist ends with its error.
            EXPECT_TRUE(waitUntil([&] {
                return toasts().contains(
                    QStringLiteral("Export error. The schedule to export does not exist. Nothing in %1 was changed.")
                        .arg(c.strPath));
            })) << toasts().join('\n').toStdString();
            EXPECT_TRUE(pExport->isEnabled());
        }
    }
}

// The export path must be absolute: a relative one would be taken from the
// program's working folder, which the operator cannot see. It is refused
// with a tip on the path before anything is written; the same schedule
// exported to an absolute path then goes through.
TEST_F(CreateReleasePageTest, ARelativeExportPathIsRefusedBeforeAnythingIsWritten)
{
    // One folder stands for the place relative paths would lead to, the other for the drive of the
    // final export.
    QTemporaryDir work;
    QTemporaryDir drive;
    ASSERT_TRUE(work.isValid() && drive.isValid());
    // A schedule that exists, so that the path alone can be the reason for the refusals.
    const unsigned nSchedule = writeSchedule("lobby");
    ASSERT_NE(0U, nSchedule);
    // The working folder is one of the test's own, one below its top, so
    // that a path going up stays inside it too.
    const QString strWorking = work.path() + QStringLiteral("/working");
    ASSERT_TRUE(QDir().mkpath(strWorking));
    // Kept because the working folder belongs to the whole process and other tests use it as well.
    const QString strCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(strWorking));
    // Runs its deleter at the end of the scope although the pointer is null, also when an
    // assertion returns early. Declared after the temporary folders, it is destroyed before them,
    // so the process has left the folder by the time it is removed.
    const std::shared_ptr<void> restoreCurrent(nullptr, [strCurrent](void*) { QDir::setCurrent(strCurrent); });
    const auto everythingIn = [](const QString& strFolder) {
        QStringList entries;
        // Hidden and system entries and subfolders are listed too, so a stray file cannot go
        // unnoticed.
        QDirIterator it(strFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        return entries;
    };

    m_pPage->show();
    m_pPage->setSourceId(int(nSchedule));
    m_pPage->setReleaseMode(Schedule);
    choose("comboBoxReleaseType", 1);
    auto* pCombo = child<QComboBox>("comboBoxExportPath");
    auto* pExport = child<QAbstractButton>("pushButtonExport");
    const auto exportTo = [&](const QString& strPath) {
        pCombo->setFocus();
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), strPath);
        // Cleared after the typing and just before the click, so the messages belong to the export
        // alone.
        Loomkit::CTestSeams::Instance()->clear();
        QTest::mouseClick(pExport, Qt::LeftButton);
    };
    const QString strRefused = QStringLiteral("Export schedule path must be absolute, beginning with \"/\".");
    // Covers plain names, dot paths, a home mark, surrounding blanks and backslashes. Qt itself
    // takes a path beginning with a colon for absolute, as it names a resource, so a plain check
    // by Qt would let that one pass.
    for (const char* szPath :
         {"usb", "media/usb", "./usb", "../usb", "~/usb", ".", "..", "  usb/ ", "usb\\infoData", ":/usb", "\\usb"}) {
        SCOPED_TRACE(szPath);
        exportTo(QString::fromUtf8(szPath));
        EXPECT_EQ(QStringList{strRefused}, Loomkit::CTestSeams::Instance()->toolTips());
        EXPECT_TRUE(pExport->isEnabled());
        EXPECT_TRUE(toasts().isEmpty()) << qPrintable(toasts().join(", "));
        // The text stays as typed, blanks included, so the operator can correct it.
        EXPECT_EQ(QString::fromUtf8(szPath), pCombo->currentText());
        // The working folder is the one entry there from the start; anything more would have been
        // written by the refused export.
        EXPECT_EQ(QStringList{strWorking}, everythingIn(work.path()));
    }

    exportTo(drive.path());
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->toolTips().isEmpty());
    // The export goes on after the click. Both its message and the enabled button are awaited, so
    // that it has ended before the files are looked at.
    ASSERT_TRUE(waitUntil([&] { return pExport->isEnabled() && !toasts().isEmpty(); }));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Export the complete.Please pull out the u disk and insert the Velmora screen to play.")},
              toasts());
    EXPECT_TRUE(QFileInfo::exists(drive.path() + QStringLiteral("/infoData/schedule_%1.xml").arg(nSchedule)));
    EXPECT_EQ(QStringList{strWorking}, everythingIn(work.path()));
}

// An export that fails says why on the page, and leaves no progress; a page
// opened for the next export shows nothing of the one before.
TEST_F(CreateReleasePageTest, ExportShowsItsOwnCauseAndANewPageStartsAfresh)
{
    // Runs one export that succeeds and one that fails, to the same drive, and checks message, bar
    // and files after both.
    QTemporaryDir drive;
    ASSERT_TRUE(drive.isValid());
    // Plays no program and needs none, so its export succeeds.
    const unsigned nEmpty = writeSchedule("empty");
    // Names a default program the library does not hold, which makes the export fail.
    const unsigned nOrphan = writeSchedule("orphan", Datacourt::ScheduleXML::kTypeDefault, 4711);
    ASSERT_TRUE(nEmpty != 0 && nOrphan != 0);

    m_pPage->show();
    auto* pCombo = child<QComboBox>("comboBoxExportPath");
    auto* pExport = child<QAbstractButton>("pushButtonExport");
    auto* pProgress = child<QProgressBar>("progressBarExport");
    // Opens the page anew for a schedule, checks that bar and path are fresh, types the drive's
    // path and waits for the end of the export.
    const auto exportTo = [&](unsigned nSchedule) {
        m_pPage->setSourceId(int(nSchedule));
        m_pPage->setReleaseMode(Schedule);
        choose("comboBoxReleaseType", 1);
        EXPECT_EQ(0, pProgress->value());
        // The path typed for the first export must not still be there for the second.
        EXPECT_NE(drive.path(), pCombo->currentText());
        pCombo->setFocus();
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), drive.path());
        Loomkit::CTestSeams::Instance()->clear();
        QTest::mouseClick(pExport, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return pExport->isEnabled() && !toasts().isEmpty(); }));
    };

    exportTo(nEmpty);
    EXPECT_EQ(100, pProgress->value());
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Export the complete.Please pull out the u disk and insert the Velmora screen to play.")},
              toasts());
    exportTo(nOrphan);
    EXPECT_EQ(QStringList{QStringLiteral("Export error. Schedule \"orphan\" plays a program that is no longer in the "
                                         "program library. Nothing in %1 was changed.")
                              .arg(drive.path())},
              toasts());
    // A failed export sets the bar back, so it cannot be taken for a finished one.
    EXPECT_EQ(0, pProgress->value());
    // The earlier export stays as it was.
    EXPECT_EQ(QStringList{QStringLiteral("schedule_%1.xml").arg(nEmpty)},
              QDir(drive.path() + QStringLiteral("/infoData")).entryList(QDir::Files));
}

// An export onto a drive whose "infoData" is a symbolic link (to a folder
// elsewhere, or to nothing) or no folder is refused, and the page says what
// "infoData" is, with its path; the log says it once. Nothing on the drive
// or behind the link changes.
TEST_F(CreateReleasePageTest, AnExportOntoADataFolderThatIsALinkOrNoFolderSaysWhy)
{
    // One schedule serves the three cases; only what lies at infoData changes.
    const unsigned nSchedule = writeSchedule("lobby");
    ASSERT_NE(0U, nSchedule);
    m_pPage->show();
    auto* pCombo = child<QComboBox>("comboBoxExportPath");
    auto* pExport = child<QAbstractButton>("pushButtonExport");
    auto* pProgress = child<QProgressBar>("progressBarExport");

    // One kind of infoData that is no real folder, with the words the page and the log have for
    // it.
    struct SCase
    {
        const char* szWhat;
        const char* szLinkTo; // null: a file named infoData
        const char* szSaid;   // after the path of infoData
        const char* szLogged;
    };
    const SCase cases[] = {
        {"a link to a folder", "elsewhere", "is a symbolic link, which the export does not follow.",
         "is a symbolic link (to"},
        {"a link to nothing", "gone", "is a symbolic link, which the export does not follow.",
         "is a symbolic link (to"},
        {"a file", nullptr, "is not a folder.", "is no folder; refused"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        // New folders per case, so one case's link or file cannot affect the next.
        QTemporaryDir drive;
        QTemporaryDir other;
        ASSERT_TRUE(drive.isValid() && other.isValid());
        const QString strTarget = drive.path() + QStringLiteral("/infoData");
        // A file behind the link, which shows at the end whether the export wrote or deleted
        // through it.
        QFile kept(other.path() + QStringLiteral("/elsewhere/keep.txt"));
        ASSERT_TRUE(QDir(other.path()).mkdir(QStringLiteral("elsewhere")));
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly) && kept.write("keep") == 4);
        kept.close();
        if (c.szLinkTo) {
            // Only "elsewhere" was created, so the link to "gone" points to nothing.
            const QString strTo = other.path() + QLatin1Char('/') + QLatin1String(c.szLinkTo);
            // Qt takes the existing file first and the name of the new link second.
            ASSERT_TRUE(QFile::link(strTo, strTarget));
        } else {
            QFile file(strTarget);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("data") == 4);
        }
        // Starts after the preparation, so the count below covers this export alone.
        KeelTest::CLogCapture log;
        ASSERT_TRUE(log.isValid());

        m_pPage->setSourceId(int(nSchedule));
        m_pPage->setReleaseMode(Schedule);
        choose("comboBoxReleaseType", 1);
        pCombo->setFocus();
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), drive.path());
        Loomkit::CTestSeams::Instance()->clear();
        QTest::mouseClick(pExport, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return pExport->isEnabled() && !toasts().isEmpty(); }));

        EXPECT_EQ(QStringList{QStringLiteral("Export error. %1 %2 Nothing in %3 was changed.")
                                  .arg(strTarget, QLatin1String(c.szSaid), drive.path())},
                  toasts());
        // The export was refused before it did anything, so the bar stays at 0.
        EXPECT_EQ(0, pProgress->value());
        const QString strLine = QStringLiteral("\"%1\" %2").arg(strTarget, QLatin1String(c.szLogged));
        // Exactly one line, so that a single refusal is not logged by several layers.
        EXPECT_EQ(1, log.text().count(strLine)) << log.text().toStdString();
        // Besides infoData nothing may be left on the drive, not even a hidden temporary folder.
        EXPECT_EQ(QStringList{QStringLiteral("infoData")},
                  QDir(drive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        EXPECT_EQ(QStringList{QStringLiteral("keep.txt")},
                  QDir(other.path() + QStringLiteral("/elsewhere")).entryList(QDir::Files | QDir::Hidden));
        // A link must still be a link and the file still a file, not replaced by a folder.
        EXPECT_EQ(QFileInfo(strTarget).isSymLink(), c.szLinkTo != nullptr);
    }
}

// A new export that fits the drive only once the earlier one is gone asks
// first, with both sizes and that the earlier one is then gone also if the
// export fails: Cancel leaves the drive as it was, "Remove and export"
// writes the new one in its place.
TEST_F(CreateReleasePageTest, AnExportThatFitsOnlyWithoutTheEarlierOneAsksFirst)
{
    // Exports both schedules with plenty of room to measure them, then shrinks the drive so that
    // the big one fits only in place of the small one, and answers the question in both ways.
    QTemporaryDir drive;
    ASSERT_TRUE(drive.isValid());
    const QString strTarget = drive.path() + QStringLiteral("/infoData");
    const unsigned nSmall = writeSchedule("small");
    // The name of 3000 characters makes this schedule's export larger than the small one's.
    const unsigned nBig = writeSchedule(std::string(3000, 'b'));
    ASSERT_TRUE(nSmall != 0 && nBig != 0);
    // Starts with 2 to the power of 40 bytes, 1 TiB, so the first two exports fit without a
    // question.
    CSmallDrive smallDrive(drive.path(), qint64(1) << 40);

    m_pPage->show();
    auto* pCombo = child<QComboBox>("comboBoxExportPath");
    auto* pExport = child<QAbstractButton>("pushButtonExport");
    auto* pProgress = child<QProgressBar>("progressBarExport");
    Loomkit::CTestSeams* pSeams = Loomkit::CTestSeams::Instance();
    QStringList asked;
    // A value the bar cannot have, so it also shows when no question came up.
    int nBarAtQuestion = -1;
    // Clicks Export for the schedule, on a page opened anew or on the page
    // of the export before; the question, if any, is answered with the
    // button that press chooses.
    const auto exportTo = [&](unsigned nSchedule, std::function<QAbstractButton*(Loomkit::CWarningDlg*)> press,
                              bool bSamePage = false) {
        m_pPage->setSourceId(int(nSchedule));
        // setReleaseMode would set the bar back to 0. Skipping it keeps the last export's 100,
        // which the question must then be seen to clear.
        if (!bSamePage) {
            m_pPage->setReleaseMode(Schedule);
            choose("comboBoxReleaseType", 1);
        }
        pCombo->setFocus();
        pCombo->lineEdit()->selectAll();
        QTest::keyClicks(pCombo->lineEdit(), drive.path());
        pSeams->clear();
        asked.clear();
        // Set before the click, because the dialog is modal and the handler has to answer it while
        // it is open.
        pSeams->setNextDialogHandler([&](QDialog* pDialog) {
            auto* pQuestion = qobject_cast<Loomkit::CWarningDlg*>(pDialog);
            ASSERT_TRUE(pQuestion);
            // Title and text are kept together, so one comparison covers both and the number of
            // questions.
            asked << pQuestion->GetTitle() + QLatin1Char('\n') + pQuestion->GetText();
            nBarAtQuestion = pProgress->value();
            QTest::mouseClick(press(pQuestion), Qt::LeftButton);
        });
        QTest::mouseClick(pExport, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return pExport->isEnabled() && (!asked.isEmpty() || !toasts().isEmpty()); }));
        EXPECT_TRUE(waitUntil([&] { return pExport->isEnabled(); }));
    };
    const auto cancel = [](Loomkit::CWarningDlg* pQuestion) { return pQuestion->GetCancelBtn(); };
    const auto remove = [](Loomkit::CWarningDlg* pQuestion) { return pQuestion->GetConfirmBtn(); };

    // No question comes here, so cancel is not used; the run serves to measure how much room the
    // big export takes.
    exportTo(nBig, cancel);
    const qint64 nNeeded = roomOfFolder(strTarget, CSmallDrive::kUnit);
    // Takes the place of the big export, as the file list checked next shows.
    exportTo(nSmall, cancel);
    ASSERT_EQ(QStringList{QStringLiteral("schedule_%1.xml").arg(nSmall)}, QDir(strTarget).entryList(QDir::Files));
    const qint64 nEarlier = roomOfFolder(strTarget, CSmallDrive::kUnit);
    // Free room and earlier export together are exactly what is needed. If the new one took 12
    // units and the earlier one 4, then 8 would be free: too few alone, just enough after the
    // removal.
    const qint64 nFree = nNeeded - nEarlier;
    // The capacity is counted from what is in use now, so the earlier export has to be on the
    // drive at this point.
    smallDrive.setCapacity(smallDrive.used() + nFree);
    QString strNeeded;
    QString strFree;
    // Formats the sizes with the same functions as the dialog, so the comparison tests which sizes
    // are named and where, not their rounding.
    sizesText(nNeeded, nFree, strNeeded, strFree);
    const QString strQuestion =
        QStringLiteral("Not enough room on the drive\nThe new export needs %1, but the drive has only %2 free beside "
                       "the earlier export in %3 (%4). The new export fits once the earlier one is removed.\n\n"
                       "Remove the earlier export first? It is then gone, also if the new export fails.")
            .arg(strNeeded, strFree, strTarget, sizeText(nEarlier));

    // Right after the small export ended at 100 %, on the same page: the
    // question stands over this run's bar, which has done nothing.
    ASSERT_EQ(100, pProgress->value());
    exportTo(nBig, cancel, true);
    EXPECT_EQ(QStringList{strQuestion}, asked);
    EXPECT_EQ(0, nBarAtQuestion);
    // Cancelling is the operator's own choice and brings no message.
    EXPECT_TRUE(toasts().isEmpty()) << qPrintable(toasts().join(", "));
    EXPECT_EQ(0, pProgress->value());
    // After Cancel the earlier export is still complete.
    EXPECT_EQ(QStringList{QStringLiteral("schedule_%1.xml").arg(nSmall)}, QDir(strTarget).entryList(QDir::Files));
    EXPECT_EQ(QStringList{QStringLiteral("infoData")},
              QDir(drive.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Same sizes, so the same question, now answered with the confirm button.
    exportTo(nBig, remove);
    EXPECT_EQ(QStringList{strQuestion}, asked);
    EXPECT_TRUE(waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(QStringList{QStringLiteral(
                  "Export the complete.Please pull out the u disk and insert the Velmora screen to play.")},
              toasts());
    EXPECT_EQ(100, pProgress->value());
    // The small schedule is gone and the big one stands alone in its place.
    EXPECT_EQ(QStringList{QStringLiteral("schedule_%1.xml").arg(nBig)}, QDir(strTarget).entryList(QDir::Files));
}

// Terminals registered from the discovery panel are named by their address:
// the list sorts those by number, not as text, either way round.
TEST_F(CreateReleasePageTest, TerminalAddressesSortByTheirNumbers)
{
    for (const auto& terminal : {std::make_pair("127.0.0.10", 10), std::make_pair("hall", 3),
                                 std::make_pair("127.0.0.9", 9), std::make_pair("127.0.0.2", 2)})
        ASSERT_GT(online(terminal.first, terminal.second), 0) << terminal.first;
    ASSERT_TRUE(waitUntil([&] { return m_pPage->deviceModel()->rowCount() == 4; }));
    m_pPage->show();
    m_pPage->setReleaseMode(Schedule);
    QTreeView* pTree = child<QTreeView>("treeViewSelectDevice");
    // Reads the rows through the view's own model, in the order the operator sees. In this test
    // the name hides the fixture's shown().
    const auto shown = [pTree] {
        QStringList names;
        for (int nRow = 0; nRow < pTree->model()->rowCount(); ++nRow)
            names << pTree->model()->index(nRow, 0).data().toString();
        return names;
    };
    // The named terminal follows the addresses.
    EXPECT_EQ(shown(), (QStringList{"127.0.0.2", "127.0.0.9", "127.0.0.10", "hall"}));
    // A click on the header's text turns the order round.
    QHeaderView* pHeader = pTree->header();
    // Clicks the middle of the section, away from the check box at its left edge, which would tick
    // the rows instead of sorting.
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(pHeader->sectionViewportPosition(0) + pHeader->sectionSize(0) / 2, pHeader->height() / 2));
    EXPECT_EQ(shown(), (QStringList{"hall", "127.0.0.10", "127.0.0.9", "127.0.0.2"}));
}

// A click on the header's box ticks the listed terminals and a second click clears them.
TEST_F(CreateReleasePageTest, AllInTheHeaderTicksTheOnlineTerminalsListed)
{
    const int nHall = online("hall", 2);
    const int nGate = online("gate", 3);
    ASSERT_TRUE(screens()->createDevice("cellar", param("cellar", "127.0.0.9"))); // offline: not listed
    // The page's model knows the three terminals; the view's model, checked next, leaves out the
    // offline one and has two rows.
    ASSERT_TRUE(waitUntil([&] { return m_pPage->deviceModel()->rowCount() == 3; }));
    m_pPage->show();
    m_pPage->setReleaseMode(Schedule);
    QTreeView* pTree = child<QTreeView>("treeViewSelectDevice");
    ASSERT_EQ(2, pTree->model()->rowCount());
    QHeaderView* pHeader = pTree->header();
    // 16 pixels from the left edge and half way down lies the check box of the header.
    const QPoint ptCheck(pHeader->sectionViewportPosition(0) + 16, pHeader->height() / 2);

    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, ptCheck);
    std::vector<ovixhub::ID> vecChecked = m_pPage->deviceModel()->checkedDeviceIds();
    // The ids may come in any order. Sorted, they match the expected list, in which the terminal
    // registered first has the lower id.
    std::sort(vecChecked.begin(), vecChecked.end());
    EXPECT_EQ((std::vector<ovixhub::ID>{ovixhub::ID(nHall), ovixhub::ID(nGate)}), vecChecked);
    QTest::mouseClick(pHeader->viewport(), Qt::LeftButton, Qt::NoModifier, ptCheck);
    EXPECT_TRUE(m_pPage->deviceModel()->checkedDeviceIds().empty());
}

// Checks that a caption release makes a task in state Releasing while its terminal stays
// untouched.
TEST_F(CreateReleasePageTest, CaptionReleaseCreatesTheTaskAndSendsNothing)
{
    const int nDevice = online("hall", 2);
    ASSERT_TRUE(waitUntil([&] { return m_pPage->deviceModel()->rowCount() == 1; }));
    m_pPage->show();
    m_pPage->setReleaseMode(InsertText);
    typeName(QStringLiteral("caption"));
    checkRow(0);
    // Must watch before the click, since the signal is emitted while the click is being handled.
    QSignalSpy finished(m_pPage.get(), &CreateScheduleReleseTask::signalReleaseFinshed);
    // Counted before the click and compared afterwards, so only commands added by this release
    // matter.
    const size_t nCommands = releaseCommands(0);
    clickRelease();

    ASSERT_EQ(1, finished.count());
    EXPECT_EQ(InsertText, finished.at(0).at(0).toInt());
    const int nTask = finished.at(0).at(1).toInt();
    EXPECT_EQ(m_pPage->taskId(), nTask);
    const auto pTask = manager()->getTask(nTask);
    ASSERT_TRUE(pTask);
    // The task counts as started although its terminal stays at NotRelease, as no job runs for a
    // caption.
    EXPECT_EQ(Releasing, pTask->getReleaseStatus());
    EXPECT_EQ(InsertText, pTask->getReleaseType());
    EXPECT_EQ(NotRelease, deviceState(nTask, nDevice));
    EXPECT_EQ(nCommands, releaseCommands(0));

    // The name is now taken: a second task of that name is refused.
    m_pPage->setReleaseMode(InsertText);
    typeName(QStringLiteral("caption"));
    checkRow(0);
    Loomkit::CTestSeams::Instance()->clear();
    clickRelease();
    // The refused release emits no signal, so the count stays at the one from before.
    EXPECT_EQ(1, finished.count());
    ASSERT_EQ(1, toasts().size());
    // The page's text and the data library's reason, as one sentence after the other.
    EXPECT_EQ(QStringLiteral("create release task failed. The task name already exists."), toasts().at(0));
}

} // namespace Dispatchly

namespace Dispatchly {

// The list opens at its first terminal each time a creation page opens,
// also after the operator scrolled it to the end on an earlier page.
TEST_F(CreateReleasePageTest, TheTerminalListOpensAtItsTopOnEveryPage)
{
    // Twenty terminals, t10 to t29, which is more than the view shows at once, so there is
    // something to scroll.
    for (int i = 0; i < 20; ++i)
        online("t" + std::to_string(10 + i), 2 + i);
    QTreeView* pTree = child<QTreeView>("treeViewSelectDevice");
    ASSERT_TRUE(waitUntil([&] { return pTree->model()->rowCount() == 20; }));
    m_pPage->show();
    // Each round scrolls the page left by the round before, then opens the next mode.
    for (int iMode : {Program, InsertText, Schedule}) {
        // The operator wheels down to the last terminals on the page before.
        const QPoint at = pTree->viewport()->rect().center();
        for (int i = 0; i < 20 && pTree->verticalScrollBar()->value() < pTree->verticalScrollBar()->maximum(); ++i) {
            // One notch of the wheel towards the operator, 120 in Qt's units. The loop stops at
            // the end of the list or after 20 notches.
            QWheelEvent wheel(at, pTree->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(pTree->viewport(), &wheel);
        }
        // Were the list not scrolled, finding it at its top afterwards would prove nothing.
        ASSERT_GT(pTree->verticalScrollBar()->value(), 0) << iMode;
        m_pPage->setReleaseMode(iMode);
        // Lets pending layout and scroll events run, so that a late one cannot move the list after
        // the check.
        QApplication::processEvents();
        EXPECT_EQ(0, pTree->verticalScrollBar()->value()) << iMode;
        // Asks which row lies at the top corner, so it tests what is displayed and not just the
        // scroll bar's value.
        EXPECT_EQ(0, pTree->indexAt(QPoint(4, 4)).row()) << iMode;
    }
}

} // namespace Dispatchly
