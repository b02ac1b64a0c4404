#pragma once
#include "SUplinqDeviceInfo.h"
#include "SUplinqTerminalState.h"

#include <Keel/CNoncopyable.h>

namespace Velmora {

// One uplink event of a device, made on an SDK thread and owned by the
// centre once queued (CUplinqCenter::pushEvent); the centre deletes it
// after its listeners have seen it.
class CDeviceEvent : public Keel::CNoncopyable
{
public:
    enum Kind : int
    {
        KindOnline = 0,        // online or address changed; device record filled
        KindOffline = 1,       // only the login id
        KindTerminalState = 3, // device and terminal-state records filled
        // A registration as a device whose id is registered on a live link
        // was refused: the login id is the live link's; the device record
        // names the id, the terminal-state record carries the notice.
        KindIdInUse = 4,
        // Refused registrations of kept ids are past the notice budget: the
        // device record names the id refused then; the terminal-state record
        // carries the summary for that device's row, or for a notice of its
        // own when no device has that id.
        KindNoticesWithheld = 5,
        // As KindIdInUse, for a registration from the live link's own
        // address: a second party there claims the device.
        KindSecondParty = 6
    };

    CDeviceEvent(long nLoginId, int nKind);
    virtual ~CDeviceEvent();

    virtual int getEventType() const;
    virtual void setDeviceInfo(const SUplinqDeviceInfo& info);
    virtual SUplinqDeviceInfo getDeviceInfo() const;
    virtual void setAlarmInfo(const SUplinqTerminalState& state);
    virtual SUplinqTerminalState getAlarmInfo() const;
    // The registration SDK's login id; for terminal-state events the alarm listener's handle.
    long getLoginId() const { return m_nLoginId; }

private:
    long m_nLoginId;
    SUplinqTerminalState m_state;
    SUplinqDeviceInfo m_device;
    int m_nKind;
};

} // namespace Velmora
