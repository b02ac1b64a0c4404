#pragma once
#include <QDateTime>
#include <QObject>

#include <functional>

class QTimer;

namespace Fleetdeck {

// A clock that ticks once a second while it runs: each tick, and the start,
// emit signalTick with the time of its time source (the local date and time
// unless a test injects another). Owns its QTimer (a child, interval
// 1000 ms). GUI thread.
class CSecondClock : public QObject
{
    Q_OBJECT
public:
    using TimeSource = std::function<QDateTime()>;

    explicit CSecondClock(QObject* pParent = nullptr);
    ~CSecondClock() override;

    // A null source restores the local date and time.
    void setTimeSource(TimeSource source);
    QDateTime now() const;

    // (Re)starts the timer and ticks at once.
    void start();
    void stop();
    bool isRunning() const;

signals:
    void signalTick(const QDateTime& time);

private:
    void tick();

    QTimer* m_pTimer = nullptr;
    TimeSource m_timeSource;
};

} // namespace Fleetdeck
