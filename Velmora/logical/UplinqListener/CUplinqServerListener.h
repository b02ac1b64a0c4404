#pragma once
#include "CUplinqListener.h"

#include <QObject>

namespace Velmora {

class CUplinqCenter;

// The GUI's listener of the uplink event centre. onDeviceEvent (centre's
// thread) copies each event into a pooled CUplinqEventPool and emits
// signalUplinqEventPrivate; the signal reaches onUplinqEvent on the thread
// this object lives on (the GUI thread), in emission order, where the event
// updates the data library's screen-terminal or hologram-device registry
// and its object goes back to the pool. Owned by the client controller.
class CUplinqServerListener : public QObject, public CUplinqListener
{
    Q_OBJECT
public:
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
    bool m_bAttached = false;
    bool m_bRegistered = false;
    CUplinqCenter* m_pCenter = nullptr;
};

} // namespace Velmora
