#include "CTestClock.h"

#include <Keel/WallClock.h>

#include <atomic>

namespace KeelTest {

// Shared with the installed source, which may be read on other threads.
struct CTestClock::SState
{
    std::atomic<int64_t> nMs{0};
};

CTestClock::CTestClock(int64_t nMs) : m_pState(std::make_shared<SState>())
{
    m_pState->nMs = nMs;
    const std::shared_ptr<SState> pState = m_pState;
    Keel::setWallClockSource([pState] { return pState->nMs.load(); });
}

CTestClock::~CTestClock()
{
    Keel::setWallClockSource(nullptr);
}

void CTestClock::set(int64_t nMs)
{
    m_pState->nMs = nMs;
}

void CTestClock::advance(int64_t nMs)
{
    m_pState->nMs += nMs;
}

int64_t CTestClock::now() const
{
    return m_pState->nMs.load();
}

} // namespace KeelTest
