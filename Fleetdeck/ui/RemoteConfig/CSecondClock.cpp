/*
 * A child QTimer drives tick, which asks now for the time and emits it; a late timeout therefore
 * reports the real time instead of adding up error.
 */
#include "CSecondClock.h"

#include <QTimer>

namespace Fleetdeck {

namespace {
constexpr int kTickMs = 1000;
}

CSecondClock::CSecondClock(QObject* pParent) : QObject(pParent), m_pTimer(new QTimer(this))
{
    m_pTimer->setObjectName(QStringLiteral("m_pClockTimer"));
    m_pTimer->setInterval(kTickMs);
    connect(m_pTimer, &QTimer::timeout, this, &CSecondClock::tick);
}

CSecondClock::~CSecondClock()
{
    m_pTimer->stop();
}

void CSecondClock::setTimeSource(TimeSource source)
{
    m_timeSource = std::move(source);
}

QDateTime CSecondClock::now() const
{
    return m_timeSource ? m_timeSource() : QDateTime::currentDateTime();
}

void CSecondClock::start()
{
    // Starting a running QTimer restarts its interval, so the next timeout follows a full second
    // after the immediate tick.
    m_pTimer->start(kTickMs);
    tick();
}

void CSecondClock::stop()
{
    m_pTimer->stop();
}

bool CSecondClock::isRunning() const
{
    return m_pTimer->isActive();
}

void CSecondClock::tick()
{
    emit signalTick(now());
}

} // namespace Fleetdeck
