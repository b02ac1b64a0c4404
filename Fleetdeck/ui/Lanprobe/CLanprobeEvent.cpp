/*
 * Builds the event that holds its own copy of a device record and its kind, registering the meta
 * type from each constructor.
 */
#include "CLanprobeEvent.h"

namespace Fleetdeck {

namespace {

void registerType()
{
    // The static runs the registration once, on first use.
    static const int s_nType = qRegisterMetaType<CLanprobeEvent>("CLANPROBEEvent&");
    Q_UNUSED(s_nType)
}

} // namespace

CLanprobeEvent::CLanprobeEvent() : QEvent(QEvent::User)
{
    registerType();
}

CLanprobeEvent::CLanprobeEvent(const LanprobeDeviceRecord& record, int nKind)
    : QEvent(QEvent::User), m_record(record), m_nKind(nKind)
{
    registerType();
}

CLanprobeEvent::CLanprobeEvent(const CLanprobeEvent& other)
    : QEvent(other), m_record(other.m_record), m_nKind(other.m_nKind)
{
    registerType();
}

CLanprobeEvent::~CLanprobeEvent() = default;

} // namespace Fleetdeck
