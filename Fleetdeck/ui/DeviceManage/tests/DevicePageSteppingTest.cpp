// The operation panel's stepping controls on the whole page, driven through
// its window with the input events' own times: a click on the volume arrow
// or on the slider's groove is one step, a hold steps for the time the
// button was held by those times (on the groove never past the pointer),
// whatever the event loop was doing between the press and the release and
// wherever the keys were before, a press whose release a busy dialog took
// keeps its one step, and the value shown goes to the terminals ticked when
// the gesture began.
#include "DevicePageDriver.h"

#include <SliderParts.h>
#include "tests/SpinBoxParts.h"
#include <TimedMouse.h>

#include "ui/DeviceOperation/DeviceOperationFrame.h"

#include <Datacourt/TerminalControl.h>
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CWaitWatcher.h>

#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

using namespace Fleetdeck;

namespace {

constexpr int kVolumeStep = 5;

// The settings read of a terminal at this volume, its backlight manual.
uplinqwire::Bytes settingsAtVolume(int nVolume)
{
    NET_UPLINQ_DEV_DEFAULT_PARAM settings{};
    settings.nVolume = nVolume;
    settings.nBackLightLevel = 60;
    const auto* pBytes = reinterpret_cast<const uint8_t*>(&settings);
    return uplinqwire::Bytes(pBytes, pBytes + sizeof(settings));
}

// The sweep of the time between a press and the handling of its release:
// every 10 ms around the repeat delay, coarser elsewhere, up to 2 s.
std::vector<int> stallsAround(int nRepeatDelayMs)
{
    std::vector<int> stalls;
    for (int nMs = 0; nMs <= 2000; nMs += 100)
        stalls.push_back(nMs);
    for (int nMs = nRepeatDelayMs - 100; nMs <= nRepeatDelayMs + 200; nMs += 10)
        stalls.push_back(nMs);
    std::sort(stalls.begin(), stalls.end());
    stalls.erase(std::unique(stalls.begin(), stalls.end()), stalls.end());
    return stalls;
}

// Runs a call once the watched widget's window has been blocked by a modal
// dialog, from that dialog's event loop.
class CBlockedWatch : public QObject
{
public:
    CBlockedWatch(QWidget* pWatched, std::function<void()> fnCall) : m_fnCall(std::move(fnCall))
    {
        pWatched->installEventFilter(this);
    }
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::WindowBlocked && m_fnCall) {
            pWatched->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(m_fnCall, nullptr));
        }
        return false;
    }

private:
    std::function<void()> m_fnCall;
};

class DevicePageSteppingTest : public DevicePageDriver
{
protected:
    // Terminals A (volume 35), B (volume 55) and C (volume 75), online.
    void SetUp() override
    {
        DevicePageDriver::SetUp();
        for (size_t i = 0; i < 3; ++i) {
            addOnline("STEP-" + std::to_string(i), int(i) + 2);
            terminal(i).commands().preset(NET_UCMS_CMD_GET_DEFAULT_PARAM, settingsAtVolume(35 + 20 * int(i)));
        }
        m_pPage->resize(1400, 900);
        ASSERT_NO_FATAL_FAILURE(show());
        m_nTime = vlmtest::nextMouseTime();
    }

    DeviceOperationFrame* panel() const { return child<DeviceOperationFrame>("deviceOptFrame"); }
    Loomkit::CSpinBox* volumeBox() const { return child<Loomkit::CSpinBox>("spinBoxValue"); }
    Loomkit::CSlider* volumeSlider() const { return child<Loomkit::CSlider>("sliderVolume"); }
    QLineEdit* levelField() const { return child<QLineEdit>("m_lightLineEdit"); }

    // Ticks exactly these terminals (by host index) with clicks on their
    // rows and waits for the settings read that one ticked terminal starts,
    // which comes due at once: these tests are not about its second.
    void tickOnly(const std::vector<size_t>& terminals)
    {
        for (size_t i = 0; i < terminals.size(); ++i) {
            const int iRow = rowOf(m_vecOnline[terminals[i]]);
            ASSERT_GE(iRow, 0);
            clickCell(iRow, CDeviceManageFrameModel::ColumnName, i == 0 ? Qt::NoModifier : Qt::ControlModifier);
        }
        std::vector<int> ids;
        for (size_t i : terminals)
            ids.push_back(m_vecOnline[i]);
        ASSERT_EQ(sorted(shownTicked()), sorted(ids));
        if (terminals.size() == 1) {
            readComesDue();
            ASSERT_TRUE(vlmtest::waitUntil(
                [&] { return !volumeBox()->isValueUnknown() && !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
        }
        QApplication::processEvents();
    }

    // The manual backlight with a level typed into its field, not finished.
    void typeLevelUnfinished(const QString& strLevel)
    {
        QApplication::setActiveWindow(m_pPage); // a toast may have taken it
        click("m_pRadioBackLight");
        QTest::mouseClick(levelField(), Qt::LeftButton);
        levelField()->selectAll();
        QTest::keyClicks(levelField(), strLevel);
        ASSERT_EQ(QApplication::focusWidget(), levelField());
    }

    // Where a press steps the volume up: the box's up arrow, or the right
    // end of the slider's groove.
    QWidget* control(bool bSlider) const
    {
        return bSlider ? static_cast<QWidget*>(volumeSlider()) : static_cast<QWidget*>(volumeBox());
    }
    QPoint upPoint(bool bSlider) const
    {
        if (!bSlider)
            return spinBoxArrow(volumeBox(), QStyle::SC_SpinBoxUp).center();
        const QRect groove = vlmtest::sliderPart(volumeSlider(), QStyle::SC_SliderGroove);
        return QPoint(groove.right() - 2, groove.center().y());
    }
    int step(bool bSlider) const { return bSlider ? volumeSlider()->pageStep() : kVolumeStep; }
    int repeatDelay(bool bSlider) const
    {
        return bSlider
            ? Loomkit::CSlider::kPageRepeatDelayMs
            : volumeBox()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, volumeBox());
    }
    int repeatInterval(bool bSlider) const
    {
        return bSlider ? Loomkit::CSlider::kPageRepeatIntervalMs
                       : volumeBox()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, volumeBox());
    }

    // A press at the next event time; the event loop then stalls nStallMs
    // (the control's timers fire as they came due) before the release,
    // whose time says the button was held nHeldMs.
    void stalledPress(bool bSlider, int nStallMs, int nHeldMs)
    {
        QWidget* pControl = control(bSlider);
        const ulong nPress = m_nTime;
        m_nTime += 10000;
        vlmtest::mouseAt(QEvent::MouseButtonPress, pControl, upPoint(bSlider), nPress);
        vlmtest::stallTimersOf(pControl, nStallMs);
        vlmtest::mouseAt(QEvent::MouseButtonRelease, pControl, upPoint(bSlider), nPress + ulong(nHeldMs));
        QApplication::processEvents();
    }

    // The place of the slider's groove at nPercent of its length.
    QPoint grooveAt(int nPercent) const
    {
        const QRect groove = vlmtest::sliderPart(volumeSlider(), QStyle::SC_SliderGroove);
        return QPoint(groove.left() + groove.width() * nPercent / 100, groove.center().y());
    }
    bool handleCovers(int iValue, QPoint at) const
    {
        const QRect handle = vlmtest::sliderPart(volumeSlider(), QStyle::SC_SliderHandle, iValue);
        return handle.left() <= at.x() && at.x() <= handle.right();
    }

    // After a press whose busy job has ended: the volume shows iValue, two
    // seconds of the control's timers change nothing any more, and terminal
    // nTerminal received iValue after what every terminal had before; what
    // the terminals have received.
    std::vector<std::vector<int>> expectEndedAt(int iValue, QWidget* pControl, size_t nTerminal,
                                                std::vector<std::vector<int>> expected)
    {
        EXPECT_EQ(volumeBox()->value(), iValue);
        vlmtest::stallTimersOf(pControl, 2000);
        QApplication::processEvents();
        EXPECT_EQ(volumeBox()->value(), iValue) << "it stepped on";
        expected[nTerminal].push_back(iValue);
        EXPECT_EQ(allVolumesSent(), expected);
        return expected;
    }

    std::vector<std::vector<int>> allVolumesSent()
    {
        std::vector<std::vector<int>> sent;
        for (size_t i = 0; i < m_vecOnline.size(); ++i)
            sent.push_back(volumesSent(i));
        return sent;
    }

    ulong m_nTime = 0;
};

// A click on the volume arrow or on the slider while the backlight level
// field holds a typed level: the press's focus change commits the level,
// whose send's busy job takes the click's release. The click is one step,
// sent at once to the terminal ticked; nothing steps on after it, and a
// click on another terminal's row sends that terminal nothing.
TEST_F(DevicePageSteppingTest, AClickThatCommitsATypedLevelIsOneStepSentToTheTerminalTicked)
{
    for (const bool bSlider : {false, true}) {
        SCOPED_TRACE(bSlider ? "slider" : "up arrow");
        ASSERT_NO_FATAL_FAILURE(tickOnly({0}));
        ASSERT_EQ(volumeBox()->value(), 35);
        ASSERT_NO_FATAL_FAILURE(typeLevelUnfinished(QStringLiteral("13")));
        const std::vector<std::vector<int>> before = allVolumesSent();
        // The level's send outlasts the click: its release comes during the job.
        terminal(0).commands().delay(NET_UCMS_CMD_BACKLIGHT, 300);
        QWidget* pControl = control(bSlider);
        const ulong nPress = m_nTime;
        m_nTime += 10000;
        bool bReleased = false;
        QTimer::singleShot(0, m_pPage, [&] {
            vlmtest::mouseAt(QEvent::MouseButtonRelease, pControl, upPoint(bSlider), nPress + 60);
            bReleased = true;
        });
        vlmtest::mouseAt(QEvent::MouseButtonPress, pControl, upPoint(bSlider), nPress);
        ASSERT_TRUE(vlmtest::waitUntil([&] { return bReleased && !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
        terminal(0).commands().delay(NET_UCMS_CMD_BACKLIGHT, 0);
        QApplication::processEvents();

        const int iStepped = 35 + step(bSlider);
        const std::vector<std::vector<int>> expected = expectEndedAt(iStepped, pControl, 0, before);

        ASSERT_NO_FATAL_FAILURE(tickOnly({1}));
        EXPECT_EQ(allVolumesSent(), expected) << "a click on another row sends it nothing";
        EXPECT_EQ(volumeBox()->value(), 55);
    }
}

// The same press, its release coming after the level's busy dialog has
// gone (the terminal never answers the level; the send times out): the
// press steps for the time held by its events' times, and ends at its
// release.
TEST_F(DevicePageSteppingTest, APressHeldAcrossTheBusyDialogOfATypedLevelStepsForTheTimeHeld)
{
    ASSERT_TRUE(Datacourt::TerminalControl::setCommandTimeoutMs(600));
    const auto restore = qScopeGuard([] { Datacourt::TerminalControl::setCommandTimeoutMs(0); });
    ASSERT_NO_FATAL_FAILURE(tickOnly({0}));
    for (const bool bSlider : {false, true}) {
        for (const int nHeld : {40, 700, 1500}) {
            SCOPED_TRACE(testing::Message() << (bSlider ? "slider" : "up arrow") << ", held " << nHeld << " ms");
            const int iStart = bSlider ? 0 : 20;
            panel()->setVolumeValue(iStart);
            ASSERT_NO_FATAL_FAILURE(typeLevelUnfinished(QString::number(10 + nHeld / 100)));
            const std::vector<std::vector<int>> before = allVolumesSent();
            terminal(0).commands().silence(NET_UCMS_CMD_BACKLIGHT, true);
            QWidget* pControl = control(bSlider);
            const ulong nPress = m_nTime;
            m_nTime += 10000;
            vlmtest::mouseAt(QEvent::MouseButtonPress, pControl, upPoint(bSlider), nPress);
            terminal(0).commands().silence(NET_UCMS_CMD_BACKLIGHT, false);
            seams()->clear(); // the toast of the level that timed out
            vlmtest::stallTimersOf(pControl, nHeld);
            vlmtest::mouseAt(QEvent::MouseButtonRelease, pControl, upPoint(bSlider), nPress + ulong(nHeld));
            QApplication::processEvents();
            const int iExpected = std::min(
                100, iStart + step(bSlider) * vlmtest::stepsHeld(nHeld, repeatDelay(bSlider), repeatInterval(bSlider)));
            EXPECT_EQ(volumeBox()->value(), iExpected);
            vlmtest::stallTimersOf(pControl, 2000);
            QApplication::processEvents();
            EXPECT_EQ(volumeBox()->value(), iExpected) << "it stepped on after the release";
            std::vector<std::vector<int>> expected = before;
            expected[0].push_back(iExpected);
            EXPECT_EQ(allVolumesSent(), expected);
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        }
    }
}

// A backlight level typed and ended by Enter, its send behind the busy
// dialog (which takes the focus from the field), then a click into the
// search box: the terminal receives the level once, and the page says so
// once.
TEST_F(DevicePageSteppingTest, ATypedLevelEndedByEnterIsSentOnce)
{
    seams()->setRunWithoutDialogs(false);
    const auto restore = qScopeGuard([this] { seams()->setRunWithoutDialogs(true); });
    ASSERT_NO_FATAL_FAILURE(tickOnly({0}));
    const auto levelsSent = [this] {
        int nSent = 0;
        for (const termsim::SReceived& received : terminal(0).received())
            nSent += received.strKind == "command" && received.strText == std::to_string(NET_UCMS_CMD_BACKLIGHT);
        return nSent;
    };
    ASSERT_NO_FATAL_FAILURE(typeLevelUnfinished(QStringLiteral("42")));
    seams()->clear();
    QTest::keyClick(levelField(), Qt::Key_Return);
    ASSERT_TRUE(vlmtest::waitUntil([] { return !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
    QApplication::processEvents();
    QTest::mouseClick(searchBox(), Qt::LeftButton);
    ASSERT_TRUE(vlmtest::waitUntil([] { return !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
    QApplication::processEvents();
    EXPECT_EQ(levelsSent(), 1);
    EXPECT_LE(seams()->toasts().size(), 1) << seams()->toasts().join('|').toStdString();
}

// The terminal's settings could not be read, so the volume shows no value;
// the operator picks the manual backlight, types a level and presses the
// volume slider's groove. The press finishes the level, whose send's busy
// dialog comes and goes (the terminal never answers) while the button is
// still down. The press then chooses the value under the pointer, the handle
// follows the pointer until the release, and that value is sent there, once;
// the next click on the up arrow sends its own step alone.
TEST_F(DevicePageSteppingTest, APressOverNoVolumeAcrossTheBusyDialogOfATypedLevelIsSentAtItsRelease)
{
    ASSERT_TRUE(Datacourt::TerminalControl::setCommandTimeoutMs(600));
    const auto restore = qScopeGuard([] { Datacourt::TerminalControl::setCommandTimeoutMs(0); });
    terminal(0).commands().refuse(NET_UCMS_CMD_GET_DEFAULT_PARAM, 4);
    clickCell(rowOf(m_vecOnline[0]), CDeviceManageFrameModel::ColumnName);
    ASSERT_TRUE(vlmtest::waitUntil([&] {
        return !seams()->toasts().isEmpty() && !Loomkit::CWaitWatcher::Instance()->IsBusy();
    })) << "the read's failure";
    struct SPress
    {
        int nPressAt; // percent of the groove
        int nReleaseAt;
        int nHeld;
    };
    for (const SPress& press : {SPress{30, 30, 40}, SPress{30, 70, 900}, SPress{80, 20, 1500}}) {
        SCOPED_TRACE(testing::Message() << "pressed at " << press.nPressAt << " %, released at " << press.nReleaseAt
                                        << " %, held " << press.nHeld << " ms");
        panel()->showSettingsUnknown();
        ASSERT_TRUE(volumeSlider()->isValueUnknown());
        ASSERT_NO_FATAL_FAILURE(typeLevelUnfinished(QStringLiteral("13")));
        const std::vector<std::vector<int>> before = allVolumesSent();
        terminal(0).commands().silence(NET_UCMS_CMD_BACKLIGHT, true);
        const ulong nPress = m_nTime;
        m_nTime += 10000;
        vlmtest::mouseAt(QEvent::MouseButtonPress, volumeSlider(), grooveAt(press.nPressAt), nPress);
        terminal(0).commands().silence(NET_UCMS_CMD_BACKLIGHT, false);
        seams()->clear(); // the toast of the level that timed out
        ASSERT_FALSE(volumeSlider()->isValueUnknown()) << "the press chose no value";
        QTest::mouseMove(m_pPage->windowHandle(), volumeSlider()->mapTo(m_pPage, grooveAt(press.nReleaseAt)));
        vlmtest::stallTimersOf(volumeSlider(), press.nHeld);
        vlmtest::mouseAt(QEvent::MouseButtonRelease, volumeSlider(), grooveAt(press.nReleaseAt),
                         nPress + ulong(press.nHeld));
        QApplication::processEvents();
        const int iShown = volumeBox()->value();
        EXPECT_TRUE(handleCovers(iShown, grooveAt(press.nReleaseAt))) << iShown << " is not under the pointer";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        std::vector<std::vector<int>> expected = expectEndedAt(iShown, volumeSlider(), 0, before);
        // The next gesture sends its own value alone.
        stalledPress(false, 0, 40);
        expectEndedAt(std::min(100, iShown + kVolumeStep), volumeBox(), 0, expected);
    }
}

// A step key held on the volume box while the ticked set changes under it
// (a row unticked through the list's model): the gesture ends there, and
// its value goes to the terminals ticked when it began, not to those
// ticked now.
TEST_F(DevicePageSteppingTest, AGesturesValueGoesToTheTerminalsTickedWhenItBegan)
{
    ASSERT_NO_FATAL_FAILURE(tickOnly({0, 1}));
    QTest::mouseClick(volumeBox()->findChild<QLineEdit*>(), Qt::LeftButton);
    volumeBox()->selectAll();
    QTest::keyClicks(volumeBox(), QStringLiteral("50"));
    QTest::keyClick(volumeBox(), Qt::Key_Return);
    ASSERT_EQ(allVolumesSent(), (std::vector<std::vector<int>>{{50}, {50}, {}}));

    QTest::keyPress(volumeBox(), Qt::Key_Up);
    ASSERT_EQ(volumeBox()->value(), 55);
    const QModelIndex rowB = table()->model()->index(rowOf(m_vecOnline[1]), 0);
    ASSERT_TRUE(table()->model()->setData(rowB, Qt::Unchecked, Qt::CheckStateRole));
    QApplication::processEvents();
    ASSERT_EQ(shownTicked(), std::vector<int>{m_vecOnline[0]});
    QTest::keyRelease(volumeBox(), Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(allVolumesSent(), (std::vector<std::vector<int>>{{50, 55}, {50, 55}, {}}));
}

// Two ticked terminals of different volumes: the panel shows none. Digits
// typed into the box and then an arrow pressed (a step key, or the box's
// arrow clicked): the digits are the value stepped from, the stepped value
// goes to both terminals once, and the slider shows its handle there at
// once, as the box does. Without digits an arrow steps nothing.
TEST_F(DevicePageSteppingTest, DigitsTypedOverNoVolumeThenAnArrowSendTheStepAndShowTheHandle)
{
    struct Press
    {
        const char* szWhat;
        std::function<void()> fnPress;
        int nStep;
    };
    const Press presses[] = {
        {"Up", [&] { QTest::keyClick(volumeBox(), Qt::Key_Up); }, kVolumeStep},
        {"Down", [&] { QTest::keyClick(volumeBox(), Qt::Key_Down); }, -kVolumeStep},
        {"Page Up", [&] { QTest::keyClick(volumeBox(), Qt::Key_PageUp); }, 10 * kVolumeStep},
        {"the up arrow clicked", [&] { stalledPress(false, 0, 40); }, kVolumeStep},
        {"the down arrow clicked",
         [&] {
             const QPoint down = spinBoxArrow(volumeBox(), QStyle::SC_SpinBoxDown).center();
             m_nTime += 10000;
             vlmtest::mouseAt(QEvent::MouseButtonPress, volumeBox(), down, m_nTime);
             vlmtest::mouseAt(QEvent::MouseButtonRelease, volumeBox(), down, m_nTime + 40);
         },
         -kVolumeStep},
    };
    for (const Press& press : presses) {
        for (const QString& strDigits : {QStringLiteral("0"), QStringLiteral("35"), QStringLiteral("100"), QString()}) {
            SCOPED_TRACE(testing::Message() << "\"" << strDigits.toStdString() << "\" typed, then " << press.szWhat);
            // Another tick first: the panel shows no volume again.
            ASSERT_NO_FATAL_FAILURE(tickOnly({2}));
            ASSERT_NO_FATAL_FAILURE(tickOnly({0, 1}));
            ASSERT_TRUE(volumeBox()->isValueUnknown());
            ASSERT_TRUE(volumeSlider()->isValueUnknown());
            QApplication::setActiveWindow(m_pPage);
            QTest::mouseClick(volumeBox()->findChild<QLineEdit*>(), Qt::LeftButton);
            volumeBox()->selectAll();
            QTest::keyClicks(volumeBox(), strDigits);
            const std::vector<std::vector<int>> before = allVolumesSent();
            press.fnPress();
            ASSERT_TRUE(vlmtest::waitUntil([] { return !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
            QApplication::processEvents();
            std::vector<std::vector<int>> expected = before;
            if (strDigits.isEmpty()) {
                EXPECT_TRUE(volumeSlider()->isValueUnknown());
                EXPECT_EQ(allVolumesSent(), expected);
                continue;
            }
            const int iSent = std::clamp(strDigits.toInt() + press.nStep, 0, 100);
            expected[0].push_back(iSent);
            expected[1].push_back(iSent);
            EXPECT_EQ(allVolumesSent(), expected);
            EXPECT_FALSE(volumeSlider()->isValueUnknown()) << "the slider shows no handle";
            EXPECT_FALSE(volumeSlider()->property("valueUnknown").toBool());
            EXPECT_EQ(volumeSlider()->value(), iSent);
            EXPECT_EQ(volumeBox()->text(), QString::number(iSent));
        }
    }
}

// Across the sweep of stalls between a press and the handling of its
// release, for the arrow and the slider, with the keys first in the search
// box, in the volume box and in the backlight level field (a typed level
// that the press commits): a click (held 40 ms by the events' times) is one
// step, a hold released on time steps for the time held; the value shown
// is sent once to the two terminals ticked, and nothing steps on after it.
TEST_F(DevicePageSteppingTest, EveryPressStepsForTheTimeHeldWhateverTheStallAndTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(tickOnly({0, 1}));
    struct SFocus
    {
        const char* szWhere;
        std::function<void()> put;
    };
    const SFocus focuses[] = {
        {"search box", [&] { QTest::mouseClick(searchBox(), Qt::LeftButton); }},
        {"volume box", [&] { QTest::mouseClick(volumeBox()->findChild<QLineEdit*>(), Qt::LeftButton); }},
        {"level field", [&] { typeLevelUnfinished(QStringLiteral("13")); }},
    };
    for (const SFocus& focus : focuses) {
        for (const bool bSlider : {false, true}) {
            for (const int nStall : stallsAround(repeatDelay(bSlider))) {
                for (const bool bClick : {true, false}) {
                    const int nHeld = bClick ? 40 : nStall;
                    SCOPED_TRACE(testing::Message()
                                 << (bSlider ? "slider" : "up arrow") << ", keys in the " << focus.szWhere << ", stall "
                                 << nStall << " ms, held " << nHeld << " ms");
                    const int iStart = bSlider ? 0 : 20;
                    panel()->setVolumeValue(iStart);
                    focus.put();
                    const std::vector<std::vector<int>> before = allVolumesSent();
                    stalledPress(bSlider, nStall, nHeld);
                    const int iExpected = std::min(
                        100,
                        iStart +
                            step(bSlider) * vlmtest::stepsHeld(nHeld, repeatDelay(bSlider), repeatInterval(bSlider)));
                    ASSERT_EQ(volumeBox()->value(), iExpected);
                    vlmtest::stallTimersOf(control(bSlider), 2000);
                    QApplication::processEvents();
                    ASSERT_EQ(volumeBox()->value(), iExpected) << "it stepped on after the release";
                    std::vector<std::vector<int>> expected = before;
                    expected[0].push_back(iExpected);
                    expected[1].push_back(iExpected);
                    ASSERT_EQ(allVolumesSent(), expected);
                }
            }
        }
    }
}

// A press held on the volume slider's groove, at places across it, from
// volumes below, inside and above the place: while held the handle pages
// toward the pointer and stops under it; the release leaves the value shown
// while held, and that value is what the ticked terminal receives. The two
// holds the operator reported first: 13 pressed at 40 % for 2 s, 16 at
// 36 % for 0.6 s.
TEST_F(DevicePageSteppingTest, AHoldOnTheGrooveSendsTheValueUnderThePointerNeverPastIt)
{
    ASSERT_NO_FATAL_FAILURE(tickOnly({0}));
    struct SPress
    {
        int iStart;
        int nPercent;
        int nHeld;
    };
    std::vector<SPress> presses = {{13, 40, 2000}, {16, 36, 600}};
    for (int nPercent = 0; nPercent <= 100; nPercent += 3) {
        for (const int iStart : {0, 55, 100}) {
            for (const int nHeld : {40, 600, 2000})
                presses.push_back({iStart, nPercent, nHeld});
        }
    }
    for (const SPress& press : presses) {
        SCOPED_TRACE(testing::Message() << "from " << press.iStart << ", pressed at " << press.nPercent << " %, held "
                                        << press.nHeld << " ms");
        panel()->setVolumeValue(press.iStart);
        const QPoint at = grooveAt(press.nPercent);
        if (handleCovers(press.iStart, at))
            continue; // a press on the handle takes it
        const std::vector<std::vector<int>> before = allVolumesSent();
        const ulong nPress = m_nTime;
        m_nTime += 10000;
        vlmtest::mouseAt(QEvent::MouseButtonPress, volumeSlider(), at, nPress);
        vlmtest::stallTimersOf(volumeSlider(), press.nHeld);
        const int iShown = volumeBox()->value();
        vlmtest::mouseAt(QEvent::MouseButtonRelease, volumeSlider(), at, nPress + ulong(press.nHeld));
        QApplication::processEvents();
        ASSERT_EQ(volumeBox()->value(), iShown) << "the release moved it";
        ASSERT_TRUE(press.nHeld < 2000 || handleCovers(iShown, at)) << "a long hold stopped at " << iShown;
        vlmtest::stallTimersOf(volumeSlider(), 2000);
        QApplication::processEvents();
        ASSERT_EQ(volumeBox()->value(), iShown) << "it paged on";
        std::vector<std::vector<int>> expected = before;
        expected[0].push_back(iShown);
        ASSERT_EQ(allVolumesSent(), expected);
    }
}

// The settings read that a click on the row starts a second later comes
// due while the loop is stalled between a click's press and its release
// (1 ms apart by their times), before or after the control's repeat delay:
// its busy dialog takes the release. The click keeps the one step its press
// proves (the arrow's 5, the groove's page toward 94), which the terminal
// receives after the read, and nothing steps on.
TEST_F(DevicePageSteppingTest, AReadWhoseBusyDialogTakesAStalledClicksReleaseKeepsItsOneStep)
{
    seams()->setRunWithoutDialogs(false);
    const auto restore = qScopeGuard([this] { seams()->setRunWithoutDialogs(true); });
    for (const bool bSlider : {false, true}) {
        for (const int nStall : {100, 600, 1500}) {
            SCOPED_TRACE(testing::Message()
                         << (bSlider ? "slider" : "up arrow") << ", the read due after " << nStall << " ms of stall");
            ASSERT_NO_FATAL_FAILURE(tickOnly({0}));
            ASSERT_NO_FATAL_FAILURE(tickOnly({1}));
            ASSERT_EQ(volumeBox()->value(), 55);
            // Another click on the row: its read comes a second later.
            clickCell(rowOf(m_vecOnline[1]), CDeviceManageFrameModel::ColumnName);
            terminal(1).commands().delay(NET_UCMS_CMD_GET_DEFAULT_PARAM, 200);
            const std::vector<std::vector<int>> before = allVolumesSent();
            QWidget* pControl = control(bSlider);
            const QPoint at = bSlider ? grooveAt(94) : upPoint(false);
            const ulong nPress = m_nTime;
            m_nTime += 10000;
            vlmtest::mouseAt(QEvent::MouseButtonPress, pControl, at, nPress);
            vlmtest::stallTimersOf(pControl, nStall);
            // The release, handled once the dialog has blocked the window.
            bool bReleased = false;
            CBlockedWatch watch(pControl, [&] {
                vlmtest::mouseAt(QEvent::MouseButtonRelease, pControl, at, nPress + 1);
                bReleased = true;
            });
            ASSERT_TRUE(readComesDue()) << "no read is due";
            ASSERT_TRUE(vlmtest::waitUntil([&] { return bReleased && !Loomkit::CWaitWatcher::Instance()->IsBusy(); }));
            terminal(1).commands().delay(NET_UCMS_CMD_GET_DEFAULT_PARAM, 0);
            QApplication::processEvents();

            expectEndedAt(55 + step(bSlider), pControl, 1, before);
            EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        }
    }
}

} // namespace
