/*
 * Carries a device change parameter through Qt's event system under one event type shared by all
 * instances.
 */
#include "Datacourt/ScreenDeviceEvent.h"

namespace Datacourt {

ScreenDeviceEvent::ScreenDeviceEvent() : QEvent(eventType())
{
}

ScreenDeviceEvent::ScreenDeviceEvent(const CDeviceObserver::Param& param) : QEvent(eventType()), m_param(param)
{
}

ScreenDeviceEvent::ScreenDeviceEvent(const ScreenDeviceEvent& other) : QEvent(eventType()), m_param(other.m_param)
{
}

ScreenDeviceEvent& ScreenDeviceEvent::operator=(const ScreenDeviceEvent& other)
{
    m_param = other.m_param;
    return *this;
}

ScreenDeviceEvent::~ScreenDeviceEvent() = default;

QEvent::Type ScreenDeviceEvent::eventType()
{
    // Registered once, on first use; the static keeps later events on the same number, so
    // receivers can compare against eventType().
    static const int s_nType = QEvent::registerEventType();
    return static_cast<QEvent::Type>(s_nType);
}

} // namespace Datacourt
