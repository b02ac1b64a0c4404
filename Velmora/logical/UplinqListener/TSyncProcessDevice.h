#pragma once

namespace Velmora {

class CUplinqEventPool;

// Applies one delivered device event to a device registry
// (Datacourt::CScreenDeviceManager or CHologramDeviceManager) of the given
// category, on the GUI thread: an online event finds the device by account,
// else by address, else creates it, and gives it the login handle; an
// offline event takes the handle of the device holding it; a terminal-state
// event or the notice budget's summary sets or clears the alarm of the
// device found by account; a refused second registration sets the alarm of
// the device holding the live link's handle. A second party's claim from
// that link's own address stays on the row over every other alarm and
// report until the device's login handle changes (its link ended). False
// only for a null event.
template<class TRegistry>
bool TSyncProcessDevice(TRegistry* pRegistry, int nCategory, const CUplinqEventPool* pEvent);

} // namespace Velmora
