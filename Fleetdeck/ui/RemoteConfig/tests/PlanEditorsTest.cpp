// The power, volume and input-source plan editors against simulated
// terminals registered with a real uplink listener: the plan is read from
// the first selected terminal online, edited through the editors' buttons
// and the schedule widgets' mouse input, and written to every terminal.
#include "ui/RemoteConfig/InputPortScheduleSwitch.h"
#include "ui/RemoteConfig/PlanConversions.h"
#include "ui/RemoteConfig/TimeSwitchSetDialog.h"
#include "ui/RemoteConfig/VolumeSwitchSet.h"
#include "ui/tests/OnlineTerminalsFixture.h"
#include "tests/TestSeams.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/DatacourtError.h>
#include <Datacourt/PublicScheduleDayPlanFrame.h>
#include <Datacourt/PublicScheduleDaySelect.h>
#include <Datacourt/PublicScheduleFrame.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTestSeams.h>
#include <Uplinqcms/Uplinqcms.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <cstring>
#include <functional>

#include <WaitUntil.h>

using namespace Fleetdeck;
using Datacourt::PublicScheduleData;
using Datacourt::PublicScheduleMap;

namespace {

using Bytes = std::vector<uint8_t>;
// An ID that stands for no device. The editors report it as not valid, where a known but
// unconnected device is reported as offline.
constexpr unsigned int kUnusable = ~0u;

// Copies the record as it lies in memory, padding included. Comparing two results therefore works
// only if both records started out zeroed.
template<class Record>
Bytes bytesOf(const Record& record)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&record);
    return Bytes(p, p + sizeof(record));
}

// Takes whole hours up to 23, since QTime(24, 0) is not a valid time.
PublicScheduleData segment(int iBeginHour, int iEndHour, int iType = 1, int iValue = 0)
{
    PublicScheduleData data;
    data.beginTime = QTime(iBeginHour, 0);
    data.endTime = QTime(iEndHour, 0);
    data.itemType = iType;
    data.value = iValue;
    return data;
}

// What tells the three editors apart in these tests: their commands, a day
// and a week plan of their own, and their record as it would travel.
struct SEditorCase
{
    const char* szName;
    uint32_t nSet;
    uint32_t nGet;
    PublicScheduleMap day;
    PublicScheduleMap week;
    // Builds the expected bytes through viewToPlan(), so these tests check what the editors do
    // with a plan and leave the layout to the conversion tests.
    std::function<Bytes(int iMode, const PublicScheduleMap&)> record;
    // The bytes of the plan that the editor itself would send at this moment.
    std::function<Bytes(const CPlanEditorFrame*)> editorRecord;
};

// Record and Editor must belong together, because the editor is cast to Editor without a check.
// The second day segment gets half the value, so 40 becomes 20 and a swap of the two segments
// would be noticed.
template<class Record, class Editor>
SEditorCase editorCase(const char* szName, uint32_t nSet, uint32_t nGet, int iType, int iValue)
{
    return {szName,
            nSet,
            nGet,
            {{0, {segment(8, 12, iType, iValue), segment(13, 18, 1, iValue / 2)}}},
            {{0, {segment(7, 9, iType, iValue)}}, {3, {segment(20, 22, 1, iValue), segment(22, 23, iType, 0)}}},
            [](int iMode, const PublicScheduleMap& days) {
                // The record is zeroed first, and a refused test plan fails the test here instead
                // of passing as an empty record.
                Record record{};
                PublicScheduleData refused;
                EXPECT_TRUE(viewToPlan(iMode, days, record, refused));
                return bytesOf(record);
            },
            [](const CPlanEditorFrame* pEditor) { return bytesOf(static_cast<const Editor*>(pEditor)->plan()); }};
}

const std::vector<SEditorCase>& editorCases()
{
    // Built once and kept in the order in which SetUp() creates the editors: the tests use one
    // index for both lists.
    static const std::vector<SEditorCase> cases = {
        editorCase<NET_UPLINQ_SWITCH_PLAN_PARAM, TimeSwitchSetDialog>("power", NET_UCMS_CMD_SET_SWITCH_PLAN,
                                                                      NET_UCMS_CMD_GET_SWITCH_PLAN, 1, 0),
        editorCase<NET_UPLINQ_VOLUME_PLAN_PARAM, VolumeSwitchSet>("volume", NET_UCMS_CMD_SET_VOLUME_PLAN,
                                                                  NET_UCMS_CMD_GET_VOLUME_PLAN, 1, 40),
        editorCase<tagNET_UPLINQ_INPUT_PLAN, InputPortScheduleSwitch>("input", NET_UCMS_CMD_SET_INPUT_PLAN,
                                                                      NET_UCMS_CMD_GET_INPUT_PLAN, 3, 0),
    };
    return cases;
}

// Puts the three editors on one page, hidden, as they would share it in use. A test slides one in
// with open(), loads a plan with read() and then works its widgets by mouse or key. What the
// editor says is found in seams(), and what it sent in the command store of the simulated
// terminal.
class PlanEditorsTest : public OnlineTerminalsFixture
{
protected:
    void SetUp() override
    {
        OnlineTerminalsFixture::SetUp();
        m_page.resize(1000, 800);
        m_pShade = new Loomkit::CShadeFrame(&m_page);
        m_editors = {new TimeSwitchSetDialog(m_pShade, &m_page), new VolumeSwitchSet(m_pShade, &m_page),
                     new InputPortScheduleSwitch(m_pShade, &m_page)};
        for (CPlanEditorFrame* pEditor : m_editors) {
            pEditor->setFixedWidth(810);
            // Against the right edge at full height: with a page 1000 wide the editor starts at x
            // = 190.
            pEditor->setGeometry(m_page.width() - 810, 0, 810, m_page.height());
            pEditor->hide();
        }
        m_page.show();
        // Some tests set the focus on a box and press keys, and a widget has the focus only inside
        // the active window.
        QApplication::setActiveWindow(&m_page);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    }

    // Slides an editor in and waits until it is there.
    void open(CPlanEditorFrame* pEditor)
    {
        // The spy exists before the call, as the signal may come during it. wait() would miss a
        // signal that has already been sent, so the count is looked at first.
        QSignalSpy shown(pEditor, &Datacourt::CAnimationBaseFrame::signalFrameShown);
        pEditor->onShowFrame();
        ASSERT_TRUE(shown.count() > 0 || shown.wait(vlmtest::kHangBoundMs));
    }

    // Reads the plan of these terminals into an open editor; the toasts it gave.
    QStringList read(CPlanEditorFrame* pEditor, const std::vector<unsigned int>& ids)
    {
        // Old toasts are dropped first, so the result holds those of this read alone. The IDs must
        // be set before onGetData(), which works on that list.
        seams()->clear();
        pEditor->setDeviceIdList(ids);
        pEditor->onGetData();
        return seams()->toasts();
    }

    template<class T = QWidget>
    static T* child(QWidget* pParent, const char* szName)
    {
        // An unknown name is recorded as a failure but does not stop the test; the null pointer is
        // still returned, and the helpers below use it directly.
        T* pChild = pParent->findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }
    static Datacourt::PublicScheduleFrame* week(CPlanEditorFrame* pEditor)
    {
        return child<Datacourt::PublicScheduleFrame>(pEditor, "m_pScheduleFrame");
    }
    static Datacourt::PublicScheduleDayPlanFrame* day(CPlanEditorFrame* pEditor)
    {
        return child<Datacourt::PublicScheduleDayPlanFrame>(pEditor, "m_pDayframe");
    }
    // Returns the index of the box, which callers compare with the mode constants. This holds
    // because week is item 0 and day is item 1; -1 means that nothing is chosen.
    static int mode(CPlanEditorFrame* pEditor)
    {
        return child<QComboBox>(pEditor, "m_pComboxWorkType")->currentIndex();
    }
    static void click(QWidget* pParent, const char* szName)
    {
        QTest::mouseClick(child(pParent, szName), Qt::LeftButton);
    }

    // A point on a schedule widget's bar: day row, time of day.
    static QPoint barPoint(Datacourt::PublicScheduleBaseFrame* pSchedule, int iRow, QTime time)
    {
        const Datacourt::PublicScheduleBaseFrame::PositionParam param = pSchedule->GetPositionParam();
        // A day of 86400 seconds is spread over the axis width, so 12:00 lies at its middle. The
        // division drops fractions, so a point can be a little early. Vertically the point is the
        // centre of the row: row 3 is 3.5 row heights below the scale.
        return QPoint(param.nAxisLeft + QTime(0, 0).secsTo(time) * param.nAxisWidth / 86400,
                      param.nScaleHeight + param.nRowHeight * iRow + param.nRowHeight / 2);
    }
    // The click goes to the canvas inside the schedule widget, which is the one that takes the
    // mouse.
    static void clickBar(Datacourt::PublicScheduleBaseFrame* pSchedule, int iRow, QTime time)
    {
        QTest::mouseClick(child(pSchedule, "m_pScheduleCanvas"), Qt::LeftButton, Qt::NoModifier,
                          barPoint(pSchedule, iRow, time));
    }

    QWidget m_page;
    Loomkit::CShadeFrame* m_pShade = nullptr;
    std::vector<CPlanEditorFrame*> m_editors;
};

} // namespace

TEST_F(PlanEditorsTest, ReadsThePlanOfTheFirstSelectedTerminalOnline)
{
    // Created but never connected, so it is known and offline. It takes no place among the
    // simulated terminals: terminal(0) is A and terminal(1) is B.
    const unsigned int idOff = screens()->createDevice("Off", param("Off", "127.0.0.20"))->getID();
    const unsigned int idA = online("A", 21);
    const unsigned int idB = online("B", 22);
    for (size_t i = 0; i < m_editors.size(); ++i) {
        const SEditorCase& c = editorCases()[i];
        SCOPED_TRACE(c.szName);
        CPlanEditorFrame* pEditor = m_editors[i];
        // A holds a day plan and B a week plan, so what the editor shows tells which of them was
        // asked.
        terminal(0).commands().preset(c.nGet, c.record(PlanModeDay, c.day));
        terminal(1).commands().preset(c.nGet, c.record(PlanModeWeek, c.week));
        open(pEditor);

        // The unusable ID, the offline device and the unknown ID 4242 are passed over without a
        // toast, because a terminal that can answer follows.
        EXPECT_EQ(read(pEditor, {kUnusable, idOff, 4242, idA, idB}), QStringList());
        EXPECT_EQ(day(pEditor)->GetCurTemplateData(), c.day);
        EXPECT_EQ(mode(pEditor), PlanModeDay);
        EXPECT_EQ(child<QStackedWidget>(pEditor, "m_pStackedWidget")->currentIndex(), 1);
        // Copying a day to others has no meaning with a single day, so the button is hidden on the
        // day page.
        EXPECT_FALSE(child(pEditor, "m_pToolButtonCopy")->isVisible());

        // With B first the answer changes: the order of the list decides, not the order of
        // connection. The day page must also lose the plan of the read before.
        EXPECT_EQ(read(pEditor, {idB, idA}), QStringList());
        EXPECT_EQ(week(pEditor)->GetCurTemplateData(), c.week);
        EXPECT_TRUE(day(pEditor)->GetCurTemplateData().isEmpty());
        EXPECT_EQ(mode(pEditor), PlanModeWeek);
        EXPECT_EQ(child<QStackedWidget>(pEditor, "m_pStackedWidget")->currentIndex(), 0);
        EXPECT_TRUE(child(pEditor, "m_pToolButtonCopy")->isVisible());
        // The editors lie on the same spot, so this one leaves before the next is opened.
        pEditor->onHideFrame();
    }
}

// Each read starts from an empty plan: one that reaches no terminal, or
// fails, shows nothing of the plan read before, only why.
TEST_F(PlanEditorsTest, AFailedReadShowsAnEmptyPlanAndItsReason)
{
    const unsigned int idOff = screens()->createDevice("Off", param("Off", "127.0.0.20"))->getID();
    const unsigned int idA = online("A", 21);
    struct Case
    {
        std::vector<unsigned int> ids;
        bool bRefused;
        QString strToast;
    };
    // One reason is given for the whole list. A known device that is offline outweighs IDs that
    // are not valid, as the second row shows; the invalid message appears only if no known device
    // is there.
    const Case cases[] = {
        {{idOff}, false, QStringLiteral("The device is offline.")},
        {{kUnusable, idOff, 4242}, false, QStringLiteral("The device is offline.")},
        {{kUnusable, 4242}, false, QStringLiteral("The device is not invalid.")},
        {{}, false, QStringLiteral("No device is selected.")},
        {{idA}, true, QStringLiteral("A:")},
    };
    for (size_t i = 0; i < m_editors.size(); ++i) {
        const SEditorCase& c = editorCases()[i];
        CPlanEditorFrame* pEditor = m_editors[i];
        open(pEditor);
        for (const Case& failure : cases) {
            SCOPED_TRACE(std::string(c.szName) + " " + failure.strToast.toStdString());
            // Lifts the refusal that the last row of an earlier round may have left behind.
            terminal(0).commands().refuse(c.nGet, 0);
            terminal(0).commands().preset(c.nGet, c.record(PlanModeDay, c.day));
            // A successful read comes first, so there is a plan on show that the failing read has
            // to take away.
            ASSERT_EQ(read(pEditor, {idA}), QStringList());
            ASSERT_EQ(day(pEditor)->GetCurTemplateData(), c.day);

            if (failure.bRefused)
                terminal(0).commands().refuse(c.nGet, 4);
            const QStringList toasts = read(pEditor, failure.ids);
            ASSERT_EQ(toasts.size(), 1);
            if (failure.bRefused) {
                EXPECT_TRUE(toasts.front().startsWith(failure.strToast)) << toasts.front().toStdString();
                // The toast must go on after the name, that is, give a reason.
                EXPECT_GT(toasts.front().size(), failure.strToast.size());
            } else {
                EXPECT_EQ(toasts.front(), failure.strToast);
            }
            EXPECT_TRUE(day(pEditor)->GetCurTemplateData().isEmpty());
            EXPECT_TRUE(week(pEditor)->GetCurTemplateData().isEmpty());
            EXPECT_EQ(mode(pEditor), -1); // no mode claimed; new segments go on the week page
            EXPECT_EQ(child<QStackedWidget>(pEditor, "m_pStackedWidget")->currentIndex(), 0);
            // The plan the editor would send is a record of the same size with all bytes zero.
            EXPECT_EQ(c.editorRecord(pEditor), Bytes(c.editorRecord(pEditor).size(), 0));
        }
        pEditor->onHideFrame();
    }
}

// After a read that was refused or not answered, Confirm on the empty
// editor writes nothing and says why; a plan the operator then draws, or a
// confirmed "Remove All", is written.
TEST_F(PlanEditorsTest, AfterAFailedReadConfirmWritesOnlyAPlanTheOperatorSetUp)
{
    const unsigned int idA = online("A", 21);
    const QString strNothingSent =
        QStringLiteral("The terminal's current setting could not be read, so nothing was sent.");
    struct Failure
    {
        const char* szWhat;
        bool bSilent;
    };
    const Failure failures[] = {{"refused", false}, {"not answered", true}};
    for (size_t i = 0; i < m_editors.size(); ++i) {
        const SEditorCase& c = editorCases()[i];
        CPlanEditorFrame* pEditor = m_editors[i];
        for (const Failure& failure : failures) {
            if (failure.bSilent && i > 0)
                continue; // the editors share the read; one waits out the silence
            SCOPED_TRACE(std::string(c.szName) + " " + failure.szWhat);
            // Two ways to fail: the terminal answers with a refusal, or it does not answer at all
            // and the read has to time out.
            if (failure.bSilent)
                terminal(0).commands().silence(c.nGet, true);
            else
                terminal(0).commands().refuse(c.nGet, 4);
            open(pEditor);
            const QStringList toasts = read(pEditor, {idA});
            ASSERT_EQ(toasts.size(), 1);
            EXPECT_TRUE(toasts.front().startsWith(QStringLiteral("A:"))) << toasts.front().toStdString();
            // Taken anew in each round, because by the second one the store already holds the plan
            // drawn in the first.
            const Bytes before = terminal(0).commands().stored(c.nSet);

            seams()->clear();
            click(pEditor, "pushButtonConfirm");
            EXPECT_EQ(seams()->toasts(), QStringList{strNothingSent});
            EXPECT_EQ(terminal(0).commands().stored(c.nSet), before);
            // Runs what is queued, so that a hide posted by the click would take effect before the
            // check.
            QApplication::processEvents();
            EXPECT_TRUE(pEditor->isVisible());

            // The operator draws 08:00-12:00 on Monday: that plan is written.
            QWidget* pCanvas = child(week(pEditor), "m_pScheduleCanvas");
            // Press and release without a move in between are enough to draw a segment.
            QTest::mousePress(pCanvas, Qt::LeftButton, Qt::NoModifier, barPoint(week(pEditor), 0, QTime(8, 0)));
            QTest::mouseRelease(pCanvas, Qt::LeftButton, Qt::NoModifier, barPoint(week(pEditor), 0, QTime(12, 0)));
            // The expected plan is taken from the widget and not assumed to be exactly 08:00 to
            // 12:00, as pixels are coarser than seconds.
            const PublicScheduleMap drawn = week(pEditor)->GetCurTemplateData();
            ASSERT_EQ(drawn.value(0).size(), 1u);
            seams()->clear();
            click(pEditor, "pushButtonConfirm");
            EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("A configure Success.")});
            // The mode box had no selection after the failed read, yet the drawn plan goes out as
            // a week plan, because it was drawn on the week page.
            EXPECT_EQ(terminal(0).commands().stored(c.nSet), c.record(PlanModeWeek, drawn));
            terminal(0).commands().silence(c.nGet, false);
        }
        // "Remove All" confirmed over an unread plan sends the empty plan it asked for.
        terminal(0).commands().refuse(c.nGet, 4);
        // Opened again because the successful Confirm above slid the editor out.
        open(pEditor);
        read(pEditor, {idA});
        // The answer must be in place before the click, since the question is asked and answered
        // within it. 1 means yes.
        seams()->setNextAnswer(1);
        click(pEditor, "m_pToolButtonRemoveAll");
        // Drops the toast of the failed read, so the list below holds only the result of Confirm.
        seams()->clear();
        click(pEditor, "pushButtonConfirm");
        EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("A configure Success.")}) << c.szName;
        EXPECT_EQ(terminal(0).commands().stored(c.nSet), c.record(PlanModeWeek, PublicScheduleMap())) << c.szName;
        // The terminal is shared by the three editors, so it is left answering again.
        terminal(0).commands().refuse(c.nGet, 0);
    }
}

TEST_F(PlanEditorsTest, ConfirmWritesToEveryTerminalAndListsEachOne)
{
    const unsigned int idA = online("A", 21);
    // The offline device stands between the two connected ones, so the write has to carry on past
    // a failure to reach C.
    const unsigned int idOff = screens()->createDevice("B", param("B", "127.0.0.20"))->getID();
    const unsigned int idC = online("C", 22);
    for (size_t i = 0; i < m_editors.size(); ++i) {
        const SEditorCase& c = editorCases()[i];
        SCOPED_TRACE(c.szName);
        CPlanEditorFrame* pEditor = m_editors[i];
        const Bytes plan = c.record(PlanModeWeek, c.week);
        terminal(0).commands().preset(c.nGet, plan);
        open(pEditor);
        ASSERT_EQ(read(pEditor, {idA, idOff, idC, kUnusable}), QStringList());
        // A terminal reads back what it stores: another plan until the write.
        terminal(0).commands().preset(c.nGet, c.record(PlanModeDay, c.day));

        seams()->clear();
        // Set up before the click, because the hide starts from it.
        QSignalSpy hidden(pEditor, &Datacourt::CAnimationBaseFrame::signalFrameHidden);
        click(pEditor, "pushButtonConfirm");
        // One toast holds a line for each ID, in the order of the list and not grouped by outcome.
        EXPECT_EQ(seams()->toasts(),
                  QStringList{QStringLiteral("A configure Success.\nThe device B is not online.\n"
                                             "C configure Success.\nThe device is not invalid.")});
        EXPECT_EQ(terminal(0).commands().stored(c.nSet), plan);
        // terminal(1) is C, as B never connected.
        EXPECT_EQ(terminal(1).commands().stored(c.nSet), plan);
        // The editor closes although two of the four IDs could not be written.
        EXPECT_TRUE(hidden.count() > 0 || hidden.wait(vlmtest::kHangBoundMs));
    }
}

TEST_F(PlanEditorsTest, ARefusedOrImpossibleWriteIsNamed)
{
    const unsigned int idA = online("A", 21);
    const unsigned int idC = online("C", 22);
    CPlanEditorFrame* pEditor = m_editors.front();
    const SEditorCase& c = editorCases().front();
    terminal(0).commands().preset(c.nGet, c.record(PlanModeDay, c.day));
    open(pEditor);
    ASSERT_EQ(read(pEditor, {idA, idC}), QStringList());
    // Refused only after the read, so the editor has a valid plan and the write is what fails.
    terminal(0).commands().refuse(c.nSet, 4);
    seams()->clear();
    click(pEditor, "pushButtonConfirm");
    // value(0) gives an empty string when there was no toast. The split then yields one line, and
    // the size check stops the test before lines[1] is used.
    const QStringList lines = seams()->toasts().value(0).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    // The terminal's code 4 must reach the operator as the text for "not supported", so the
    // expected wording is fetched from the same error table.
    EXPECT_EQ(lines[0],
              QStringLiteral("Set Failed. A: ") +
                  Datacourt::CErrorInfoMgr::Instance()->GetErrorInfoByCode(Datacourt::ModuleDatacourt,
                                                                           Datacourt::ErrNotSupported));
    EXPECT_EQ(lines[1], QStringLiteral("C configure Success."));
    // A terminal answers reads with what it stores: still the plan it had.
    EXPECT_EQ(terminal(0).commands().stored(c.nSet), c.record(PlanModeDay, c.day));

    open(pEditor);
    // Empties the list without a new read: the editor keeps its plan but has nobody to send it to.
    pEditor->setDeviceIdList({});
    seams()->clear();
    click(pEditor, "pushButtonConfirm");
    EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("No device is selected.")});
}

// The widgets refuse segments under a minute; one read from a terminal is
// shown as it came, and refuses the plan at Confirm with its times.
TEST_F(PlanEditorsTest, ASegmentUnderAMinuteKeepsTheEditorOpenAndWritesNothing)
{
    const unsigned int idA = online("A", 21);
    NET_UPLINQ_SWITCH_PLAN_PARAM power{};
    power.nPlanType = 1;
    power.nCount = 4;
    // Two pairs: 06:00 to 07:00 is fine, 08:00:00 to 08:00:30 is too short. The toast must
    // therefore name the second segment, and the good first one must not be written alone.
    power.unPlan.struDayEntries[0] = {0, 1, 0, 60000};
    power.unPlan.struDayEntries[1] = {1, 2, 0, 70000};
    power.unPlan.struDayEntries[2] = {2, 1, 0, 80000};
    power.unPlan.struDayEntries[3] = {3, 2, 0, 80030};
    NET_UPLINQ_VOLUME_PLAN_PARAM volume{};
    volume.nPlanType = 1;
    volume.nCount = 1;
    volume.unPlan.struDayEntries[0] = {1, 20, 0, 80000, 0, 80030};
    tagNET_UPLINQ_INPUT_PLAN input{};
    std::strcpy(input.szPlanType, "daily");
    input.nCount = 1;
    input.unPlan.struDayEntries[0] = {1, "VGA", 0, 80000, 0, 80030};
    // In the order of m_editors, since the loop picks both with the same index.
    const Bytes records[] = {bytesOf(power), bytesOf(volume), bytesOf(input)};
    for (size_t i = 0; i < m_editors.size(); ++i) {
        const SEditorCase& c = editorCases()[i];
        SCOPED_TRACE(c.szName);
        CPlanEditorFrame* pEditor = m_editors[i];
        terminal(0).commands().preset(c.nGet, records[i]);
        open(pEditor);
        ASSERT_EQ(read(pEditor, {idA}), QStringList());
        seams()->clear();
        click(pEditor, "pushButtonConfirm");
        // The times are shown with seconds; by hours and minutes alone, both would read 08:00.
        EXPECT_EQ(seams()->toasts(), QStringList{QStringLiteral("Time08:00:00 and Time08:00:30 can't reach 60s.")});
        // The terminal still holds the record it was given at the start of the round, byte for
        // byte.
        EXPECT_EQ(terminal(0).commands().stored(c.nSet), records[i]);
        QApplication::processEvents();
        EXPECT_TRUE(pEditor->isVisible());
        pEditor->onHideFrame();
    }
}

TEST_F(PlanEditorsTest, RemoveAllAsksAndClearsOnlyOnYes)
{
    const unsigned int idA = online("A", 21);
    CPlanEditorFrame* pEditor = m_editors[1];
    const SEditorCase& c = editorCases()[1];
    open(pEditor);
    // Each page is asked twice, first answered no (0) and then yes (1).
    const struct
    {
        int iMode;
        int iAnswer;
        bool bCleared;
    } cases[] = {{PlanModeWeek, 0, false}, {PlanModeWeek, 1, true}, {PlanModeDay, 0, false}, {PlanModeDay, 1, true}};
    for (const auto& step : cases) {
        terminal(0).commands().preset(c.nGet, c.record(step.iMode, step.iMode == PlanModeDay ? c.day : c.week));
        // The plan is read anew in each step, so there is something to lose. The read also clears
        // the seams, which is why exactly one question is expected below.
        ASSERT_EQ(read(pEditor, {idA}), QStringList());
        // Both sides of the conditional need a common type; the cast gives the base class that the
        // two widgets share.
        Datacourt::PublicScheduleBaseFrame* pShown =
            step.iMode == PlanModeDay ? static_cast<Datacourt::PublicScheduleBaseFrame*>(day(pEditor)) : week(pEditor);
        const PublicScheduleMap before = pShown->GetCurTemplateData();
        seams()->setNextAnswer(step.iAnswer);
        click(pEditor, "m_pToolButtonRemoveAll");
        EXPECT_EQ(seams()->questions(),
                  QStringList{QStringLiteral("Information\nAre you sure you want to remove all?")});
        EXPECT_EQ(pShown->GetCurTemplateData(), step.bCleared ? PublicScheduleMap() : before) << step.iAnswer;
    }
}

TEST_F(PlanEditorsTest, RemoveDeletesTheSelectedSegment)
{
    const unsigned int idA = online("A", 21);
    CPlanEditorFrame* pEditor = m_editors[0];
    const SEditorCase& c = editorCases()[0];
    terminal(0).commands().preset(c.nGet, c.record(PlanModeDay, c.day));
    open(pEditor);
    ASSERT_EQ(read(pEditor, {idA}), QStringList());
    auto* pRemove = child(pEditor, "m_pToolButtonRemove");
    EXPECT_FALSE(pRemove->isEnabled());
    // 10:00 lies inside the first segment, 08:00 to 12:00, and clicking there selects it. Until
    // then there is nothing to remove, and the button is disabled.
    clickBar(day(pEditor), 0, QTime(10, 0));
    ASSERT_TRUE(pRemove->isEnabled());
    click(pEditor, "m_pToolButtonRemove");
    EXPECT_EQ(day(pEditor)->GetCurTemplateData(), (PublicScheduleMap{{0, {c.day.value(0)[1]}}}));
    // The selection went with the segment, so a second click cannot take away the one that is
    // left.
    EXPECT_FALSE(pRemove->isEnabled());
}

TEST_F(PlanEditorsTest, CopyToOpensUnderTheButtonAndCopiesTheCurrentDay)
{
    const unsigned int idA = online("A", 21);
    CPlanEditorFrame* pEditor = m_editors[2];
    const SEditorCase& c = editorCases()[2];
    // The week plan has one segment on Monday (key 0) and two on Thursday (key 3).
    terminal(0).commands().preset(c.nGet, c.record(PlanModeWeek, c.week));
    open(pEditor);
    ASSERT_EQ(read(pEditor, {idA}), QStringList());
    auto* pCopy = child(pEditor, "m_pToolButtonCopy");
    EXPECT_FALSE(pCopy->isEnabled());
    // Thursday's second segment: Thursday becomes the current day.
    clickBar(week(pEditor), 3, QTime(22, 30));
    ASSERT_TRUE(pCopy->isEnabled());
    click(pEditor, "m_pToolButtonCopy");
    auto* pPopup = pEditor->findChild<Datacourt::PublicScheduleDaySelect*>();
    ASSERT_TRUE(pPopup);
    ASSERT_TRUE(pPopup->isVisible());
    const QPoint below = pCopy->mapToGlobal(QPoint(0, pCopy->height()));
    EXPECT_EQ(pPopup->geometry().top(), below.y());
    // The right edges must meet. Left plus width is used on both sides because QRect::right() is
    // one less than that sum.
    EXPECT_EQ(pPopup->geometry().left() + pPopup->width(), below.x() + pCopy->width());
    // The popup counts days from 1, its boxes and the plan from 0: Thursday is day 4, box 3 and
    // key 3.
    EXPECT_EQ(pPopup->GetCurCheckedDay(), 4);
    EXPECT_TRUE(child<QCheckBox>(pPopup, "m_pDayBox3")->isChecked());

    QTest::mouseClick(child<QCheckBox>(pPopup, "m_pDayBox0"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>(pPopup, "m_pDayBox6"), Qt::LeftButton);
    QTest::mouseClick(child(pPopup, "m_pOkButton"), Qt::LeftButton);
    // Copying takes over the whole day, not just the segment clicked, and replaces what was there:
    // Monday's 07:00 to 09:00 is gone. Sunday had no plan and gets one, and Thursday keeps its
    // own.
    const PublicScheduleMap copied = {{0, c.week.value(3)}, {3, c.week.value(3)}, {6, c.week.value(3)}};
    EXPECT_EQ(week(pEditor)->GetCurTemplateData(), copied);
}

TEST_F(PlanEditorsTest, TheModeBoxSwitchesPagesAndTheCopyButton)
{
    // No plan has been read, so each editor starts on the week page with item 0 selected; the Down
    // key depends on that.
    for (CPlanEditorFrame* pEditor : m_editors) {
        open(pEditor);
        auto* pBox = child<QComboBox>(pEditor, "m_pComboxWorkType");
        EXPECT_EQ(pBox->itemData(0).toInt(), PlanModeWeek);
        EXPECT_EQ(pBox->itemData(1).toInt(), PlanModeDay);
        pBox->setFocus();
        // The change is made by key, as an operator would, and the pages must follow it without a
        // further step.
        QTest::keyClick(pBox, Qt::Key_Down);
        EXPECT_EQ(child<QStackedWidget>(pEditor, "m_pStackedWidget")->currentIndex(), 1);
        EXPECT_FALSE(child(pEditor, "m_pToolButtonCopy")->isVisible());
        QTest::keyClick(pBox, Qt::Key_Up);
        EXPECT_EQ(child<QStackedWidget>(pEditor, "m_pStackedWidget")->currentIndex(), 0);
        EXPECT_TRUE(child(pEditor, "m_pToolButtonCopy")->isVisible());
        pEditor->onHideFrame();
    }
}

TEST_F(PlanEditorsTest, TheInputBoxChoosesTheSourceOfNewSegments)
{
    const unsigned int idA = online("A", 21);
    CPlanEditorFrame* pEditor = m_editors[2];
    open(pEditor);
    // Type 1 is the start value on both pages, before the source box is touched.
    EXPECT_EQ(day(pEditor)->GetCurItemType(), 1);
    EXPECT_EQ(week(pEditor)->GetCurItemType(), 1);
    auto* pBox = child<QComboBox>(pEditor, "m_pComboxInputType");
    EXPECT_EQ(pBox->itemText(2), QStringLiteral("VGA"));
    // The item's data is one less than the segment type: VGA has data 2, while segments drawn with
    // it have type 3.
    EXPECT_EQ(pBox->itemData(2).toInt(), 2);
    pBox->setFocus();
    // Two steps down from item 0 reach VGA at item 2.
    QTest::keyClick(pBox, Qt::Key_Down);
    QTest::keyClick(pBox, Qt::Key_Down);
    EXPECT_EQ(week(pEditor)->GetCurItemType(), 3);
    // The source was chosen while the week page was in front; changing to the day page must not
    // lose it.
    QTest::keyClick(child<QComboBox>(pEditor, "m_pComboxWorkType"), Qt::Key_Down);

    // Draw 08:00-12:00 on the day bar.
    QWidget* pCanvas = child(day(pEditor), "m_pScheduleCanvas");
    QTest::mousePress(pCanvas, Qt::LeftButton, Qt::NoModifier, barPoint(day(pEditor), 0, QTime(8, 0)));
    QTest::mouseRelease(pCanvas, Qt::LeftButton, Qt::NoModifier, barPoint(day(pEditor), 0, QTime(12, 0)));
    const std::vector<PublicScheduleData> drawn = day(pEditor)->GetCurTemplateData().value(0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].itemType, 3);

    // No read has been made in this test, and none is needed: a plan drawn from nothing can be
    // sent once the editor has a list of terminals.
    pEditor->setDeviceIdList({idA});
    click(pEditor, "pushButtonConfirm");
    const Bytes stored = terminal(0).commands().stored(NET_UCMS_CMD_SET_INPUT_PLAN);
    ASSERT_EQ(stored.size(), sizeof(tagNET_UPLINQ_INPUT_PLAN));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data()) + 4, 6), std::string("daily\0", 6));
    // Byte 44 is the source word of the first entry: entries start at 40, and each begins with its
    // 4-byte number.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored.data()) + 44, 4), std::string("VGA\0", 4));
}
