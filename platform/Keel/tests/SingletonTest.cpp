#include "SharedProbe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

void* ProbeInstance(const char* pLibrary, const char* pSymbol)
{
    void* pHandle = dlopen(pLibrary, RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(pHandle, nullptr) << dlerror();
    if (pHandle == nullptr) {
        return nullptr;
    }
    auto instance = reinterpret_cast<void* (*)()>(dlsym(pHandle, pSymbol));
    EXPECT_NE(instance, nullptr) << dlerror();
    void* pObject = instance != nullptr ? instance() : nullptr;
    // Unloaded like a plug-in: the object (created by the first library)
    // must stay usable and be destroyed at exit with that library's code.
    dlclose(pHandle);
    return pObject;
}

} // namespace

TEST(Singleton, OneInstanceAcrossSharedLibraries)
{
    void* pFromA = ProbeInstance(KEEL_PROBE_A, "KeelSingletonProbeA_Instance");
    void* pFromB = ProbeInstance(KEEL_PROBE_B, "KeelSingletonProbeB_Instance");
    ASSERT_NE(pFromA, nullptr);
    EXPECT_EQ(pFromA, pFromB);
    EXPECT_EQ(pFromA, KeelTest::CSharedProbe::Instance());
    KeelTest::CSharedProbe::Instance()->m_nValue = 42;
    EXPECT_EQ(static_cast<KeelTest::CSharedProbe*>(pFromB)->m_nValue, 42);
}

// Singleton types need names that are unique in the process, so no
// anonymous namespace here.
namespace KeelTest {

std::atomic<int> g_nRacerConstructions{0};

class CRacer : public Keel::CSingleton<CRacer>
{
    friend class Keel::CSingleton<CRacer>;
    CRacer()
    {
        ++g_nRacerConstructions;
        // Widen the window in which other threads ask for the instance.
        std::this_thread::yield();
    }
};

} // namespace KeelTest

TEST(Singleton, RacingFirstUseCreatesOnce)
{
    using KeelTest::CRacer;
    std::vector<std::thread> vecThreads;
    std::vector<CRacer*> vecSeen(8, nullptr);
    for (size_t i = 0; i < vecSeen.size(); ++i) {
        vecThreads.emplace_back([&vecSeen, i] { vecSeen[i] = CRacer::Instance(); });
    }
    for (std::thread& thread : vecThreads) {
        thread.join();
    }
    EXPECT_EQ(KeelTest::g_nRacerConstructions, 1);
    for (CRacer* pSeen : vecSeen) {
        EXPECT_EQ(pSeen, vecSeen.front());
    }
}
