#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "CBackgroundWorkGroup.h"

namespace {

void* loadProbe(const char* pszPath)
{
    // RTLD_GLOBAL is the harder case: exported library symbols of one
    // module would bind the other module to the same group.
    void* pModule = dlopen(pszPath, RTLD_NOW | RTLD_GLOBAL);
    EXPECT_NE(pModule, nullptr) << dlerror();
    if (pModule == nullptr)
        return nullptr;
    using Probe = void* (*)();
    auto probe = reinterpret_cast<Probe>(dlsym(pModule, "probeWorkGroup"));
    EXPECT_NE(probe, nullptr) << dlerror();
    return probe ? probe() : nullptr;
}

} // namespace

// Each deliverable that compiles the library in has a work group of its own.
TEST(SeparateGroups, EveryModuleHasItsOwnWorkGroup)
{
    void* pGroupA = loadProbe(VLM_PROBE_MODULE_A);
    void* pGroupB = loadProbe(VLM_PROBE_MODULE_B);
    ASSERT_NE(pGroupA, nullptr);
    ASSERT_NE(pGroupB, nullptr);
    EXPECT_NE(pGroupA, pGroupB);
    EXPECT_EQ(loadProbe(VLM_PROBE_MODULE_A), pGroupA);
}
