// The process's device-SDK message loop (singleton), started and stopped by the
// main program's start-up and shutdown.
#pragma once
#include <Keel/KeelExport.h>

#include <Keel/CMessageLoopWorkThread.h>
#include <Keel/CSingleton.h>

namespace Keel {

class KEEL_EXPORT CMessageLoopForWirekit : public CMessageLoopWorkThread, public CSingleton<CMessageLoopForWirekit>
{
    friend class CSingleton<CMessageLoopForWirekit>;

public:
    using CSingleton<CMessageLoopForWirekit>::Instance;

private:
    CMessageLoopForWirekit();
    ~CMessageLoopForWirekit() override;
};

} // namespace Keel
