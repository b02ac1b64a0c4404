#pragma once

namespace Velmora {

// Starts the data library's managers in their fixed order, then the
// schedule store; false at once when they are already started in this
// process.
bool InitDataManagers();
// Stops the schedule store, then the managers that the data library
// expects to be stopped, in their fixed order; false at once when they are
// not started.
bool UnInitDataManagers();

} // namespace Velmora
