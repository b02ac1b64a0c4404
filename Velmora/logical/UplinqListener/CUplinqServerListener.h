#pragma once
#include "CUplinqListener.h"

#include <QElapsedTimer>
#include <QObject>

#include <deque>

namespace Velmora {

class CUplinqCenter;
class CUplinqEventPool;

// The GUI's listener of the uplink event centre. onDeviceEvent (centre's
// thread) copies each event into a pooled CUplinqEventPool and emits
// signalUplinqEventPrivate; the signal reaches onUplinqEvent on the thread
// this object lives on (the GUI thread), in emission order, where the event
// updates the data library's screen-terminal or hologram-device registry
// and its object goes back to the pool. The notice budget's summary for an id
// that no device of either registry has is shown as a toast that stays until
// closed. Owned by the client controller.
//
// A burst (the centre hands over everything queued each 300 ms) is applied
// in slices: at most kEventsPerTurn events, and no more once a slice took
// kSliceMs, per turn of the event loop. Later events wait, in order, and
// the next slice runs after the loop had its turn (timers, painting, input).
class CUplinqServerListener : public QObject, public CUplinqListener
{
    Q_OBJECT
public:
    static constexpr int kEventsPerTurn = 200;
    static constexpr qint64 kSliceMs = 40;

    explicit CUplinqServerListener(QObject* parent = nullptr);
    ~CUplinqServerListener() override;

    // GUI thread, at start-up and shutdown.
    void attachCenter(CUplinqCenter* pCenter);
    void registerToCenter();
    void detachCenter();

    bool onCenterNotice(int nCode, void* pData) override;
    void onDeviceEvent(CDeviceEvent* pEvent) override;

signals:
    void signalUplinqEventPrivate(QObject* ptrEvent);

public slots:
    void onUplinqEvent(QObject* ptrEvent);

private:
    bool sliceUsedUp() const;
    void scheduleNextSlice();
    void onNextSlice();
    void apply(CUplinqEventPool* pEvent);
    // The notice budget's summary for an id no row has: a notice of its own.
    void showSummaryWithoutRow(const CUplinqEventPool& event);

    bool m_bAttached = false;
    bool m_bRegistered = false;
    CUplinqCenter* m_pCenter = nullptr;
    // GUI thread only: events waiting for a later slice, in delivery order.
    std::deque<CUplinqEventPool*> m_backlog;
    int m_nSliceApplied = 0;
    QElapsedTimer m_sliceClock;
    bool m_bSliceScheduled = false;
};

} // namespace Velmora
