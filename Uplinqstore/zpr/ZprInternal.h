// Runtime internals shared between the runtime's own source files.
#pragma once

namespace uqzpr {

// Asynchronous-I/O globals: set up by the first ZPR_Init, taken down by the last ZPR_Fini.
void AsyncIoGlobalsInit();
void AsyncIoGlobalsFini();
// Number of ZPR_Init calls not yet matched by ZPR_Fini.
int ZprStartCount();

} // namespace uqzpr
