/*
 * Drives a real, shown panel with simulated mouse and keyboard input and checks what it emits,
 * what it asks and what its child widgets show afterwards. The fixture gives each test a new
 * panel, finds children by object name, and answers the panel's questions through the process-wide
 * test seams, which also record the texts asked. Signal spies count the sends, so most tests
 * follow one path: set a start state with the silent setters, clear the spy, act, then compare the
 * count, the argument and both volume controls. The seams outlive a test, so the fixture clears
 * them before and after it.
 */
#include "ui/DeviceOperation/DeviceOperationFrame.h"
#include <SliderParts.h>
#include "tests/SpinBoxParts.h"
#include <TimedMouse.h>

#include <WaitUntil.h>

#include <Datacourt/CSwitchControlButton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CSlider.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace Fleetdeck;

namespace {

// Compared literally with the recorded questions, line break and wording included, so a change to
// the text in the panel has to be repeated here.
const QString kQuestion = QStringLiteral("Information\nAre you sure you want to operator selected device?");

class DeviceOperationFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Answers and recorded questions live in a singleton, so anything left there would count
        // in this test's totals.
        seams()->clear();
        m_panel.resize(242, 615);
        // The panel has to be visible: one test checks isVisible() on children, which is false for
        // all of them while their window is hidden, and others need the window to become active.
        m_panel.show();
    }

    void TearDown() override
    {
        // A default answer is dropped by a call of its own. Without it, the standing "yes" set by
        // ThePagesSettersSendNothing could confirm questions in later tests.
        seams()->clearDefaultAnswer();
        seams()->clear();
    }

    static Loomkit::CTestSeams* seams() { return Loomkit::CTestSeams::Instance(); }

    // Searches the whole widget tree below the panel. A wrong name or type is recorded as a
    // failure and null is returned, since a fatal ASSERT cannot be used in a function that returns
    // a value. The tests use the result directly, so a renamed child has to be renamed here too.
    template<class T = QWidget>
    T* child(const char* szName) const
    {
        T* pChild = m_panel.findChild<T*>(QString::fromLatin1(szName));
        EXPECT_TRUE(pChild) << szName;
        return pChild;
    }

    void click(const char* szName) { QTest::mouseClick(child<QAbstractButton>(szName), Qt::LeftButton); }

    Datacourt::CSwitchControlButton* switchButton(const char* szName) const
    {
        return child<Datacourt::CSwitchControlButton>(szName);
    }

    // The backlight signal passes references, which QSignalSpy cannot keep.
    struct BackLight
    {
        bool bAuto;
        int iMode;
        int iLevel;
        bool operator==(const BackLight& other) const
        {
            return bAuto == other.bAuto && iMode == other.iMode && iLevel == other.iLevel;
        }
    };
    // Copies the referenced values into m_backLights while the signal is being delivered. Each
    // call adds another connection, so call it once per test, or one change would be recorded
    // twice.
    const std::vector<BackLight>& recordBackLight()
    {
        QObject::connect(&m_panel, &DeviceOperationFrame::signalBackLight,
                         [this](bool& bAuto, int& iMode, int& iLevel) {
                             m_backLights.push_back({bAuto, iMode, iLevel});
                         });
        return m_backLights;
    }

    DeviceOperationFrame m_panel;
    std::vector<BackLight> m_backLights;
};

} // namespace

// Presses each of the seven buttons twice, once with the answer 1 (yes) and once with 0 (no). A
// button that does not ask must send both times, whatever answer is waiting.
TEST_F(DeviceOperationFrameTest, ButtonsSendTheirCodesAskingBeforeDisruptiveOnes)
{
    struct Case
    {
        const char* szButton;
        int nCode;
        bool bAsked;
    };
    const Case cases[] = {
        {"toolButtonPowerOn", 5, false}, {"pushButtonPlay", 1, false}, {"toolButtonShutDown", 6, true},
        {"toolButtonReboot", 7, true},   {"pushButtonStop", 2, true},  {"pushButtonStopInsert", 4, true},
        {"pushButtonRestore", 8, true},
    };
    QSignalSpy sent(&m_panel, &DeviceOperationFrame::signalDeviceControl);
    for (const Case& c : cases) {
        for (const int nAnswer : {1, 0}) {
            // Each round expects either exactly one question or none, so the list has to be
            // emptied before every press.
            seams()->clear();
            sent.clear();
            seams()->setNextAnswer(nAnswer);
            click(c.szButton);
            // For "toolButtonShutDown" with answer 0 this is false, so no signal may come. For
            // "toolButtonPowerOn" with answer 0 it is true, because the answer is not consulted.
            const bool bSent = !c.bAsked || nAnswer != 0;
            // Fatal on purpose: sent.at(0) below needs an entry to exist.
            ASSERT_EQ(bSent ? 1 : 0, sent.count()) << c.szButton << " answer " << nAnswer;
            if (bSent) {
                EXPECT_EQ(c.nCode, sent.at(0).at(0).toInt()) << c.szButton;
            }
            EXPECT_EQ(c.bAsked ? QStringList{kQuestion} : QStringList(), seams()->questions()) << c.szButton;
        }
    }
}

// Clicks each switch four times: declined and confirmed on the way to on, then declined and
// confirmed on the way to off. It relies on the switches starting off, and each confirmed click
// leaves the state from which the next direction starts.
TEST_F(DeviceOperationFrameTest, SwitchesAskAndGoBackSilentlyWhenDeclined)
{
    struct Case
    {
        const char* szSwitch;
        const char* szSetButton; // empty: none
        // Code 0 marks the default-play switch. That one has its own signal, whose first argument
        // is the state, and no "Set" button. The other two share a signal carrying the code first
        // and the state second.
        int nCode;
    };
    const Case cases[] = {
        {"m_powerSwitchButton", "m_powerPlanButton", 1},
        {"m_volumeSwitchButton", "m_volumnPlanButton", 2},
        {"m_defalutPlayEnableButton", "", 0},
    };
    QSignalSpy planSwitch(&m_panel, &DeviceOperationFrame::signalDeviceControlWithState);
    QSignalSpy defaultPlay(&m_panel, &DeviceOperationFrame::signalDefaultPlay);
    m_panel.setOperationEnabled(true);
    for (const Case& c : cases) {
        const bool bPlan = c.nCode != 0;
        QSignalSpy& spy = bPlan ? planSwitch : defaultPlay;
        for (const bool bOn : {true, false}) {
            // Declined: the switch goes back, nothing is sent.
            spy.clear();
            seams()->setNextAnswer(0);
            click(c.szSwitch);
            // After a refusal the switch must show the state it had before the click, which is the
            // opposite of the one asked for. Its "Set" button must match that state as well.
            EXPECT_EQ(!bOn, switchButton(c.szSwitch)->isToggled()) << c.szSwitch;
            EXPECT_EQ(0, spy.count()) << c.szSwitch;
            if (bPlan) {
                EXPECT_EQ(!bOn, child(c.szSetButton)->isEnabled()) << c.szSwitch;
            }

            // Confirmed: sent with the new state; the "Set" button follows.
            seams()->setNextAnswer(1);
            click(c.szSwitch);
            EXPECT_EQ(bOn, switchButton(c.szSwitch)->isToggled()) << c.szSwitch;
            // The spy is not cleared after the declined click, so a count of 1 covers both clicks
            // and also catches a late send from the refusal.
            ASSERT_EQ(1, spy.count()) << c.szSwitch;
            if (bPlan) {
                EXPECT_EQ(c.nCode, spy.at(0).at(0).toInt()) << c.szSwitch;
                EXPECT_EQ(bOn, spy.at(0).at(1).toBool()) << c.szSwitch;
                EXPECT_EQ(bOn, child(c.szSetButton)->isEnabled()) << c.szSwitch;
            } else {
                EXPECT_EQ(bOn, spy.at(0).at(0).toBool()) << c.szSwitch;
            }
        }
    }
    // Three switches, two directions and two answers make 12. The questions are never cleared in
    // this test, so a switch that asked again while going back would raise the total.
    EXPECT_EQ(12, seams()->questions().size());
}

// Disabling the whole panel must not lose the switch states: each "Set" button comes back enabled
// exactly when its own switch is on.
TEST_F(DeviceOperationFrameTest, SetButtonsFollowTheirSwitchesAlsoAfterDisabling)
{
    QSignalSpy plans(&m_panel, &DeviceOperationFrame::signalPlanControl);
    struct Case
    {
        bool bPower;
        bool bVolume;
    };
    // All four combinations are tried, so a "Set" button tied to the wrong switch shows up in the
    // first two, where the switches differ.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{true, true}, Case{false, false}}) {
        m_panel.setPowerSwitch(c.bPower);
        m_panel.setVolumeSwitch(c.bVolume);
        // The switches are set before the panel is disabled, so the states checked after enabling
        // it again have to survive the disabling.
        m_panel.setOperationEnabled(false);
        for (const char* szName : {"m_powerPlanButton", "m_volumnPlanButton", "pushButtonPlay", "m_powerSwitchButton",
                                   "sliderVolume", "spinBoxValue", "m_backLightWidget", "m_defalutPlayEnableButton"})
            EXPECT_FALSE(child(szName)->isEnabled()) << szName;
        m_panel.setOperationEnabled(true);
        EXPECT_EQ(c.bPower, child("m_powerPlanButton")->isEnabled());
        EXPECT_EQ(c.bVolume, child("m_volumnPlanButton")->isEnabled());
        // These two depend on no plan switch and must be enabled in every combination.
        EXPECT_TRUE(child("m_inputPlanButton")->isEnabled());
        EXPECT_TRUE(child("toolButtonReboot")->isEnabled());
    }
    // The last case left both switches off. A disabled button ignores clicks, so both are turned
    // on before their "Set" buttons are pressed.
    m_panel.setPowerSwitch(true);
    m_panel.setVolumeSwitch(true);
    click("m_powerPlanButton");
    click("m_volumnPlanButton");
    ASSERT_EQ(2, plans.count());
    // Entries follow the click order. The plan codes 1 and 2 are the ones the power and volume
    // switches send in the switch test.
    EXPECT_EQ(1, plans.at(0).at(0).toInt());
    EXPECT_EQ(2, plans.at(1).at(0).toInt());
    EXPECT_TRUE(seams()->questions().isEmpty());
}

// A drag passes through many values but sends just the last one, at the release. The spin box
// sends each separate change.
TEST_F(DeviceOperationFrameTest, SliderSendsOncePerReleaseAndTheSpinBoxOncePerChange)
{
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    auto* pSlider = child<Loomkit::CSlider>("sliderVolume");
    auto* pSpinBox = child<QSpinBox>("spinBoxValue");

    const QRect handle = vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle);
    QPoint point = handle.center();
    QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, point);
    for (int i = 0; i < 4; ++i) {
        point += QPoint(pSlider->width() / 8, 0);
        // The move is built by hand so that it carries the left button as held in its buttons
        // state, as a drag requires. Four moves of an eighth of the width take the handle about
        // half the slider along.
        QMouseEvent move(QEvent::MouseMove, point, pSlider->mapToGlobal(point), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(pSlider, &move);
    }
    QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, point);
    // Makes sure that the drag moved the handle at all. Otherwise the comparisons below could
    // agree on an unchanged zero.
    ASSERT_GT(pSlider->value(), 0);
    ASSERT_EQ(1, volumes.count());
    EXPECT_EQ(pSlider->value(), volumes.at(0).at(0).toInt());
    EXPECT_EQ(pSlider->value(), pSpinBox->value());

    // Each step of the spin box sends one volume and moves the slider silently.
    volumes.clear();
    // Set directly on the spin box, a value counts as a change by the user and is sent, unlike one
    // given to the panel's setVolumeValue().
    pSpinBox->setValue(40);
    QTest::keyClick(pSpinBox, Qt::Key_Up);
    QTest::keyClick(pSpinBox, Qt::Key_Up);
    // One send for the 40 and one for each key click. With steps of 5 the values are 40, 45 and
    // 50, so the last entry holds 50.
    ASSERT_EQ(3, volumes.count());
    EXPECT_EQ(50, volumes.at(2).at(0).toInt());
    EXPECT_EQ(50, pSlider->value());
    EXPECT_TRUE(seams()->questions().isEmpty());
}

TEST_F(DeviceOperationFrameTest, OneChangeSendsOneVolumeFromEitherControl)
{
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    auto* pSlider = child<Loomkit::CSlider>("sliderVolume");
    auto* pSpinBox = child<QSpinBox>("spinBoxValue");
    m_panel.setVolumeValue(10);

    // A value typed into the spin box is one change, sent on Enter.
    pSpinBox->setFocus();
    // With the old text selected, the digits replace the 10 instead of being added to it.
    pSpinBox->selectAll();
    QTest::keyClicks(pSpinBox, QStringLiteral("45"));
    EXPECT_EQ(0, volumes.count());
    QTest::keyClick(pSpinBox, Qt::Key_Return);
    ASSERT_EQ(1, volumes.count());
    EXPECT_EQ(45, volumes.at(0).at(0).toInt());
    EXPECT_EQ(45, pSlider->value());

    // A click on the groove held until the slider stepped several times is
    // one change too, sent on the release.
    volumes.clear();
    const QRect groove = vlmtest::sliderPart(pSlider, QStyle::SC_SliderGroove);
    // Close to the right end of the groove, so that paging towards the pointer has room for
    // several steps from 45.
    const QPoint point(groove.right() - 2, groove.center().y());
    // Measures the hold in real time, since the slider's repeats run on real timers while QTest
    // stamps its events from a counter of its own.
    QElapsedTimer held;
    held.start();
    QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, point);
    // Ends after three page steps or at the maximum, whichever comes first. With a page step of 10
    // the first limit is 45 + 30 = 75. The second keeps a large step from making the wait run out.
    ASSERT_TRUE(vlmtest::waitUntil(
        [&] { return pSlider->value() >= 45 + 3 * pSlider->pageStep() || pSlider->value() == 100; }));
    EXPECT_EQ(0, volumes.count());
    // The release's time says how long the button was held.
    QTest::lastMouseTimestamp += int(held.elapsed());
    QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_EQ(1, volumes.count());
    EXPECT_EQ(pSlider->value(), volumes.at(0).at(0).toInt());
    EXPECT_EQ(pSlider->value(), pSpinBox->value());

    // A single click moves it once and sends once.
    volumes.clear();
    // Placed after the clear, so a volume sent by this setter would make the count below 2.
    m_panel.setVolumeValue(10);
    QTest::mouseClick(pSlider, Qt::LeftButton, Qt::NoModifier, point);
    ASSERT_EQ(1, volumes.count());
    EXPECT_GT(pSlider->value(), 10);
    EXPECT_EQ(pSlider->value(), volumes.at(0).at(0).toInt());
    EXPECT_TRUE(seams()->questions().isEmpty());
}

// One click on an arrow of the volume box is one step and one volume; held
// down, the arrow or a step key keeps stepping and the value is sent once,
// when it is let go.
TEST_F(DeviceOperationFrameTest, AnArrowOfTheVolumeBoxSendsOnceAClickOrAHold)
{
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    auto* pSlider = child<Loomkit::CSlider>("sliderVolume");
    auto* pSpinBox = child<QSpinBox>("spinBoxValue");
    struct Case
    {
        QStyle::SubControl arrow;
        Qt::Key key;
        int iStep;
    };
    // The step is signed, which lets both directions share the same arithmetic: from 50 a click
    // must give 55 for up and 45 for down.
    for (const Case& c : {Case{QStyle::SC_SpinBoxUp, Qt::Key_Up, 5}, Case{QStyle::SC_SpinBoxDown, Qt::Key_Down, -5}}) {
        const QPoint arrow = spinBoxArrow(pSpinBox, c.arrow).center();
        m_panel.setVolumeValue(50);
        volumes.clear();
        QTest::mouseClick(pSpinBox, Qt::LeftButton, Qt::NoModifier, arrow);
        ASSERT_EQ(50 + c.iStep, pSpinBox->value()) << c.key;
        ASSERT_EQ(1, volumes.count()) << c.key;
        EXPECT_EQ(50 + c.iStep, volumes.at(0).at(0).toInt()) << c.key;
        EXPECT_EQ(50 + c.iStep, pSlider->value()) << c.key;

        // Held until it stepped three times more at the toolkit's rate.
        m_panel.setVolumeValue(50);
        volumes.clear();
        QElapsedTimer held;
        held.start();
        QTest::mousePress(pSpinBox, Qt::LeftButton, Qt::NoModifier, arrow);
        // Dividing by the signed step gives a positive count both ways: for down, (30 - 50) / -5 =
        // 4. That is the step of the press itself and three repeats.
        ASSERT_TRUE(vlmtest::waitUntil([&] { return (pSpinBox->value() - 50) / c.iStep >= 4; })) << c.key;
        EXPECT_EQ(0, volumes.count()) << c.key;
        // The release's time says how long the button was held.
        QTest::lastMouseTimestamp += int(held.elapsed());
        QTest::mouseRelease(pSpinBox, Qt::LeftButton, Qt::NoModifier, arrow);
        ASSERT_EQ(1, volumes.count()) << c.key;
        const int iReleased = pSpinBox->value();
        EXPECT_EQ(iReleased, volumes.at(0).at(0).toInt()) << c.key;
        EXPECT_EQ(iReleased, pSlider->value()) << c.key;
        // Gives a repeat still waiting in the event queue the chance to run. The value must stay
        // where it was at the release, or the box would differ from what was sent.
        QApplication::processEvents();
        EXPECT_EQ(iReleased, pSpinBox->value()) << c.key;

        // A step key held down repeats; its release sends the value reached.
        m_panel.setVolumeValue(50);
        volumes.clear();
        // The first press is a fresh one and the next two carry the auto-repeat flag, as when a
        // key is held. No release comes between them, so nothing may be sent yet.
        for (const bool bRepeat : {false, true, true}) {
            QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier, QString(), bRepeat);
            QApplication::sendEvent(pSpinBox, &press);
        }
        EXPECT_EQ(0, volumes.count()) << c.key;
        QTest::keyRelease(pSpinBox, c.key);
        ASSERT_EQ(1, volumes.count()) << c.key;
        EXPECT_EQ(pSpinBox->value(), volumes.at(0).at(0).toInt()) << c.key;
        // Guards against key events that never stepped. The exact value reached is left open.
        EXPECT_NE(50, pSpinBox->value()) << c.key;
    }
    EXPECT_TRUE(seams()->questions().isEmpty());
}

// A press on an arrow while the panel shows no volume steps nothing; a
// value the page shows before its release (a settings read that answered
// at once) is the terminal's, and the release sends nothing.
TEST_F(DeviceOperationFrameTest, AnArrowPressedOverNoVolumeSendsNothingWhenAValueArrivesBeforeItsRelease)
{
    QApplication::setActiveWindow(&m_panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_panel));
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    auto* pSpinBox = child<QSpinBox>("spinBoxValue");
    for (const QStyle::SubControl arrow : {QStyle::SC_SpinBoxDown, QStyle::SC_SpinBoxUp}) {
        // A short click and a long hold, each with both arrows, so neither the first step nor a
        // later repeat may act on the value that arrives.
        for (const int nHeldMs : {40, 700}) {
            m_panel.showSettingsUnknown();
            volumes.clear();
            const QPoint at = spinBoxArrow(pSpinBox, arrow).center();
            const ulong nPress = vlmtest::nextMouseTime();
            vlmtest::mouseAt(QEvent::MouseButtonPress, pSpinBox, at, nPress);
            // Arrives between press and release, as a settings read would. From here on 55 has to
            // stay, and the press must not be counted as the user's change.
            m_panel.setVolumeValue(55);
            // The same duration goes to the timers and into the release's timestamp, so both tell
            // the box the same length of hold.
            vlmtest::stallTimersOf(pSpinBox, nHeldMs);
            vlmtest::mouseAt(QEvent::MouseButtonRelease, pSpinBox, at, nPress + ulong(nHeldMs));
            QApplication::processEvents();
            EXPECT_EQ(0, volumes.count()) << arrow << " held " << nHeldMs;
            EXPECT_EQ(55, pSpinBox->value()) << arrow << " held " << nHeldMs;
        }
    }
}

// A settings read that answers while an arrow or the slider's groove is
// pressed (a click, or a hold past the repeat delay) and shows the very
// value the press began from changes nothing of the gesture: its steps are
// shown and sent at the release. A read that shows another value stops the
// gesture there, and the release sends nothing.
TEST_F(DeviceOperationFrameTest, AReadShowingTheValueAGestureBeganFromChangesNothingOfIt)
{
    QApplication::setActiveWindow(&m_panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_panel));
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    auto* pSpinBox = child<QSpinBox>("spinBoxValue");
    auto* pSlider = child<Loomkit::CSlider>("sliderVolume");
    const QRect groove = vlmtest::sliderPart(pSlider, QStyle::SC_SliderGroove);
    // One row per control: where to press, how far one step goes, and the delay and interval of
    // its repeats, from which the expected number of steps is worked out.
    struct SControl
    {
        QWidget* pControl;
        QPoint at;
        int nStep;
        int nDelay;
        int nInterval;
    };
    const SControl controls[] = {
        {pSpinBox, spinBoxArrow(pSpinBox, QStyle::SC_SpinBoxUp).center(), 5,
         pSpinBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, pSpinBox),
         pSpinBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, pSpinBox)},
        {pSlider, QPoint(groove.left() + groove.width() * 94 / 100, groove.center().y()), 10,
         Loomkit::CSlider::kPageRepeatDelayMs, Loomkit::CSlider::kPageRepeatIntervalMs},
    };
    for (const SControl& c : controls) {
        for (const int nHeldMs : {40, 600}) {
            // 55 repeats the value the press began from and must leave the gesture alone. 70 is a
            // different value and must end it.
            for (const int iRead : {55, 70}) {
                SCOPED_TRACE(testing::Message() << c.pControl->objectName().toStdString() << ", held " << nHeldMs
                                                << ", a read of " << iRead << " during it");
                m_panel.setVolumeValue(55);
                volumes.clear();
                const ulong nPress = vlmtest::nextMouseTime();
                vlmtest::mouseAt(QEvent::MouseButtonPress, c.pControl, c.at, nPress);
                m_panel.setVolumeValue(iRead);
                vlmtest::stallTimersOf(c.pControl, nHeldMs);
                vlmtest::mouseAt(QEvent::MouseButtonRelease, c.pControl, c.at, nPress + ulong(nHeldMs));
                QApplication::processEvents();
                if (iRead != 55) {
                    // The value read wins over the steps: both short and long holds must end at
                    // exactly 70 with nothing sent.
                    EXPECT_EQ(pSpinBox->value(), iRead);
                    EXPECT_EQ(volumes.count(), 0);
                    continue;
                }
                // If stepsHeld() gives 1, this is 60 for the spin box and 65 for the slider. If it
                // gives 3, it is 70 and 85.
                const int iExpected = 55 + c.nStep * vlmtest::stepsHeld(nHeldMs, c.nDelay, c.nInterval);
                EXPECT_EQ(pSpinBox->value(), iExpected);
                ASSERT_EQ(volumes.count(), 1);
                EXPECT_EQ(volumes.at(0).at(0).toInt(), iExpected);
            }
        }
    }
}

// A press on the slider while the panel shows no volume chooses the value
// under the pointer and sends it, also where the hidden handle last was.
TEST_F(DeviceOperationFrameTest, APressOnTheSliderOverNoVolumeSendsTheValueUnderThePointerWhereverItIs)
{
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    auto* pSpinBox = child<QSpinBox>("spinBoxValue");
    auto* pSlider = child<Loomkit::CSlider>("sliderVolume");
    // Both ends of the range and a value between them, since the handle's centre cannot reach the
    // edges of the widget.
    for (const int iHidden : {0, 40, 100}) {
        m_panel.setVolumeValue(iHidden);
        // The order matters: setting the value first fixes where the handle last was, then the
        // panel is told that the volume is unknown.
        m_panel.showSettingsUnknown();
        const QPoint at = vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle, iHidden).center();
        volumes.clear();
        QTest::mouseClick(pSlider, Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_FALSE(pSlider->isValueUnknown()) << iHidden;
        const int iChosen = pSlider->value();
        // Turning a pixel into a value may round by one, so a press where the handle stood for 40
        // may choose 39, 40 or 41.
        EXPECT_LE(std::abs(iChosen - iHidden), 1) << iHidden;
        EXPECT_EQ(pSpinBox->value(), iChosen) << iHidden;
        ASSERT_EQ(volumes.count(), 1) << iHidden;
        EXPECT_EQ(volumes.at(0).at(0).toInt(), iChosen) << iHidden;
    }
}

// A volume typed into the box: a click gives it the keys, and the value is
// sent on Enter or when the box loses the focus, once.
TEST_F(DeviceOperationFrameTest, AVolumeTypedIntoTheBoxIsSentOnEnterOrWhenLeavingIt)
{
    // A field beside the panel that had the keys before (as the page's search box).
    auto* pOther = new QLineEdit(&m_panel);
    pOther->setGeometry(0, m_panel.height() - 30, 100, 30);
    // A child added to a parent that is already visible stays hidden until it is shown itself, and
    // a hidden field could not take the focus.
    pOther->show();
    QApplication::setActiveWindow(&m_panel);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_panel));
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    auto* pSpinBox = child<QSpinBox>("spinBoxValue");
    // The line edit inside the spin box is what a user really clicks. The focus is still reported
    // for the spin box, which stands in for its editor.
    auto* pEditor = pSpinBox->findChild<QLineEdit*>();
    ASSERT_TRUE(pEditor);
    struct Case
    {
        const char* szDigits;
        bool bEnter; // else the focus moves to another field
    };
    for (const Case& c : {Case{"35", true}, Case{"80", false}}) {
        m_panel.setVolumeValue(10);
        volumes.clear();
        // Moves the focus away first, so that the check after the next click proves that the click
        // brought it to the box.
        QTest::mouseClick(pOther, Qt::LeftButton);
        ASSERT_EQ(pOther, QApplication::focusWidget());
        QTest::mouseClick(pEditor, Qt::LeftButton);
        ASSERT_EQ(pSpinBox, QApplication::focusWidget()) << c.szDigits;
        pSpinBox->selectAll();
        // Typed into whichever widget has the focus, as real keys would be. Digits going astray
        // would land in the other field, whose text is checked to be empty below.
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.szDigits));
        EXPECT_EQ(0, volumes.count()) << c.szDigits;
        if (c.bEnter)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(pOther, Qt::LeftButton);
        ASSERT_EQ(1, volumes.count()) << c.szDigits;
        EXPECT_TRUE(pOther->text().isEmpty()) << c.szDigits;
        EXPECT_EQ(QString::fromLatin1(c.szDigits).toInt(), volumes.at(0).at(0).toInt());
        EXPECT_EQ(QString::fromLatin1(c.szDigits).toInt(), child<Loomkit::CSlider>("sliderVolume")->value());
    }
}

// Showing the terminal's state must not be taken for an order by the user: no setter may emit a
// signal or ask a question.
TEST_F(DeviceOperationFrameTest, ThePagesSettersSendNothing)
{
    QSignalSpy control(&m_panel, &DeviceOperationFrame::signalDeviceControl);
    QSignalSpy withState(&m_panel, &DeviceOperationFrame::signalDeviceControlWithState);
    QSignalSpy plans(&m_panel, &DeviceOperationFrame::signalPlanControl);
    QSignalSpy volumes(&m_panel, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
    QSignalSpy defaultPlay(&m_panel, &DeviceOperationFrame::signalDefaultPlay);
    recordBackLight();
    // Confirms whatever might be asked, so that a setter that wrongly went through a question
    // would also send and be caught by the spies.
    seams()->setDefaultAnswer(1);
    // Runs on first and then off, so each switch really changes at least once. The second pass
    // also sets values on a disabled panel and leaves 80 and "off" for the checks below.
    for (const bool bOn : {true, false}) {
        m_panel.setOperationEnabled(bOn);
        m_panel.setVolumeValue(bOn ? 35 : 80);
        m_panel.setPowerSwitch(bOn);
        m_panel.setVolumeSwitch(bOn);
        m_panel.setBackLight(bOn, 2, bOn ? 70 : 10);
        m_panel.setDefaultPlayEnable(bOn);
    }
    EXPECT_EQ(80, child<QSpinBox>("spinBoxValue")->value());
    EXPECT_EQ(80, child<Loomkit::CSlider>("sliderVolume")->value());
    EXPECT_FALSE(switchButton("m_powerSwitchButton")->isToggled());
    EXPECT_FALSE(switchButton("m_defalutPlayEnableButton")->isToggled());
    for (const QSignalSpy* pSpy : {&control, &withState, &plans, &volumes, &defaultPlay})
        EXPECT_EQ(0, pSpy->count());
    EXPECT_TRUE(m_backLights.empty());
    EXPECT_TRUE(seams()->questions().isEmpty());
}

TEST_F(DeviceOperationFrameTest, BackLightChangesAreRelayed)
{
    recordBackLight();
    m_panel.setBackLight(true, 1, 60);
    // One Down moves the mode from 1 to 2. The automatic flag and the level of 60 must be relayed
    // unchanged, and the single entry shows that setBackLight() itself sent nothing.
    QTest::keyClick(child("m_backLightWidget")->findChild<QComboBox*>(), Qt::Key_Down);
    ASSERT_EQ(1u, m_backLights.size());
    EXPECT_EQ((BackLight{true, 2, 60}), m_backLights.front());
}

TEST_F(DeviceOperationFrameTest, TheInputSourceRowIsNeverVisibleAndOnlyTheVolumeBoxTakesFocus)
{
    // Enabling is repeated around a disabling because it touches the row's controls too. They may
    // become enabled by it but must stay hidden.
    m_panel.setOperationEnabled(true);
    m_panel.setOperationEnabled(false);
    m_panel.setOperationEnabled(true);
    for (const char* szName : {"labelInputSwitch", "m_inputSwitchButton", "m_inputPlanButton"})
        EXPECT_FALSE(child(szName)->isVisible()) << szName;
    EXPECT_EQ(Qt::NoFocus, m_panel.focusPolicy());
    for (const char* szName : {"toolButtonPowerOn", "pushButtonPlay", "sliderVolume", "m_powerSwitchButton",
                               "pushButtonRestore", "m_defalutPlayEnableButton"})
        EXPECT_EQ(Qt::NoFocus, child(szName)->focusPolicy()) << szName;
    // The box needs the keys for typing a volume, so it accepts the focus both by Tab and by
    // click.
    EXPECT_EQ(Qt::StrongFocus, child("spinBoxValue")->focusPolicy());
    EXPECT_EQ(QStringLiteral("Terminal Operation"), child<QLabel>("labelTitle")->text());
}

// At the page's width of 242, with the program's style sheet and a desktop's
// usual font (the headless platform's own default is larger), every text of
// the panel is shown whole, the backlight's radio buttons too.
TEST_F(DeviceOperationFrameTest, EveryTextFitsThePanelsWidthWithTheProgramsStyleSheet)
{
    // Style sheets keep a parent's font from its children: the application's.
    const QFont previous = QApplication::font();
    QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    // The font belongs to the whole application, so it is put back however the test ends.
    // Otherwise later tests would measure with it.
    const auto restore = qScopeGuard([&] { QApplication::setFont(previous); });
    // A host of its own carries the style sheet, so that the panel inherits it as a child and the
    // fixture's panel stays unstyled.
    QWidget host;
    const QString strQss = QStringLiteral(":/Loomkit/Qss/Qss/Loomkit");
    host.setStyleSheet(Loomkit::CFile::ReadAll(QDir(strQss).entryList(QDir::Files), strQss));
    auto* pLayout = new QHBoxLayout(&host);
    // Without this the layout's default margins would take space from the 242 pixels meant for the
    // panel.
    pLayout->setContentsMargins(0, 0, 0, 0);
    auto* pPanel = new DeviceOperationFrame(&host);
    pPanel->setFixedWidth(242);
    pLayout->addWidget(pPanel);
    host.resize(242, 700);
    host.show();
    QApplication::processEvents();
    // Each backlight mode is chosen in turn and the layout is settled before measuring, so texts
    // are checked in both states of the panel.
    for (bool bAutomatic : {true, false}) {
        QTest::mouseClick(pPanel->findChild<QRadioButton*>(bAutomatic ? QStringLiteral("m_pRadioButtonAutoEnable")
                                                                      : QStringLiteral("m_pRadioBackLight")),
                          Qt::LeftButton);
        QApplication::processEvents();
        for (QRadioButton* pRadio : pPanel->findChildren<QRadioButton*>()) {
            // Two separate limits: the button must be as wide as its text and indicator need, and
            // its right edge, mapped into the panel, must not go beyond the panel's own.
            EXPECT_GE(pRadio->width(), pRadio->sizeHint().width()) << qPrintable(pRadio->text());
            EXPECT_LE(pRadio->mapTo(pPanel, QPoint(pRadio->width(), 0)).x(), pPanel->width())
                << qPrintable(pRadio->text());
        }
        for (QLabel* pLabel : pPanel->findChildren<QLabel*>()) {
            // Hidden labels, such as the one of the input source row, need no room, and the layout
            // gives them none.
            if (!pLabel->isVisibleTo(pPanel) || pLabel->text().isEmpty())
                continue;
            // Measured against the area inside the label's frame and margins: a text 180 pixels
            // wide in a contents area of 170 fails, even if the label itself is wider.
            EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(pLabel->text()), pLabel->contentsRect().width())
                << qPrintable(pLabel->text());
        }
    }
}
