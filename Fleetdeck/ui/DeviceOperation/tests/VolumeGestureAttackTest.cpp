// The operation panel's volume gesture under every move an operator (or a
// stalled event loop) can make: the value sent is always the value the
// panel shows at the end of the gesture, once, and it is the value the
// operator's input events prove (the start, the step, the bounds, the
// pointer's place on the groove, the time held by the events' own times).
#include "ui/DeviceOperation/DeviceOperationFrame.h"

#include <SliderParts.h>
#include "tests/SpinBoxParts.h"

#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <TimedMouse.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <sstream>

using Fleetdeck::DeviceOperationFrame;

namespace {

constexpr int kBoxStep = 5;
constexpr int kPage = 10;

// The busy dialog of a send that the next press's focus change started: it
// comes and goes before the press reaches the control, while the button is
// still down.
class CDialogBeforePress : public QObject
{
public:
    explicit CDialogBeforePress(QWidget* pControl) : m_pControl(pControl) { pControl->installEventFilter(this); }
    ~CDialogBeforePress() override { m_pControl->removeEventFilter(this); }
    void arm() { m_bArmed = true; }
    bool eventFilter(QObject*, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::MouseButtonPress || !m_bArmed)
            return false;
        m_bArmed = false;
        QDialog busy(m_pControl->window());
        busy.setModal(true);
        busy.show();
        QApplication::processEvents();
        busy.close();
        QApplication::processEvents();
        return false;
    }

private:
    QWidget* m_pControl;
    bool m_bArmed = false;
};

class VolumeGestureAttack : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pWindow = std::make_unique<QWidget>();
        auto* pLayout = new QVBoxLayout(m_pWindow.get());
        m_pFrame = new DeviceOperationFrame(m_pWindow.get());
        m_pOther = new QLineEdit(m_pWindow.get());
        pLayout->addWidget(m_pFrame);
        pLayout->addWidget(m_pOther);
        m_pFrame->setOperationEnabled(true);
        m_pFrame->setVolumeValue(37);
        m_pWindow->resize(420, 900);
        m_pWindow->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pWindow.get()));
        // The volume controls are the slider and the box that show the volume set.
        for (auto* pSlider : m_pFrame->findChildren<Loomkit::CSlider*>())
            if (pSlider->value() == 37 && pSlider->maximum() == 100)
                m_pSlider = pSlider;
        for (auto* pBox : m_pFrame->findChildren<Loomkit::CSpinBox*>())
            if (pBox->value() == 37 && pBox->maximum() == 100)
                m_pBox = pBox;
        ASSERT_NE(m_pSlider, nullptr);
        ASSERT_NE(m_pBox, nullptr);
        ASSERT_TRUE(m_pSlider->isVisible());
        ASSERT_TRUE(m_pBox->isVisible());
        m_pSent = std::make_unique<QSignalSpy>(m_pFrame, &DeviceOperationFrame::signalDevicePlayVolumeChanged);
        m_nTime = vlmtest::nextMouseTime() + 100000;
    }

    void TearDown() override
    {
        QTest::lastMouseTimestamp = int(m_nTime + 100000);
        QTestPrivate::qtestMouseButtons = Qt::NoButton;
    }

    // A new start: the page shows nStart, nothing sent yet, the clock moves
    // far from any earlier press (no double click).
    void startAt(int nStart)
    {
        m_pFrame->setVolumeValue(nStart);
        QApplication::processEvents();
        m_pSent->clear();
        m_nTime += 10000;
    }

    int shown() const { return m_pSlider->value(); }

    // The value under the pointer at x on the slider's groove, as the
    // slider's style maps a press there (the handle's centre at x).
    int valueUnderX(int nX) const
    {
        const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
        const QRect handle = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderHandle);
        const int nLength = handle.width();
        const int nMin = groove.x();
        const int nMax = groove.right() - nLength + 1;
        const int nPos = nX - (handle.center().x() - handle.left()) - nMin;
        return QStyle::sliderValueFromPosition(m_pSlider->minimum(), m_pSlider->maximum(), nPos, nMax - nMin,
                                               m_pSlider->invertedAppearance());
    }

    int grooveY() const { return vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderHandle).center().y(); }

    QPoint arrow(QStyle::SubControl part) const { return spinBoxArrow(m_pBox, part).center(); }

    void press(QWidget* pWidget, QPoint pos, ulong nAt)
    {
        vlmtest::mouseAt(QEvent::MouseButtonPress, pWidget, pos, nAt);
    }
    void release(QWidget* pWidget, QPoint pos, ulong nAt)
    {
        vlmtest::mouseAt(QEvent::MouseButtonRelease, pWidget, pos, nAt);
    }

    // The repeat timers ran for nMs (a held button, the loop stalled or not).
    void hold(int nMs)
    {
        vlmtest::stallTimersOf(m_pSlider, nMs);
        vlmtest::stallTimersOf(m_pBox, nMs);
        QApplication::processEvents();
    }

    // After a gesture: nothing steps on by itself, and what was sent (once)
    // is what is shown; both controls show one value.
    void expectShownIsSent(const std::string& what, std::optional<int> optExpected)
    {
        hold(3000);
        QApplication::processEvents();
        EXPECT_EQ(m_pSlider->value(), m_pBox->value()) << what;
        EXPECT_LE(m_pSent->count(), 1) << what;
        if (!m_pSent->isEmpty()) {
            EXPECT_EQ(m_pSent->last().at(0).toInt(), shown()) << what << " (sent vs shown)";
        }
        if (optExpected) {
            EXPECT_EQ(shown(), *optExpected) << what << " (shown vs what the events prove)";
            if (!m_pSent->isEmpty()) {
                EXPECT_EQ(m_pSent->last().at(0).toInt(), *optExpected) << what;
            }
        }
    }

    // One notch of the wheel up over the widget's centre.
    static void wheelUp(QWidget* pWidget, Qt::MouseButtons eButtons)
    {
        const QPoint at = pWidget->rect().center();
        QWheelEvent wheel(at, pWidget->mapToGlobal(at), QPoint(), QPoint(0, 120), eButtons, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(pWidget, &wheel);
    }

    int boxDelay() const
    {
        return m_pBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, m_pBox);
    }
    int boxRate() const { return m_pBox->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, m_pBox); }

    static int pointerPaging(int nStart, int nUnder, int nSteps)
    {
        if (nUnder == nStart)
            return nStart;
        const int nSign = nUnder > nStart ? 1 : -1;
        const long long nValue = nStart + nSign * static_cast<long long>(kPage) * nSteps;
        return nSign > 0 ? int(std::min<long long>(nValue, nUnder)) : int(std::max<long long>(nValue, nUnder));
    }

    enum EAnswer
    {
        Same,
        Other,
        None
    };
    // A read answering the start, another value or none before, during or
    // after a held press on the groove and on the up arrow.
    void answerDuringPresses(EAnswer eAnswer);
    // The up or down key held for each count of the keyboard's repeats.
    void holdStepKeys(std::initializer_list<int> repeats);
    // Holds Up or Down on the box for that many auto-repeats, nBetween ms of
    // the event loop after each key event (none when negative), and lets it go.
    void holdStepKey(bool bUp, int nRepeats, int nBetween)
    {
        m_pBox->setFocus();
        QApplication::processEvents();
        const Qt::Key eKey = bUp ? Qt::Key_Up : Qt::Key_Down;
        for (int i = 0; i <= nRepeats; ++i) {
            QKeyEvent down(QEvent::KeyPress, eKey, Qt::NoModifier, QString(), i > 0);
            QApplication::sendEvent(m_pBox, &down);
            if (nBetween >= 0)
                hold(nBetween);
            if (i < nRepeats) {
                QKeyEvent up(QEvent::KeyRelease, eKey, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(m_pBox, &up);
            }
        }
        QKeyEvent up(QEvent::KeyRelease, eKey, Qt::NoModifier);
        QApplication::sendEvent(m_pBox, &up);
    }
    // Digits typed into the box and not committed, then the up arrow (false)
    // or the groove (true) pressed and held.
    void typeThenPress(std::initializer_list<bool> bothControls);

    std::unique_ptr<QWidget> m_pWindow;
    DeviceOperationFrame* m_pFrame = nullptr;
    QLineEdit* m_pOther = nullptr;
    Loomkit::CSlider* m_pSlider = nullptr;
    Loomkit::CSpinBox* m_pBox = nullptr;
    std::unique_ptr<QSignalSpy> m_pSent;
    ulong m_nTime = 0;
};

// Every place of the groove (both ends, every few pixels, the handle's own
// place and one pixel beside it), from several starts, for hold times across
// the repeat delay: the handle pages toward the pointer and stops under it;
// what it showed while held is what the release leaves and what is sent.
TEST_F(VolumeGestureAttack, grooveSweepEndsUnderThePointerAndSendsWhatWasShown)
{
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    ASSERT_GT(groove.width(), 50);
    int nCases = 0;
    for (const int nStart : {0, 13, 55, 100}) {
        startAt(nStart);
        const QRect handle = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderHandle);
        QList<int> xs = {groove.left(), groove.right(), handle.left() - 1, handle.right() + 1, handle.center().x()};
        for (int nX = groove.left(); nX <= groove.right(); nX += 7)
            xs << nX;
        for (const int nX : xs) {
            for (const int nHeld : {0, 1, 499, 500, 549, 550, 700, 2000}) {
                // Stalled: the loop got to neither the repeat timer nor the
                // release before the release's time.
                for (const bool bStalled : {false, true}) {
                    startAt(nStart);
                    const QPoint at(nX, grooveY());
                    const bool bOnHandle = handle.contains(at);
                    const int nUnder = valueUnderX(nX);
                    const int nSteps = vlmtest::stepsHeld(nHeld, Loomkit::CSlider::kPageRepeatDelayMs,
                                                          Loomkit::CSlider::kPageRepeatIntervalMs);
                    const int nExpected = bOnHandle ? nStart : pointerPaging(nStart, nUnder, nSteps);
                    const ulong nPress = m_nTime;
                    press(m_pSlider, at, nPress);
                    if (!bStalled)
                        hold(nHeld);
                    const int nShownHeld = shown();
                    release(m_pSlider, at, nPress + ulong(nHeld));
                    const std::string what = "start " + std::to_string(nStart) + " x " + std::to_string(nX) +
                        " (under " + std::to_string(nUnder) + (bOnHandle ? ", on the handle" : "") + ") held " +
                        std::to_string(nHeld) + " ms" + (bStalled ? ", the loop stalled" : "");
                    if (!bStalled) {
                        EXPECT_EQ(shown(), nShownHeld)
                            << what << ": the release left another value than the hold showed";
                    }
                    expectShownIsSent(what, nExpected);
                    if (nExpected == nStart) {
                        EXPECT_TRUE(m_pSent->isEmpty()) << what << ": nothing moved, yet a value was sent";
                    }
                    ++nCases;
                }
            }
        }
    }
    EXPECT_GT(nCases, 1000);
}

// The arrows at every start near the bounds, for hold times across the
// style's repeat delay and rate.
TEST_F(VolumeGestureAttack, arrowSweepStepsByTheTimeHeldWithinTheBounds)
{
    const int nDelay = boxDelay();
    const int nRate = std::max(1, boxRate());
    for (const int nStart : {0, 3, 50, 97, 100}) {
        for (const auto part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            for (const int nHeld : {0, 1, nDelay - 1, nDelay, nDelay + nRate - 1, nDelay + nRate, 3000}) {
                startAt(nStart);
                const int nSign = part == QStyle::SC_SpinBoxUp ? 1 : -1;
                const int nSteps = vlmtest::stepsHeld(nHeld, nDelay, nRate);
                const int nExpected = std::clamp(nStart + nSign * kBoxStep * nSteps, 0, 100);
                const ulong nPress = m_nTime;
                press(m_pBox, arrow(part), nPress);
                hold(nHeld);
                const int nShownHeld = shown();
                release(m_pBox, arrow(part), nPress + ulong(nHeld));
                const std::string what = "start " + std::to_string(nStart) + (nSign > 0 ? " up" : " down") + " held " +
                    std::to_string(nHeld) + " ms";
                EXPECT_EQ(shown(), nShownHeld) << what << ": the release left another value than the hold showed";
                expectShownIsSent(what, nExpected);
            }
        }
    }
}

// The press's and release's times: equal, reversed, a huge gap, gaps
// across the 32-bit wrap of the event clock: each is a press the events
// prove, never more than the bounds or the pointer allow.
TEST_F(VolumeGestureAttack, oddEventTimesStayWithinWhatThePressProves)
{
    struct STimes
    {
        ulong nPress;
        ulong nRelease;
        const char* pszWhat;
    };
    const ulong nBase = m_nTime + 50000;
    const STimes times[] = {
        {nBase, nBase, "equal"},
        {nBase + 5000, nBase, "release 5 s before the press"},
        {nBase, nBase + 0x7FFFFFF0UL, "held 24 days"},
        {0xFFFFFFF0UL, 0x10UL, "32-bit wrap: held 32 ms"},
        {0xFFFFFF00UL, 0x400UL, "32-bit wrap: held 1280 ms"},
        {0x10UL, 0xFFFFFFF0UL, "release just before the press across the wrap"},
        {0UL, ULONG_MAX, "largest gap"},
    };
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    const int nX = groove.left() + groove.width() * 70 / 100;
    for (const auto& t : times) {
        // The arrow: one step or more, within the bounds.
        startAt(50);
        QWindow* pWindow = m_pWindow->windowHandle();
        auto send = [&](QWidget* pWidget, QEvent::Type eType, QPoint pos, ulong nAt) {
            const QPoint local = pWidget->mapTo(m_pWindow.get(), pos);
            QMouseEvent event(eType, local, m_pWindow->mapToGlobal(local), Qt::LeftButton,
                              eType == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            event.setTimestamp(nAt);
            QCoreApplication::sendEvent(pWindow, &event);
            QApplication::processEvents();
        };
        send(m_pBox, QEvent::MouseButtonPress, arrow(QStyle::SC_SpinBoxUp), t.nPress);
        send(m_pBox, QEvent::MouseButtonRelease, arrow(QStyle::SC_SpinBoxUp), t.nRelease);
        expectShownIsSent(std::string("arrow, ") + t.pszWhat, std::nullopt);
        EXPECT_GE(shown(), 55) << t.pszWhat;
        EXPECT_LE(shown(), 100) << t.pszWhat;
        // The groove: one page or more, never past the pointer.
        startAt(20);
        const int nUnder = valueUnderX(nX);
        send(m_pSlider, QEvent::MouseButtonPress, QPoint(nX, grooveY()), t.nPress);
        send(m_pSlider, QEvent::MouseButtonRelease, QPoint(nX, grooveY()), t.nRelease);
        expectShownIsSent(std::string("groove, ") + t.pszWhat, std::nullopt);
        EXPECT_GE(shown(), 30) << t.pszWhat;
        EXPECT_LE(shown(), nUnder) << t.pszWhat;
    }
}

// A read's answer (the page's setter) before, during (before and after the
// repeat delay) and after a held press: the very start changes nothing,
// another value stops the steps there, none leaves nothing to send.
void VolumeGestureAttack::answerDuringPresses(EAnswer eAnswer)
{
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    const int nX = groove.left() + groove.width() * 90 / 100;
    for (const bool bSlider : {true, false}) {
        {
            for (const int nAnswerAt : {-1, 0, 100, 600, 1000}) { // -1: after the release
                const int nHeld = 800;
                const int nStart = 20;
                startAt(nStart);
                QWidget* pControl = bSlider ? static_cast<QWidget*>(m_pSlider) : m_pBox;
                const QPoint at = bSlider ? QPoint(nX, grooveY()) : arrow(QStyle::SC_SpinBoxUp);
                const int nWithout = bSlider
                    ? pointerPaging(nStart, valueUnderX(nX),
                                    vlmtest::stepsHeld(nHeld, Loomkit::CSlider::kPageRepeatDelayMs,
                                                       Loomkit::CSlider::kPageRepeatIntervalMs))
                    : std::min(100, nStart + kBoxStep * vlmtest::stepsHeld(nHeld, boxDelay(), boxRate()));
                auto answer = [&] {
                    if (eAnswer == Same)
                        m_pFrame->setVolumeValue(nStart);
                    else if (eAnswer == Other)
                        m_pFrame->setVolumeValue(77);
                    else
                        m_pFrame->showSettingsUnknown();
                    QApplication::processEvents();
                };
                const ulong nPress = m_nTime;
                press(pControl, at, nPress);
                if (nAnswerAt >= 0) {
                    hold(nAnswerAt);
                    answer();
                    hold(nHeld - nAnswerAt);
                } else {
                    hold(nHeld);
                }
                release(pControl, at, nPress + nHeld);
                const std::string what = std::string(bSlider ? "groove" : "arrow") + ", answer " +
                    (eAnswer == Same        ? "the start"
                         : eAnswer == Other ? "77"
                                            : "none") +
                    (nAnswerAt < 0 ? " after the release" : " at " + std::to_string(nAnswerAt) + " ms");
                if (nAnswerAt < 0) {
                    expectShownIsSent(what, nWithout);
                    continue;
                }
                if (eAnswer == Same) {
                    expectShownIsSent(what, nWithout);
                } else if (eAnswer == Other) {
                    // Only a change from 77 is sent; 77 itself is shown.
                    hold(3000);
                    EXPECT_EQ(m_pSlider->value(), m_pBox->value()) << what;
                    if (m_pSent->isEmpty()) {
                        EXPECT_EQ(shown(), 77) << what;
                    } else {
                        EXPECT_EQ(m_pSent->last().at(0).toInt(), shown()) << what;
                    }
                    EXPECT_LE(m_pSent->count(), 1) << what;
                } else {
                    hold(3000);
                    // Nothing shown: nothing sent, or what was sent is shown.
                    if (!m_pSent->isEmpty()) {
                        EXPECT_FALSE(m_pSlider->isValueUnknown())
                            << what << ": sent " << m_pSent->last().at(0).toInt() << " while no value is shown";
                        EXPECT_EQ(m_pSent->last().at(0).toInt(), shown()) << what;
                    }
                }
            }
        }
    }
}

TEST_F(VolumeGestureAttack, readAnswersDuringAPressNeverMakeTheSentDifferFromTheShown)
{
    answerDuringPresses(Same);
    answerDuringPresses(Other);
}

// A read showing no value during a held press: the gesture stops there,
// with nothing shown, and nothing is sent.
TEST_F(VolumeGestureAttack, aReadShowingNoValueDuringAPressSendsNothingUnshown)
{
    answerDuringPresses(None);
}

// What takes the button from the control during a hold (a modal dialog, the
// control disabled or hidden, the focus gone), before and after the repeat
// delay: the press's one step is kept, shown and sent, nothing steps on.
TEST_F(VolumeGestureAttack, aControlThatLosesTheButtonKeepsTheOneStepItsPressProves)
{
    enum ELoss
    {
        Dialog,
        Disabled,
        Hidden,
        Focus
    };
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    const int nX = groove.left() + groove.width() * 90 / 100;
    for (const bool bSlider : {true, false}) {
        for (const ELoss eLoss : {Dialog, Disabled, Hidden, Focus}) {
            for (const int nLossAt : {0, 100, 499, 501, 1000}) {
                // Regained: the dialog gone, the control enabled, shown or
                // focused again while the button is still down, so that the
                // release reaches the control.
                for (const bool bRegained : {false, true}) {
                    const int nStart = 40;
                    startAt(nStart);
                    m_pWindow->activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
                    m_pBox->setFocus();
                    QApplication::processEvents();
                    ASSERT_TRUE(m_pBox->hasFocus());
                    QWidget* pControl = bSlider ? static_cast<QWidget*>(m_pSlider) : m_pBox;
                    const QPoint at = bSlider ? QPoint(nX, grooveY()) : arrow(QStyle::SC_SpinBoxUp);
                    const int nOne = bSlider ? pointerPaging(nStart, valueUnderX(nX), 1) : nStart + kBoxStep;
                    const ulong nPress = m_nTime;
                    press(pControl, at, nPress);
                    hold(nLossAt);
                    QDialog dialog(m_pWindow.get());
                    if (eLoss == Dialog) {
                        dialog.setModal(true);
                        dialog.open();
                    } else if (eLoss == Disabled) {
                        m_pFrame->setOperationEnabled(false);
                    } else if (eLoss == Hidden) {
                        pControl->hide();
                    } else {
                        m_pOther->setFocus();
                        QApplication::processEvents();
                        EXPECT_FALSE(m_pBox->hasFocus());
                    }
                    QApplication::processEvents();
                    hold(500);
                    auto regain = [&] {
                        if (eLoss == Dialog)
                            dialog.close();
                        else if (eLoss == Disabled)
                            m_pFrame->setOperationEnabled(true);
                        else if (eLoss == Hidden)
                            pControl->show();
                        else
                            m_pBox->setFocus();
                        QApplication::processEvents();
                    };
                    if (bRegained) {
                        regain();
                        hold(500);
                    }
                    release(pControl, at, nPress + ulong(nLossAt) + 1100);
                    if (!bRegained)
                        regain();
                    const char* apszLoss[] = {"a modal dialog", "disabled", "hidden", "focus gone"};
                    const std::string what = std::string(bSlider ? "groove" : "arrow") + ", " + apszLoss[eLoss] +
                        " at " + std::to_string(nLossAt) + " ms" + (bRegained ? ", regained before the release" : "");
                    if (bSlider && eLoss == Focus) {
                        // The slider takes no focus: a focus move elsewhere is no loss.
                        expectShownIsSent(what, std::nullopt);
                        continue;
                    }
                    expectShownIsSent(what, nOne);
                    EXPECT_EQ(m_pSent->count(), 1) << what << ": the one step was not sent";
                }
            }
        }
    }
}

// Moves of other inputs mixed into a press: a double click, a second press
// without a release, a release without a press, another button, the wheel
// and step keys during a hold.
TEST_F(VolumeGestureAttack, mixedInputsNeverSendOtherThanShown)
{
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    const QPoint at80(groove.left() + groove.width() * 80 / 100, grooveY());
    const QPoint at30(groove.left() + groove.width() * 30 / 100, grooveY());
    const QPoint up = arrow(QStyle::SC_SpinBoxUp);
    const QPoint down = arrow(QStyle::SC_SpinBoxDown);

    // A double click on the up arrow and on the groove (toward 80 %): two
    // clicks, two steps, each sent at its release.
    struct SDoubleClick
    {
        QWidget* pControl;
        QPoint at;
        int nStart;
        int nFirst;
        int nSecond;
    };
    for (const SDoubleClick& dc : {SDoubleClick{m_pBox, up, 50, 55, 60}, SDoubleClick{m_pSlider, at80, 20, 30, 40}}) {
        startAt(dc.nStart);
        const ulong t = m_nTime;
        press(dc.pControl, dc.at, t);
        release(dc.pControl, dc.at, t + 30);
        press(dc.pControl, dc.at, t + 120);
        release(dc.pControl, dc.at, t + 150);
        hold(3000);
        ASSERT_EQ(m_pSent->count(), 2) << "double click from " << dc.nStart;
        EXPECT_EQ(m_pSent->at(0).at(0).toInt(), dc.nFirst);
        EXPECT_EQ(m_pSent->at(1).at(0).toInt(), dc.nSecond);
        EXPECT_EQ(shown(), dc.nSecond);
    }
    // The pointer moved along the groove while the press pages, and the
    // handle taken and dragged: what the release leaves is sent.
    for (const bool bOnHandle : {false, true}) {
        for (const QPoint to : {at30, at80, QPoint(groove.left(), grooveY()), QPoint(groove.right(), grooveY())}) {
            startAt(50);
            const QPoint from = bOnHandle ? vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderHandle).center() : at80;
            const ulong t = m_nTime;
            press(m_pSlider, from, t);
            hold(100);
            QTest::mouseMove(m_pWindow->windowHandle(), m_pSlider->mapTo(m_pWindow.get(), to));
            hold(1900);
            const int nShownHeld = shown();
            release(m_pSlider, to, t + 2000);
            const std::string what = std::string(bOnHandle ? "the handle dragged" : "the pointer moved while paging") +
                " to x " + std::to_string(to.x());
            EXPECT_EQ(shown(), nShownHeld) << what << ": the release left another value than the hold showed";
            expectShownIsSent(what, std::nullopt);
            if (bOnHandle) {
                EXPECT_NEAR(shown(), valueUnderX(to.x()), 1) << what;
            }
        }
    }
    // A press on a window blocked by a modal dialog, the dialog gone before
    // the release: the press never reached the arrow or the groove.
    for (QWidget* pControl : {static_cast<QWidget*>(m_pSlider), static_cast<QWidget*>(m_pBox)}) {
        startAt(50);
        const QPoint at = pControl == m_pSlider ? at80 : up;
        const ulong t = m_nTime;
        {
            QDialog dialog(m_pWindow.get());
            dialog.setModal(true);
            dialog.open();
            QApplication::processEvents();
            press(pControl, at, t);
            hold(600);
            dialog.close();
            QApplication::processEvents();
        }
        hold(600);
        release(pControl, at, t + 1200);
        expectShownIsSent("a press while a modal dialog is up, released after it", 50);
        EXPECT_TRUE(m_pSent->isEmpty());
    }
    // Released away from the control: counted as held.
    startAt(20);
    {
        const ulong t = m_nTime;
        press(m_pSlider, at80, t);
        hold(700);
        const int nShownHeld = shown();
        release(m_pSlider, m_pSlider->mapFrom(m_pWindow.get(), m_pOther->geometry().center()), t + 700);
        EXPECT_EQ(shown(), nShownHeld) << "groove released over another widget";
        expectShownIsSent("groove released over another widget", std::nullopt);
    }
    // The wheel over no value sends nothing.
    for (QWidget* pWheeled : {static_cast<QWidget*>(m_pSlider), static_cast<QWidget*>(m_pBox)}) {
        startAt(50);
        m_pFrame->showSettingsUnknown();
        QApplication::processEvents();
        wheelUp(pWheeled, Qt::NoButton);
        hold(1000);
        EXPECT_TRUE(m_pSent->isEmpty()) << "the wheel over no value";
    }
    // A release with no press.
    for (QWidget* pControl : {static_cast<QWidget*>(m_pSlider), static_cast<QWidget*>(m_pBox)}) {
        startAt(50);
        release(pControl, pControl == m_pSlider ? at80 : up, m_nTime);
        expectShownIsSent("a release with no press", 50);
        EXPECT_TRUE(m_pSent->isEmpty());
    }
    // Two presses without a release between them, at two places: the
    // groove at 80 % then 30 %, the up arrow then the down one.
    for (QWidget* pControl : {static_cast<QWidget*>(m_pSlider), static_cast<QWidget*>(m_pBox)}) {
        const QPoint first = pControl == m_pSlider ? at80 : up;
        const QPoint second = pControl == m_pSlider ? at30 : down;
        startAt(50);
        const ulong t = m_nTime;
        press(pControl, first, t);
        hold(100);
        press(pControl, second, t + 100);
        hold(100);
        release(pControl, second, t + 200);
        expectShownIsSent("two presses without a release between them", std::nullopt);
    }
    // Another button while the left one holds the groove, and alone.
    for (const Qt::MouseButton eOther : {Qt::RightButton, Qt::MiddleButton}) {
        startAt(20);
        const ulong t = m_nTime;
        press(m_pSlider, at80, t);
        hold(100);
        QTest::mousePress(m_pSlider, eOther, Qt::NoModifier, at30);
        QTest::mouseRelease(m_pSlider, eOther, Qt::NoModifier, at30);
        hold(100);
        release(m_pSlider, at80, t + 200);
        expectShownIsSent("left held on the groove, another button pressed and released", std::nullopt);
        EXPECT_LE(shown(), valueUnderX(at80.x()));
        startAt(50);
        QTest::mousePress(m_pSlider, eOther, Qt::NoModifier, at80);
        hold(700);
        QTest::mouseRelease(m_pSlider, eOther, Qt::NoModifier, at80);
        expectShownIsSent("another button alone on the groove", std::nullopt);
        startAt(50);
        QTest::mousePress(m_pBox, eOther, Qt::NoModifier, up);
        hold(700);
        QTest::mouseRelease(m_pBox, eOther, Qt::NoModifier, up);
        expectShownIsSent("another button alone on the arrow", std::nullopt);
    }
    // The wheel and step keys while a press is held, on the slider and on
    // the box: whatever moved is sent, the last value sent is the one shown.
    struct SInput
    {
        const char* pszName;
        std::function<void(QWidget*)> fnInput;
    };
    auto key = [](Qt::Key eKey) {
        return [eKey](QWidget* pWidget) {
            QKeyEvent keyDown(QEvent::KeyPress, eKey, Qt::NoModifier);
            QApplication::sendEvent(pWidget, &keyDown);
            QKeyEvent keyUp(QEvent::KeyRelease, eKey, Qt::NoModifier);
            QApplication::sendEvent(pWidget, &keyUp);
        };
    };
    const SInput inputs[] = {
        {"the wheel", [](QWidget* pWidget) { wheelUp(pWidget, Qt::LeftButton); }},
        {"PageUp", key(Qt::Key_PageUp)},
        {"PageDown", key(Qt::Key_PageDown)},
        {"Home", key(Qt::Key_Home)},
        {"End", key(Qt::Key_End)},
        {"Up", key(Qt::Key_Up)},
        {"Down", key(Qt::Key_Down)},
    };
    for (const SInput& input : inputs) {
        for (const bool bHoldSlider : {true, false}) {
            for (QWidget* pKeyed : {static_cast<QWidget*>(m_pSlider), static_cast<QWidget*>(m_pBox)}) {
                startAt(20);
                QWidget* pHeld = bHoldSlider ? static_cast<QWidget*>(m_pSlider) : m_pBox;
                const QPoint at = bHoldSlider ? at80 : up;
                const ulong t = m_nTime;
                press(pHeld, at, t);
                hold(100);
                input.fnInput(pKeyed);
                QApplication::processEvents();
                hold(100);
                release(pHeld, at, t + 200);
                hold(3000);
                const std::string what = std::string(input.pszName) + " on the " +
                    (pKeyed == m_pSlider ? "slider" : "box") + " while the " + (bHoldSlider ? "groove" : "arrow") +
                    " is held";
                EXPECT_EQ(m_pSlider->value(), m_pBox->value()) << what;
                if (!m_pSent->isEmpty()) {
                    EXPECT_EQ(m_pSent->last().at(0).toInt(), shown()) << what << " (last sent vs shown)";
                } else {
                    EXPECT_EQ(shown(), 20) << what << ": moved, nothing sent";
                }
            }
        }
    }
}

// A held step key on the box steps once per key event, also auto-repeated,
// and is sent once at its release; a mouse press during it changes nothing
// of what is sent being what is shown.
void VolumeGestureAttack::holdStepKeys(std::initializer_list<int> repeats)
{
    for (const int nRepeats : repeats) {
        for (const bool bUp : {true, false}) {
            // The event loop runs between the keyboard's repeats (33 or 200 ms
            // apart), or not.
            for (const int nBetween : {0, 33, 200}) {
                for (const int nStart : {0, 50, 100}) {
                    startAt(nStart);
                    holdStepKey(bUp, nRepeats, nBetween);
                    const std::string what = std::string(bUp ? "Up" : "Down") + " held for " +
                        std::to_string(nRepeats) + " repeats " + std::to_string(nBetween) + " ms apart from " +
                        std::to_string(nStart);
                    expectShownIsSent(what, std::clamp(nStart + (bUp ? 1 : -1) * kBoxStep * (nRepeats + 1), 0, 100));
                }
            }
        }
    }
}

// One step per key event, the first repeat included (Up held for one
// repeat from 50: 60), whether the loop runs between the repeats or not.
TEST_F(VolumeGestureAttack, aHeldStepKeyStepsOncePerKeyEvent)
{
    holdStepKeys({1, 5, 30});
}

TEST_F(VolumeGestureAttack, heldStepKeysSendWhatTheyShowed)
{
    holdStepKeys({0});
    // A key held, an arrow clicked with the mouse, the key let go.
    for (const bool bFocusLost : {false, true}) {
        startAt(50);
        m_pBox->setFocus();
        QApplication::processEvents();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(m_pBox, &down);
        const ulong t = m_nTime;
        press(m_pBox, arrow(QStyle::SC_SpinBoxDown), t);
        release(m_pBox, arrow(QStyle::SC_SpinBoxDown), t + 20);
        if (bFocusLost) {
            m_pOther->setFocus();
            QApplication::processEvents();
        }
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
        QApplication::sendEvent(bFocusLost ? static_cast<QWidget*>(m_pOther) : m_pBox, &up);
        QApplication::processEvents();
        hold(3000);
        const std::string what = std::string("Up held, the down arrow clicked, ") +
            (bFocusLost ? "the focus gone before the key's release" : "Up let go");
        EXPECT_EQ(m_pSlider->value(), m_pBox->value()) << what;
        EXPECT_EQ(shown(), 50) << what;
        if (!m_pSent->isEmpty()) {
            EXPECT_EQ(m_pSent->last().at(0).toInt(), shown()) << what << " (last sent vs shown)";
        }
    }
    // A key pressed and the box losing the focus before its release: what
    // it showed is sent.
    startAt(50);
    m_pBox->setFocus();
    QApplication::processEvents();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(m_pBox, &down);
    QApplication::processEvents();
    m_pOther->setFocus();
    QApplication::processEvents();
    expectShownIsSent("Up pressed, the focus gone before its release", std::nullopt);
    if (shown() != 50) {
        EXPECT_EQ(m_pSent->count(), 1) << "Up pressed, the focus gone: " << shown() << " shown, nothing sent";
    }
}

// The up arrow held from 50 and the pointer moved onto the down arrow, the
// text or out of the box before and after the repeat delay: the steps stop
// where the pointer left the arrow, and that is what the release sends.
TEST_F(VolumeGestureAttack, thePointerLeavingAHeldArrowSendsWhatTheHoldShowed)
{
    const QPoint up = arrow(QStyle::SC_SpinBoxUp);
    const QPoint down = arrow(QStyle::SC_SpinBoxDown);
    // The pointer moved off the arrow, or onto the other arrow, while the
    // button holds an arrow: what the box showed while held is what the
    // release leaves and sends.
    for (const QPoint to : {down, QPoint(m_pBox->width() / 4, m_pBox->height() / 2), QPoint(-20, -20)}) {
        for (const int nMoveAt : {100, 600}) {
            startAt(50);
            const ulong t = m_nTime;
            press(m_pBox, up, t);
            hold(nMoveAt);
            QTest::mouseMove(m_pWindow->windowHandle(), m_pBox->mapTo(m_pWindow.get(), to));
            hold(1500 - nMoveAt);
            const int nShownHeld = shown();
            release(m_pBox, to, t + 1500);
            const std::string what = "up arrow held, the pointer moved at " + std::to_string(nMoveAt) + " ms to (" +
                std::to_string(to.x()) + "," + std::to_string(to.y()) + ")" + (to == down ? " (the down arrow)" : "");
            EXPECT_EQ(shown(), nShownHeld) << what << ": the release left another value than the hold showed";
            expectShownIsSent(what, std::nullopt);
        }
    }
}

void VolumeGestureAttack::typeThenPress(std::initializer_list<bool> bothControls)
{
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    const QPoint at80(groove.left() + groove.width() * 80 / 100, grooveY());
    const QPoint up = arrow(QStyle::SC_SpinBoxUp);
    // Digits typed, not committed, then an arrow or the groove pressed and
    // held: what the release leaves is what is sent.
    for (const bool bSlider : bothControls) {
        for (const int nHeld : {0, 700}) {
            startAt(50);
            m_pWindow->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(m_pWindow.get()));
            m_pBox->setFocus();
            m_pBox->selectAll();
            QTest::keyClicks(m_pBox, "7");
            QApplication::processEvents();
            QWidget* pControl = bSlider ? static_cast<QWidget*>(m_pSlider) : m_pBox;
            const QPoint at = bSlider ? at80 : up;
            const ulong t = m_nTime;
            press(pControl, at, t);
            hold(nHeld);
            const int nShownHeld = shown();
            release(pControl, at, t + ulong(nHeld));
            const std::string what = std::string("7 typed over 50, then the ") + (bSlider ? "groove" : "up arrow") +
                " held " + std::to_string(nHeld) + " ms";
            std::string sent;
            for (const auto& args : *m_pSent)
                sent += " " + std::to_string(args.at(0).toInt());
            EXPECT_EQ(shown(), nShownHeld)
                << what << ": the release left another value than the hold showed; sent:" << sent;
            EXPECT_EQ(m_pBox->text(), QString::number(m_pBox->value())) << what;
            expectShownIsSent(what, std::nullopt);
            if (!m_pSent->isEmpty()) {
                EXPECT_EQ(m_pBox->text().toInt(), m_pSent->last().at(0).toInt()) << what;
            }
        }
    }
}

TEST_F(VolumeGestureAttack, digitsTypedThenTheGrooveHeldSendWhatWasShown)
{
    typeThenPress({true});
}

// 7 typed over 50 (not committed), the up arrow clicked or held: the steps
// go up from 7 (a click: 12), as the box showed them, and that is sent.
TEST_F(VolumeGestureAttack, digitsTypedThenAnArrowHeldSendWhatWasShown)
{
    typeThenPress({false});
}

// Starts at and beyond the bounds: the arrows and the groove never send a
// value past them, and nothing that was not shown.
TEST_F(VolumeGestureAttack, startsAtAndBeyondTheBounds)
{
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    for (const int nStart : {-50, -1, 0, 100, 101, 1000}) {
        for (const auto part : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
            startAt(nStart);
            const int nShownStart = shown();
            const ulong t = m_nTime;
            press(m_pBox, arrow(part), t);
            release(m_pBox, arrow(part), t + 10);
            const int nSign = part == QStyle::SC_SpinBoxUp ? 1 : -1;
            const std::string what = "start " + std::to_string(nStart) + (nSign > 0 ? " up" : " down");
            expectShownIsSent(what, std::nullopt);
            EXPECT_GE(shown(), 0) << what;
            EXPECT_LE(shown(), 100) << what;
            if (shown() == nShownStart) {
                EXPECT_TRUE(m_pSent->isEmpty()) << what << ": nothing changed, yet sent";
            }
        }
        for (const int nPercent : {0, 50, 100}) {
            startAt(nStart);
            const QPoint at(std::min(groove.right(), groove.left() + groove.width() * nPercent / 100), grooveY());
            const ulong t = m_nTime;
            press(m_pSlider, at, t);
            hold(2000);
            release(m_pSlider, at, t + 2000);
            expectShownIsSent("groove at " + std::to_string(nPercent) + " % from " + std::to_string(nStart),
                              std::nullopt);
        }
    }
}

// Over no value: an arrow steps nothing, sends nothing, also when a value
// arrives before its release; the groove chooses the value under the
// pointer and sends it at the release, however long held.
TEST_F(VolumeGestureAttack, pressesOverNoValue)
{
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    for (const bool bValueArrives : {false, true}) {
        for (const int nHeld : {0, 600, 2000}) {
            startAt(50);
            m_pFrame->showSettingsUnknown();
            QApplication::processEvents();
            const ulong t = m_nTime;
            press(m_pBox, arrow(QStyle::SC_SpinBoxUp), t);
            hold(nHeld / 2);
            if (bValueArrives)
                m_pFrame->setVolumeValue(64);
            hold(nHeld / 2);
            release(m_pBox, arrow(QStyle::SC_SpinBoxUp), t + ulong(nHeld));
            hold(3000);
            EXPECT_TRUE(m_pSent->isEmpty()) << "arrow over no value, held " << nHeld;
            if (bValueArrives) {
                EXPECT_EQ(shown(), 64);
            }
        }
        for (const int nPercent : {0, 1, 40, 99, 100}) {
            for (const int nHeld : {0, 600, 2000}) {
                startAt(50);
                m_pFrame->showSettingsUnknown();
                QApplication::processEvents();
                const int nX = std::min(groove.right(), groove.left() + groove.width() * nPercent / 100);
                const QPoint at(nX, grooveY());
                const ulong t = m_nTime;
                press(m_pSlider, at, t);
                hold(nHeld / 2);
                if (bValueArrives)
                    m_pFrame->setVolumeValue(64);
                hold(nHeld / 2);
                release(m_pSlider, at, t + ulong(nHeld));
                const std::string what = "groove at " + std::to_string(nPercent) + " % over no value, held " +
                    std::to_string(nHeld) + (bValueArrives ? ", 64 read meanwhile" : "");
                hold(3000);
                EXPECT_EQ(m_pSlider->value(), m_pBox->value()) << what;
                EXPECT_LE(m_pSent->count(), 1) << what;
                if (!m_pSent->isEmpty()) {
                    EXPECT_FALSE(m_pSlider->isValueUnknown()) << what;
                    EXPECT_EQ(m_pSent->last().at(0).toInt(), shown()) << what;
                }
                if (!bValueArrives) {
                    ASSERT_EQ(m_pSent->count(), 1) << what;
                    EXPECT_NEAR(m_pSent->last().at(0).toInt(), valueUnderX(nX), 1) << what;
                }
            }
        }
    }
}

// A press on the slider over no value handed over after a busy dialog came
// and went while the button was down: the handle follows the pointer until
// the release, and the value it ends at is sent there, once; the next arrow
// click sends its own step alone.
TEST_F(VolumeGestureAttack, aPressOverNoValueAfterADialogCameAndWentIsSentAtItsRelease)
{
    CDialogBeforePress dialog(m_pSlider);
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    const auto at = [&](int nPercent) { return QPoint(groove.left() + groove.width() * nPercent / 100, grooveY()); };
    for (const int nReleaseAt : {30, 70}) {
        startAt(50);
        m_pFrame->showSettingsUnknown();
        QApplication::processEvents();
        dialog.arm();
        const ulong t = m_nTime;
        press(m_pSlider, at(30), t);
        QTest::mouseMove(m_pWindow->windowHandle(), m_pSlider->mapTo(m_pWindow.get(), at(nReleaseAt)));
        hold(600);
        release(m_pSlider, at(nReleaseAt), t + 600);
        const std::string what = "pressed over no value at 30 %, released at " + std::to_string(nReleaseAt) + " %";
        expectShownIsSent(what, std::nullopt);
        ASSERT_EQ(m_pSent->count(), 1) << what << ": " << shown() << " shown, not sent";
        EXPECT_NEAR(shown(), valueUnderX(at(nReleaseAt).x()), 1) << what;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << what;
        const int nSent = shown();
        m_pSent->clear();
        m_nTime += 10000;
        press(m_pBox, arrow(QStyle::SC_SpinBoxUp), m_nTime);
        release(m_pBox, arrow(QStyle::SC_SpinBoxUp), m_nTime + 30);
        expectShownIsSent(what + ", then the up arrow", std::min(100, nSent + kBoxStep));
        EXPECT_EQ(m_pSent->count(), 1) << what << ", then the up arrow";
    }
}

// A seeded sequence of the operator's moves on the volume: presses on the
// slider (the groove, the handle) and on the box's arrows, some handed over
// after a busy dialog came and went while the button was down, the pointer
// moved while held, releases without a press, the box's step keys held
// for some repeats, and reads showing a value or none between gestures.
// After every move the value shown, when it is another than before the
// move, was sent exactly once, and nothing else was sent. The seed is
// fixed; VLM_TEST_SEED gives another.
TEST_F(VolumeGestureAttack, aSeededSequenceSendsEveryValueAGestureShowsOnce)
{
    const char* szSeed = std::getenv("VLM_TEST_SEED");
    const unsigned nSeed = szSeed ? unsigned(std::strtoul(szSeed, nullptr, 10)) : 20261217u;
    SCOPED_TRACE("seed " + std::to_string(nSeed) + " (VLM_TEST_SEED repeats it)");
    std::mt19937 random(nSeed);
    const auto pick = [&random](int nBound) { return int(random() % unsigned(nBound)); };
    CDialogBeforePress sliderDialog(m_pSlider);
    CDialogBeforePress boxDialog(m_pBox);
    const QRect groove = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderGroove);
    const auto anywhere = [&] { return QPoint(groove.left() + pick(groove.width()), grooveY()); };
    const auto shownOrNone = [this] { return m_pSlider->isValueUnknown() ? -1 : shown(); };
    startAt(50);
    std::string history;
    for (int nMove = 0; nMove < 150; ++nMove) {
        const int nBefore = shownOrNone();
        m_pSent->clear();
        m_nTime += 10000;
        std::ostringstream what;
        const int nKind = pick(8);
        if (nKind == 0) {
            const bool bNone = pick(3) == 0;
            const int nValue = pick(101);
            what << "a read showing " << (bNone ? std::string("none") : std::to_string(nValue));
            if (bNone)
                m_pFrame->showSettingsUnknown();
            else
                m_pFrame->setVolumeValue(nValue);
            QApplication::processEvents();
        } else if (nKind <= 4) {
            const bool bSlider = nKind <= 2;
            QWidget* pControl = bSlider ? static_cast<QWidget*>(m_pSlider) : static_cast<QWidget*>(m_pBox);
            QPoint at = bSlider ? anywhere() : arrow(pick(2) ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown);
            if (bSlider && pick(4) == 0)
                at = vlmtest::sliderPart(m_pSlider, QStyle::SC_SliderHandle).center();
            const bool bDialog = pick(3) == 0;
            const int nHeld = pick(2) ? 20 + pick(60) : pick(1500);
            what << (bSlider ? "slider" : "arrow") << " pressed at " << at.x() << (bDialog ? " after a dialog" : "")
                 << ", held " << nHeld << " ms";
            if (bDialog)
                (bSlider ? sliderDialog : boxDialog).arm();
            press(pControl, at, m_nTime);
            hold(nHeld / 2);
            if (pick(2)) {
                at = bSlider ? anywhere() : arrow(pick(2) ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown);
                what << ", moved to " << at.x();
                QTest::mouseMove(m_pWindow->windowHandle(), pControl->mapTo(m_pWindow.get(), at));
            }
            hold(nHeld - nHeld / 2);
            release(pControl, at, m_nTime + ulong(nHeld));
        } else if (nKind == 5) {
            const bool bUp = pick(2);
            const int nRepeats = pick(4);
            what << (bUp ? "Up" : "Down") << " held for " << nRepeats << " repeats";
            holdStepKey(bUp, nRepeats, -1);
        } else {
            const bool bSlider = nKind == 6;
            what << "a release without a press on the " << (bSlider ? "slider" : "arrow");
            release(bSlider ? static_cast<QWidget*>(m_pSlider) : static_cast<QWidget*>(m_pBox),
                    bSlider ? anywhere() : arrow(QStyle::SC_SpinBoxUp), m_nTime);
        }
        hold(3000);
        history += "\n" + std::to_string(nMove) + ": " + what.str();
        const int nAfter = shownOrNone();
        std::string sent;
        for (const auto& args : *m_pSent)
            sent += " " + std::to_string(args.at(0).toInt());
        const bool bNewValue = nAfter >= 0 && nAfter != nBefore && nKind != 0;
        ASSERT_EQ(m_pSent->count(), bNewValue ? 1 : 0)
            << history << "\nshown " << nBefore << " then " << nAfter << ", sent:" << sent;
        if (bNewValue) {
            ASSERT_EQ(m_pSent->first().at(0).toInt(), nAfter) << history;
        }
        if (nAfter >= 0) {
            ASSERT_EQ(m_pBox->value(), nAfter) << history;
        }
        ASSERT_EQ(QWidget::mouseGrabber(), nullptr) << history;
    }
}

} // namespace
