/*
 * Exports the same singleton from a second library, for comparing addresses.
 */
#include "SharedProbe.h"

extern "C" __attribute__((visibility("default"))) void* KeelSingletonProbeB_Instance()
{
    return KeelTest::CSharedProbe::Instance();
}
