#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CDeviceObserver.h"

#include <QEvent>
#include <QMetaType>

namespace Datacourt {

// A device copy's notice carried to another thread (copyable Qt event,
// metatype "Datacourt::ScreenDeviceEvent"): kind 1 came online, 2 went offline.
class DATACOURT_EXPORT ScreenDeviceEvent : public QEvent
{
public:
    ScreenDeviceEvent();
    explicit ScreenDeviceEvent(const CDeviceObserver::Param& param);
    ScreenDeviceEvent(const ScreenDeviceEvent& other);
    ScreenDeviceEvent& operator=(const ScreenDeviceEvent& other);
    ~ScreenDeviceEvent() override;

    static QEvent::Type eventType();
    int getEventKind() const { return m_param.nKind; }
    int getDeviceId() const { return m_param.nDeviceId; }

private:
    CDeviceObserver::Param m_param;
};

} // namespace Datacourt

Q_DECLARE_METATYPE(Datacourt::ScreenDeviceEvent)
