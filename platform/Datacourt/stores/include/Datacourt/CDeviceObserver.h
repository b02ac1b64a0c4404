#pragma once
#include <Datacourt/DatacourtExport.h>

namespace Datacourt {

// Observer of one observed device copy (ScreenDeviceDelegate). Called on
// the thread that changed the device (the GUI thread), so an observer that
// lives elsewhere hands the notice on itself. (Not on the host's
// ovixhub::IBaseObserver: the data library sits below the GUI modules.)
class DATACOURT_EXPORT CDeviceObserver
{
public:
    virtual ~CDeviceObserver() = default;
    enum Kind : int
    {
        CameOnline = 1,
        WentOffline = 2
    };
    struct Param
    {
        int nDeviceId = -1;
        int nKind = 0;
    };
    virtual void onDeviceChanged(const Param& param) = 0;
};

} // namespace Datacourt
