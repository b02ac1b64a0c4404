#pragma once

namespace Velmora {

class CDeviceEvent;

// A receiver of the uplink event centre's device events. The centre never
// owns or deletes a listener; a listener must not keep the event, which the
// centre deletes after the call.
class CUplinqListener
{
public:
    // Kept for the listener interface's layout; the centre never calls it.
    virtual bool onCenterNotice(int nCode, void* pData) = 0;
    // On the centre's thread, while the centre holds its event and listener
    // mutexes: do little here.
    virtual void onDeviceEvent(CDeviceEvent* pEvent) = 0;

protected:
    ~CUplinqListener() = default;
};

} // namespace Velmora
