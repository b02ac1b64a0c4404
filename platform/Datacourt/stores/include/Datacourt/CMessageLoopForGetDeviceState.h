#pragma once
#include <Datacourt/DatacourtExport.h>
#include <Keel/CMessageLoopWorkThread.h>
#include <Keel/CSingleton.h>

namespace Datacourt {

// The message loop on which the data library asks terminals for their
// state, so that slow answers never hold up the GUI thread. One per
// process; the main program starts and stops it (Start / Stop).
class DATACOURT_EXPORT CMessageLoopForGetDeviceState : public Keel::CMessageLoopWorkThread,
                                                       public Keel::CSingleton<CMessageLoopForGetDeviceState>
{
    friend class Keel::CSingleton<CMessageLoopForGetDeviceState>;

public:
    using Keel::CSingleton<CMessageLoopForGetDeviceState>::Instance;

private:
    CMessageLoopForGetDeviceState();
    ~CMessageLoopForGetDeviceState() override;
};

} // namespace Datacourt
