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
    m_nRepeatDelayMs = qMax(1, nRepeatDelayMs);
    m_nRepeatIntervalMs = qMax(1, nRepeatIntervalMs);
}

int CStepGesture::stepsForHold(qint64 nHeldMs) const
{
    if (nHeldMs < m_nRepeatDelayMs)
        return 1;
    return int(qMin<qint64>(2 + (nHeldMs - m_nRepeatDelayMs) / m_nRepeatIntervalMs, 1 << 20));
}

qint64 CStepGesture::heldMs(ulong nPressTime, ulong nReleaseTime)
{
    // The difference of the low 32 bits is right across their wrap.
    const auto nDifference = qint32(quint32(nReleaseTime) - quint32(nPressTime));
    return qMax<qint64>(0, nDifference);
}

void CStepGesture::noteWindowBlocked(bool bBlocked)
{
    const bool bDown = QGuiApplication::mouseButtons() & Qt::LeftButton;
    if (bBlocked)
        m_bBlockedWhileDown = m_bBlockedWhileDown || bDown;
    else if (!bDown)
        m_bBlockedWhileDown = false;
}

CStepGesture::EPress CStepGesture::takePress(const QMouseEvent* pPress)
{
    const bool bBlocked = m_bBlockedWhileDown;
    m_bBlockedWhileDown = false;
    if (!(QGuiApplication::mouseButtons() & pPress->button()))
        return EPress::WholeClick;
    return bBlocked ? EPress::HeldReleaseLost : EPress::Held;
}

void CStepGesture::begin(const QMouseEvent* pPress, int nStartValue, int nStepSign)
{
    m_bActive = true;
    m_nPressTime = pPress->timestamp();
    m_nStartValue = nStartValue;
    m_nStepSign = nStepSign;
}

int CStepGesture::finish(const QMouseEvent* pRelease, int nStep, int nMinimum, int nMaximum)
{
    m_bActive = false;
    const qint64 nSteps = stepsForHold(heldMs(m_nPressTime, pRelease->timestamp()));
    const qint64 nValue = m_nStartValue + m_nStepSign * nSteps * nStep;
    return int(qBound<qint64>(nMinimum, nValue, nMaximum));
}

} // namespace Loomkit
