// The toolkit's one rule for a press on a stepping control (CStepGesture,
// CSpinBox's arrows, CSlider's groove): a click is one step, a hold steps
// for the time between the press's and the release's event times, whatever
// the control's repeat timers did meanwhile, never past the control's
// bounds nor past the value under the pointer on a slider's groove; a
// press that loses its release keeps its one step.
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CStepGesture.h>

#include <SliderParts.h>
#include <TimedMouse.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <gtest/gtest.h>

#include <optional>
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

// The value after nSteps steps from nStart in 0 to 100, one at a time: a
// step that would reach or pass the stop ends there, one that would pass a
// bound ends at it.
int steppedOneByOne(int nStart, int nStep, std::optional<int> optStop, int nSteps)
{
    const bool bUp = nStep > 0;
    if (optStop && (bUp ? *optStop < nStart : *optStop > nStart))
        return nStart; // the pointer behind the start: nothing to page toward
    int nValue = nStart;
    for (int n = 0; n < nSteps; ++n) {
        const int nNext = nValue + nStep;
        if (optStop && (bUp ? nNext >= *optStop : nNext <= *optStop))
            return std::clamp(*optStop, 0, 100);
        if (nNext > 100 || nNext < 0)
            return bUp ? 100 : 0;
        nValue = nNext;
    }
    return nValue;
}

// The pure decision against the steps taken one by one: starts across the
// range, steps up and down, with and without a stop on either side, held
// from 0 to 2 s, and a press that lost its release (one step).
// A window with the two stepping controls: the spin box above a slider of
// the given width, both 0 to 100 by 5 and by pages of 10.
struct SSteppingControls
{
    QWidget window;
    Loomkit::CSpinBox* pSpinBox = new Loomkit::CSpinBox(&window);
    Loomkit::CSlider* pSlider = new Loomkit::CSlider(Qt::Horizontal, &window);

    explicit SSteppingControls(int nSliderWidth)
    {
        pSpinBox->setGeometry(0, 0, 80, 30);
        pSpinBox->setRange(0, 100);
        pSpinBox->setSingleStep(5);
        pSlider->setGeometry(0, 40, nSliderWidth, 30);
        pSlider->setRange(0, 100);
        pSlider->setPageStep(10);
        window.resize(nSliderWidth + 12, 80);
        window.show();
    }
    // The up arrow's centre, in the spin box.
    QPoint upArrow() const
    {
        QStyleOptionSpinBox spinOption;
        spinOption.initFrom(pSpinBox);
        spinOption.subControls = QStyle::SC_SpinBoxUp;
        spinOption.frame = true;
        return pSpinBox->style()
            ->subControlRect(QStyle::CC_SpinBox, &spinOption, QStyle::SC_SpinBoxUp, pSpinBox)
            .center();
    }
};

TEST(StepGestureTest, ThePressesValueIsOneDecisionOfItsStartStepStopBoundsAndTimeHeld)
{
    const Loomkit::CStepGesture gesture(500, 50);
    struct SCase
    {
        int nStart, nStep, nMinimum, nMaximum;
        std::optional<int> optStop;
        std::optional<qint64> optHeld;
        int nValue;
    };
    const SCase cases[] = {
        {13, 10, 0, 100, 41, 2000, 41},
        {16, 10, 0, 100, 37, 600, 37},
        {16, 10, 0, 100, 37, 40, 26},
        {55, 10, 0, 100, 94, std::nullopt, 65},
        {55, 5, 0, 100, std::nullopt, std::nullopt, 60},
        {55, 5, 0, 100, std::nullopt, 2000, 100},
        {13, -10, 0, 100, 5, 40, 5},
        {13, -10, 0, 100, 5, 2000, 5},
        {98, 5, 0, 100, std::nullopt, 40, 100},
        {2, -5, 0, 100, std::nullopt, 40, 0},
        {40, 10, 0, 100, 40, 2000, 40},
        {40, 10, 0, 100, 30, 2000, 40},
        {0, 10, 0, 100, 100, 2000, 100},
        {100, -10, 0, 100, 0, 600, 60},
    };
    for (const SCase& c : cases) {
        const Loomkit::CStepGesture::SPress press{c.nStart, c.nStep, c.nMinimum, c.nMaximum, c.optStop};
        EXPECT_EQ(gesture.valueOf(press, c.optHeld), c.nValue)
            << c.nStart << " step " << c.nStep << " stop " << c.optStop.value_or(-1) << " held "
            << c.optHeld.value_or(-1);
    }
    for (int nStart = 0; nStart <= 100; nStart += 3) {
        for (const int nStep : {5, 10, -5, -10}) {
            for (int nStop = -1; nStop <= 100; ++nStop) {
                // -1: no stop (an arrow); a stop lies where its paging goes.
                if (nStop >= 0 && (nStep > 0 ? nStop <= nStart : nStop >= nStart))
                    continue;
                const std::optional<int> optStop = nStop < 0 ? std::nullopt : std::optional<int>(nStop);
                const Loomkit::CStepGesture::SPress press{nStart, nStep, 0, 100, optStop};
                for (int nSteps = 0; nSteps <= 25; ++nSteps)
                    ASSERT_EQ(Loomkit::CStepGesture::valueAfter(press, nSteps),
                              steppedOneByOne(nStart, nStep, optStop, nSteps))
                        << nStart << " step " << nStep << " stop " << nStop << " steps " << nSteps;
                for (qint64 nHeld = 0; nHeld <= 2000; nHeld += 10)
                    ASSERT_EQ(gesture.valueOf(press, nHeld),
                              steppedOneByOne(nStart, nStep, optStop, gesture.stepsForHold(nHeld)))
                        << nStart << " step " << nStep << " stop " << nStop << " held " << nHeld;
                ASSERT_EQ(gesture.valueOf(press, std::nullopt), steppedOneByOne(nStart, nStep, optStop, 1))
                    << nStart << " step " << nStep << " stop " << nStop << " without a release";
            }
        }
    }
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
    SSteppingControls controls(200);
    Loomkit::CSpinBox* pSpinBox = controls.pSpinBox;
    Loomkit::CSlider* pSlider = controls.pSlider;
    const QPoint arrow = controls.upArrow();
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

// The slider's groove pressed at every place, from starts below, inside and
// above the range pressed, held from a click to 2 s by the events' times
// with the loop stalled as long: while held the handle pages toward the
// pointer and stops under it, and the release leaves it where it was shown
// (never past the pointer, however long the hold); its value is the pages
// the time held gives, one by one, up to the pointer.
TEST(StepGestureTest, AHoldOnTheGroovePagesTowardThePointerAndStopsUnderItWhereverPressed)
{
    QWidget window;
    auto* pSlider = new Loomkit::CSlider(Qt::Horizontal, &window);
    pSlider->setGeometry(0, 0, 148, 30);
    pSlider->setRange(0, 100);
    pSlider->setPageStep(10);
    window.resize(160, 40);
    window.show();
    const QRect groove = vlmtest::sliderPart(pSlider, QStyle::SC_SliderGroove);
    ASSERT_GT(groove.width(), 100) << groove.x() << " " << groove.width();
    const std::vector<int> held = {0, 40, 499, 500, 549, 550, 600, 700, 1000, 2000};
    ulong nTime = 100000;
    int nChecked = 0;
    for (const int nStart : {0, 13, 16, 55, 100}) {
        for (int nX = groove.left(); nX <= groove.right(); ++nX) {
            const QPoint at(nX, pSlider->height() / 2);
            if (vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle, nStart).contains(at))
                continue; // a press on the handle takes it
            // Where a long hold stops: under the pointer.
            pSlider->setValue(nStart);
            pressHeld(pSlider, at, nTime, 5000);
            nTime += 10000;
            const int nStop = pSlider->value();
            const QRect stopHandle = vlmtest::sliderPart(pSlider, QStyle::SC_SliderHandle, nStop);
            ASSERT_TRUE(stopHandle.left() <= nX && nX <= stopHandle.right())
                << "from " << nStart << " pressed at " << nX << ": stopped at " << nStop;
            for (const int nHeld : held) {
                SCOPED_TRACE(testing::Message() << "from " << nStart << " pressed at " << nX << ", held " << nHeld);
                pSlider->setValue(nStart);
                QTest::lastMouseTimestamp = int(nTime) - 1;
                QTest::mousePress(pSlider, Qt::LeftButton, Qt::NoModifier, at);
                vlmtest::stallTimersOf(pSlider, nHeld);
                const int nShown = pSlider->value();
                QTest::lastMouseTimestamp = int(nTime) + nHeld - 1;
                QTest::mouseRelease(pSlider, Qt::LeftButton, Qt::NoModifier, at);
                nTime += 10000;
                const int nExpected = steppedOneByOne(nStart, nStop > nStart ? 10 : -10, nStop,
                                                      vlmtest::stepsHeld(nHeld, Loomkit::CSlider::kPageRepeatDelayMs,
                                                                         Loomkit::CSlider::kPageRepeatIntervalMs));
                ASSERT_EQ(pSlider->value(), nExpected);
                ASSERT_EQ(nShown, nExpected) << "shown while held";
                ++nChecked;
                vlmtest::stallTimersOf(pSlider, 2000);
                ASSERT_EQ(pSlider->value(), nExpected) << "it paged on";
            }
        }
    }
    // Every place but under the handle, for every start and time held.
    EXPECT_GT(nChecked, 5 * (groove.width() - 20) * int(held.size()));
}

// A press held past the repeat delay (the control's timer stepped on) whose
// release a modal dialog takes: the gesture ends at the dialog with the one
// step its press proves, and nothing steps on.
TEST(StepGestureTest, APressThatLosesItsReleaseToADialogKeepsItsOneStep)
{
    SSteppingControls controls(148);
    QWidget& window = controls.window;
    Loomkit::CSpinBox* pSpinBox = controls.pSpinBox;
    Loomkit::CSlider* pSlider = controls.pSlider;
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const QPoint arrow = pSpinBox->mapTo(&window, controls.upArrow());
    const QPoint grooveAt = pSlider->mapTo(&window, QPoint(pSlider->width() * 94 / 100, pSlider->height() / 2));
    struct SCase
    {
        QWidget* pControl;
        QPoint at;
        int nStart;
        int nStepped;
    };
    ulong nTime = vlmtest::nextMouseTime();
    for (const SCase& c : {SCase{pSpinBox, arrow, 55, 60}, SCase{pSlider, grooveAt, 55, 65}}) {
        for (const int nStall : {100, 499, 500, 700, 2000}) {
            SCOPED_TRACE(testing::Message() << c.pControl->metaObject()->className() << ", dialog after " << nStall);
            if (c.pControl == pSpinBox)
                pSpinBox->setValue(c.nStart);
            else
                pSlider->setValue(c.nStart);
            QTest::lastMouseTimestamp = int(nTime) - 1;
            QTest::mousePress(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, c.at);
            vlmtest::stallTimersOf(c.pControl, nStall);
            QDialog dialog(&window);
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.show();
            QTest::lastMouseTimestamp = int(nTime); // released 1 ms after the press
            QTest::mouseRelease(window.windowHandle(), Qt::LeftButton, Qt::NoModifier, c.at);
            dialog.hide();
            QApplication::processEvents();
            nTime += 10000;
            const auto value = [&] { return c.pControl == pSpinBox ? pSpinBox->value() : pSlider->value(); };
            EXPECT_EQ(value(), c.nStepped);
            vlmtest::stallTimersOf(c.pControl, 2000);
            EXPECT_EQ(value(), c.nStepped) << "it stepped on";
        }
    }
}

} // namespace
