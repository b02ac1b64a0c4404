#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QEvent>
#include <QMetaType>

namespace Datacourt {

// A registry change as the device models report it (copyable Qt event,
// metatype "Datacourt::DeviceManagerEvent"). The kind is the first field.
class DATACOURT_EXPORT DeviceManagerEvent : public QEvent
{
public:
    enum Kind : int
    {
        None = 0,
        DeviceAdded = 1,   // the list changed: devices were added
        DeviceRemoved = 2, // the list changed: devices were removed
        DeviceChanged = 3  // one device changed (its id is given)
    };

    DeviceManagerEvent();
    DeviceManagerEvent(int nKind, int nDeviceId, int nCategory);
    DeviceManagerEvent(const DeviceManagerEvent& other);
    DeviceManagerEvent& operator=(const DeviceManagerEvent& other);
    ~DeviceManagerEvent() override;

    static QEvent::Type eventType();
    int getEventKind() const { return m_nKind; }
    int getDeviceId() const { return m_nDeviceId; } // -1 for list changes
    int getCategory() const { return m_nCategory; }

private:
    int m_nKind = None;
    int m_nDeviceId = -1;
    int m_nCategory = 0;
};

} // namespace Datacourt

Q_DECLARE_METATYPE(Datacourt::DeviceManagerEvent)
