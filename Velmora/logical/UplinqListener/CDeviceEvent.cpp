/*
 * Carries a login id, an event kind and two records; setters and getters copy whole records and do
 * not check them against the kind.
 */
#include "CDeviceEvent.h"

namespace Velmora {

CDeviceEvent::CDeviceEvent(long nLoginId, int nKind) : m_nLoginId(nLoginId), m_nKind(nKind)
{
}

CDeviceEvent::~CDeviceEvent() = default;

int CDeviceEvent::getEventType() const
{
    return m_nKind;
}

void CDeviceEvent::setDeviceInfo(const SUplinqDeviceInfo& info)
{
    m_device = info;
}

SUplinqDeviceInfo CDeviceEvent::getDeviceInfo() const
{
    // Being a copy, it stays usable after the event is deleted.
    return m_device;
}

void CDeviceEvent::setAlarmInfo(const SUplinqTerminalState& state)
{
    m_state = state;
}

SUplinqTerminalState CDeviceEvent::getAlarmInfo() const
{
    return m_state;
}

} // namespace Velmora
