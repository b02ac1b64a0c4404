// The process's clean-up message loop (singleton), started and stopped by the
// main program's start-up and shutdown.
#pragma once
#include <Keel/KeelExport.h>

#include <Keel/CMessageLoopWorkThread.h>
#include <Keel/CSingleton.h>

namespace Keel {

class KEEL_EXPORT CMessageLoopForCleanup : public CMessageLoopWorkThread, public CSingleton<CMessageLoopForCleanup>
{
    friend class CSingleton<CMessageLoopForCleanup>;

public:
    using CSingleton<CMessageLoopForCleanup>::Instance;

private:
    CMessageLoopForCleanup();
    ~CMessageLoopForCleanup() override;
};

} // namespace Keel
