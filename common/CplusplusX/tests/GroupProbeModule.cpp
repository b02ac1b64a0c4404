// A stand-in for a plug-in that links the task library: it reports the
// address of its own process-wide work group.
#include "CBackgroundWorkGroup.h"

extern "C" __attribute__((visibility("default"))) void* probeWorkGroup()
{
    return CplusplusX::CBackgroundWorkGroup::instance(1);
}
