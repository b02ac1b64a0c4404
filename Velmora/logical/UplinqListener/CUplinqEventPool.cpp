/*
 * Copies a device event's values into the object's own members, so they outlive the event itself.
 */
#include "CUplinqEventPool.h"

#include "CDeviceEvent.h"

namespace Velmora {

CUplinqEventPool::CUplinqEventPool(const CDeviceEvent& event)
    : m_device(event.getDeviceInfo()), m_nEventType(event.getEventType()), m_state(event.getAlarmInfo()),
      m_nLoginId(event.getLoginId())
{
}

CUplinqEventPool::~CUplinqEventPool() = default;

} // namespace Velmora
