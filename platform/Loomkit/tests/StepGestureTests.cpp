// The toolkit's one rule for a press on a stepping control (CStepGesture,
// CSpinBox's arrows, CSlider's groove): a click is one step, a hold steps
// for the time between the press's and the release's event times, whatever
// the control's repeat timers did meanwhile.
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CStepGesture.h>

#include <TimedMouse.h>

#include <QApplication>
#include <QTest>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QStyleOptionSpinBox>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Held times across 0 to 2 s: every 10 ms around the repeat delay and at
// the first repeat intervals, every 50 ms elsewhere.
std::vector<int> heldTimes(int nDelayMs)
{
    std::vector<int> times;
    for (int nMs = 0; nMs <= 2000; nMs += (nMs >= nDelayMs - 100 && nMs <= nDelayMs + 300) ? 10 : 50)
        times.push_back(nMs);
    return times;
}

// A press and a release of a control at the times given, as the display
// delivers them (QTest's input, whose times it takes from lastMouseTimestamp),
// the event loop stalled for the time held (the control's timers fire as
// they came due) before the release.
void pressHeld(QWidget* pControl, QPoint at, ulong nPress, int nHeldMs)
{
    QTest::lastMouseTimestamp = int(nPress) - 1; // QTest adds one
    QTest::mousePress(pControl, Qt::LeftButton, Qt::NoModifier, at);
    vlmtest::stallTimersOf(pControl, nHeldMs);
    QTest::lastMouseTimestamp = int(nPress) + nHeldMs - 1;
    QTest::mouseRelease(pControl, Qt::LeftButton, Qt::NoModifier, at);
}

TEST(StepGestureTest, AHoldStepsAtTheRepeatDelayAndEveryIntervalAfterIt)
{
    const Loomkit::CStepGesture gesture(500, 150);
    struct SCase
    {
        qint64 nHeldMs;
        int nSteps;
    };
    for (const SCase& c : {SCase{0, 1}, SCase{1, 1}, SCase{499, 1}, SCase{500, 2}, SCase{649, 2}, SCase{650, 3},
                           SCase{799, 3}, SCase{800, 4}, SCase{2000, 12}})
        EXPECT_EQ(gesture.stepsForHold(c.nHeldMs), c.nSteps) << c.nHeldMs;
    for (qint64 nMs = 1; nMs <= 2000; ++nMs) {
        const int nStep = gesture.stepsForHold(nMs) - gesture.stepsForHold(nMs - 1);
        ASSERT_EQ(nStep, (nMs == 500 || (nMs > 500 && (nMs - 500) % 150 == 0)) ? 1 : 0) << nMs;
    }
}

TEST(StepGestureTest, TheTimeHeldIsTheReleasesEventTimeMinusThePresssAcrossTheirWrap)
{
    struct SCase
    {
        ulong nPress;
        ulong nRelease;
        qint64 nHeld;
    };
    for (const SCase& c : {SCase{1000, 1040, 40}, SCase{1000, 1000, 0}, SCase{1040, 1000, 0},
                           SCase{0xFFFFFF00ul, 0x10ul, 0x110}, SCase{0xFFFFFFFFul, 0x0ul, 1}})
        EXPECT_EQ(Loomkit::CStepGesture::heldMs(c.nPress, c.nRelease), c.nHeld) << c.nPress << " " << c.nRelease;
}

// The spin box's up arrow and the slider's groove, held from 0 to 2 s by
// the events' times, the loop stalled as long: the steps the time held
// gives, from where the press began, and no timer left to step on.
TEST(StepGestureTest, TheArrowAndTheGrooveStepForTheTimeHeldWhateverTheirTimersDid)
{
    QWidget window;
    auto* pSpinBox = new Loomkit::CSpinBox(&window);
    pSpinBox->setGeometry(0, 0, 80, 30);
    pSpinBox->setRange(0, 100);
    pSpinBox->setSingleStep(5);
    auto* pSlider = new Loomkit::CSlider(Qt::Horizontal, &window);
    pSlider->setGeometry(0, 40, 200, 30);
    pSlider->setRange(0, 100);
    pSlider->setPageStep(10);
    window.resize(220, 80);
    window.show();

    QStyleOptionSpinBox spinOption;
    spinOption.initFrom(pSpinBox);
    spinOption.subControls = QStyle::SC_SpinBoxUp;
    spinOption.frame = true;
    const QPoint arrow =
        pSpinBox->style()->subControlRect(QStyle::CC_SpinBox, &spinOption, QStyle::SC_SpinBoxUp, pSpinBox).center();
    const int nArrowDelay =
        pSpinBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, pSpinBox);
    const int nArrowInterval = pSpinBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, pSpinBox);
    const QPoint grooveEnd(pSlider->width() - 3, pSlider->height() / 2);

    ulong nTime = 100000;
    for (const int nHeld : heldTimes(nArrowDelay)) {
        pSpinBox->setValue(10);
        pressHeld(pSpinBox, arrow, nTime, nHeld);
        nTime += 10000;
        const int nExpected = std::min(100, 10 + 5 * vlmtest::stepsHeld(nHeld, nArrowDelay, nArrowInterval));
        ASSERT_EQ(pSpinBox->value(), nExpected) << "arrow held " << nHeld;
        vlmtest::stallTimersOf(pSpinBox, 2000);
        ASSERT_EQ(pSpinBox->value(), nExpected) << "arrow held " << nHeld << ": it stepped on";
    }
    for (const int nHeld : heldTimes(Loomkit::CSlider::kPageRepeatDelayMs)) {
        pSlider->setValue(0);
        pressHeld(pSlider, grooveEnd, nTime, nHeld);
        nTime += 10000;
        const int nExpected = std::min(100,
                                       10 *
                                           vlmtest::stepsHeld(nHeld, Loomkit::CSlider::kPageRepeatDelayMs,
                                                              Loomkit::CSlider::kPageRepeatIntervalMs));
        ASSERT_EQ(pSlider->value(), nExpected) << "groove held " << nHeld;
        vlmtest::stallTimersOf(pSlider, 2000);
        ASSERT_EQ(pSlider->value(), nExpected) << "groove held " << nHeld << ": it paged on";
    }
}

} // namespace
