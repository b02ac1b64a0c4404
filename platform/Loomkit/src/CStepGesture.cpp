/*
 * Works out where a held press on a stepping control ends, from event timestamps instead of the
 * number of timer ticks that arrived. takePress classifies a press, begin records it, and finish
 * or finishWithoutRelease ends it and returns the final value; stopAt can limit it in between.
 * noteWindowBlocked remembers for takePress that a window was blocked while the left button was
 * down.
 */
#include <Loomkit/CStepGesture.h>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QtGlobal>

namespace Loomkit {

CStepGesture::CStepGesture(int nRepeatDelayMs, int nRepeatIntervalMs)
{
    setRepeatTimes(nRepeatDelayMs, nRepeatIntervalMs);
}

void CStepGesture::setRepeatTimes(int nRepeatDelayMs, int nRepeatIntervalMs)
{
    // At least 1 ms each, since stepsForHold divides by the interval.
    m_nRepeatDelayMs = qMax(1, nRepeatDelayMs);
    m_nRepeatIntervalMs = qMax(1, nRepeatIntervalMs);
}

int CStepGesture::stepsForHold(qint64 nHeldMs) const
{
    if (nHeldMs < m_nRepeatDelayMs)
        return 1;
    // With a delay of 500 and an interval of 100, a hold of 499 ms gives 1 step, 500 gives 2 and
    // 750 gives 4. The cap of 1048576 keeps the count within int.
    return int(qMin<qint64>(2 + (nHeldMs - m_nRepeatDelayMs) / m_nRepeatIntervalMs, 1 << 20));
}

int CStepGesture::valueAfter(const SPress& press, qint64 nSteps)
{
    // The farthest the steps go: the control's bound, or where its paging
    // stops if that comes first.
    int nEnd = press.nStep >= 0 ? press.nMaximum : press.nMinimum;
    if (press.optStopAt)
        nEnd = press.nStep >= 0 ? qMin(nEnd, *press.optStopAt) : qMax(nEnd, *press.optStopAt);
    // The sum is 64-bit, so many large steps do not overflow int. From 10 in steps of 5 with a
    // stop at 22, two steps give 20, and three give 25, cut to 22 below.
    const qint64 nValue = press.nStart + qMax<qint64>(0, nSteps) * press.nStep;
    // An end that lies behind the start holds the value at the start instead of pulling it
    // backwards.
    const qint64 nStepped = press.nStep >= 0 ? qMin<qint64>(nValue, qMax(nEnd, press.nStart))
                                             : qMax<qint64>(nValue, qMin(nEnd, press.nStart));
    return int(qBound<qint64>(press.nMinimum, nStepped, press.nMaximum));
}

int CStepGesture::valueOf(const SPress& press, std::optional<qint64> optHeldMs) const
{
    // Without its release nothing proves the button was held past the press.
    return valueAfter(press, optHeldMs ? stepsForHold(*optHeldMs) : 1);
}

qint64 CStepGesture::heldMs(ulong nPressTime, ulong nReleaseTime)
{
    // The difference of the low 32 bits is right across their wrap.
    const auto nDifference = qint32(quint32(nReleaseTime) - quint32(nPressTime));
    // A release stamped earlier than its press counts as a hold of 0 ms.
    return qMax<qint64>(0, nDifference);
}

void CStepGesture::noteWindowBlocked(bool bBlocked)
{
    const bool bDown = QGuiApplication::mouseButtons() & Qt::LeftButton;
    // Once set, the flag survives an unblock with the button still down; an unblock with it up, or
    // the next press, clears it.
    if (bBlocked)
        m_bBlockedWhileDown = m_bBlockedWhileDown || bDown;
    else if (!bDown)
        m_bBlockedWhileDown = false;
}

// Uses up the blocked flag, so it affects one press only. If the button is already up when its
// press is handled, the click is over and counts as WholeClick, whatever the flag said.
CStepGesture::EPress CStepGesture::takePress(const QMouseEvent* pPress)
{
    const bool bBlocked = m_bBlockedWhileDown;
    m_bBlockedWhileDown = false;
    if (!(QGuiApplication::mouseButtons() & pPress->button()))
        return EPress::WholeClick;
    return bBlocked ? EPress::HeldReleaseLost : EPress::Held;
}

void CStepGesture::begin(const QMouseEvent* pPress, const SPress& press)
{
    m_bActive = true;
    m_nPressTime = pPress->timestamp();
    m_press = press;
}

void CStepGesture::stopAt(int nValue)
{
    if (!m_press.optStopAt)
        m_press.optStopAt = nValue;
    else
        m_press.optStopAt = m_press.nStep >= 0 ? qMin(*m_press.optStopAt, nValue) : qMax(*m_press.optStopAt, nValue);
}

int CStepGesture::finish(const QMouseEvent* pRelease)
{
    m_bActive = false;
    return valueOf(m_press, heldMs(m_nPressTime, pRelease->timestamp()));
}

int CStepGesture::finishWithoutRelease()
{
    m_bActive = false;
    return valueOf(m_press, std::nullopt);
}

} // namespace Loomkit
