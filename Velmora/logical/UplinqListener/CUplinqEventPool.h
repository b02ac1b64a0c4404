#pragma once
#include "CEventMemPoolBase.h"
#include "SUplinqDeviceInfo.h"
#include "SUplinqTerminalState.h"

#include <QObject>

namespace Velmora {

class CDeviceEvent;

// The copy of one device event that travels from the centre's thread to
// the GUI thread. Made and given back only through its pool
// (CEventMemPoolBase<CUplinqEventPool>::construct / release); it has no
// parent object and is read on the GUI thread.
class CUplinqEventPool : public QObject, public CEventMemPoolBase<CUplinqEventPool>
{
    Q_OBJECT
public:
    explicit CUplinqEventPool(const CDeviceEvent& event);
    ~CUplinqEventPool() override;

    const std::string& deviceId() const { return m_device.strDeviceId; }
    const std::string& devAddress() const { return m_device.strDevAddress; }
    const std::string& secondText() const { return m_device.strSecondText; }
    const std::string& serialNo() const { return m_device.strSerialNo; }
    const std::string& softwareVersion() const { return m_device.strText32; }
    int deviceType() const { return m_device.nDeviceType; }
    int eventType() const { return m_nEventType; }
    long loginId() const { return m_nLoginId; }
    const SUplinqTerminalState& terminalState() const { return m_state; }

private:
    SUplinqDeviceInfo m_device;
    int m_nEventType = 0;
    SUplinqTerminalState m_state;
    long m_nLoginId = -1;
};

} // namespace Velmora
