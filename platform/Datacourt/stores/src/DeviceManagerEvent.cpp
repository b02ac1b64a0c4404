/*
 * A Qt event that carries a kind, a device id and a category. Every constructor takes its type
 * from eventType(), so receivers can recognise it by comparing type() with that value.
 */
#include "Datacourt/DeviceManagerEvent.h"

namespace Datacourt {

DeviceManagerEvent::DeviceManagerEvent() : QEvent(eventType())
{
}

DeviceManagerEvent::DeviceManagerEvent(int nKind, int nDeviceId, int nCategory)
    : QEvent(eventType()), m_nKind(nKind), m_nDeviceId(nDeviceId), m_nCategory(nCategory)
{
}

DeviceManagerEvent::DeviceManagerEvent(const DeviceManagerEvent& other)
    : QEvent(eventType()), m_nKind(other.m_nKind), m_nDeviceId(other.m_nDeviceId), m_nCategory(other.m_nCategory)
{
}

DeviceManagerEvent& DeviceManagerEvent::operator=(const DeviceManagerEvent& other)
{
    // Only the three values are copied; the QEvent part, with its accepted flag, stays that of the
    // target.
    m_nKind = other.m_nKind;
    m_nDeviceId = other.m_nDeviceId;
    m_nCategory = other.m_nCategory;
    return *this;
}

DeviceManagerEvent::~DeviceManagerEvent() = default;

QEvent::Type DeviceManagerEvent::eventType()
{
    // Registered once, on first use. The number is given out at run time, so it must not be
    // stored.
    static const int s_nType = QEvent::registerEventType();
    return static_cast<QEvent::Type>(s_nType);
}

} // namespace Datacourt
