/*
 * Exports the shared singleton's address under an unmangled name for dlsym.
 */
#include "SharedProbe.h"

extern "C" __attribute__((visibility("default"))) void* KeelSingletonProbeA_Instance()
{
    return KeelTest::CSharedProbe::Instance();
}
