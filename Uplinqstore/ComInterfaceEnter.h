// Entry check of the exports that need an initialised core base: counts the
// export in for its whole body and returns `fail` (last error 3) when the core
// base is not initialised.
#pragma once

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"

#define CORE_ENTER(fail)                                                             \
    ::Wirekit::CCtrlBase::CCallScope coreScope(*::Wirekit::GetCoreBaseGlobalCtrl()); \
    if (!coreScope.IsIn()) {                                                         \
        return fail;                                                                 \
    }
