// The process's notify message loop (singleton), started and stopped by the
// main program's start-up and shutdown.
#pragma once
#include <Keel/KeelExport.h>

#include <Keel/CMessageLoopWorkThread.h>
#include <Keel/CSingleton.h>

namespace Keel {

class KEEL_EXPORT CMessageLoopForNotify : public CMessageLoopWorkThread, public CSingleton<CMessageLoopForNotify>
{
    friend class CSingleton<CMessageLoopForNotify>;

public:
    using CSingleton<CMessageLoopForNotify>::Instance;

private:
    CMessageLoopForNotify();
    ~CMessageLoopForNotify() override;
};

} // namespace Keel
