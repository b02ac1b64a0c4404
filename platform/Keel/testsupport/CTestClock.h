#pragma once
#include <cstdint>
#include <memory>

namespace KeelTest {

// Sets Keel's wall clock to a time the test chooses for its lifetime and
// restores the system clock after. The time stands still until the test
// moves it. One at a time; read from any thread.
class CTestClock
{
public:
    explicit CTestClock(int64_t nMs);
    ~CTestClock();
    CTestClock(const CTestClock&) = delete;
    CTestClock& operator=(const CTestClock&) = delete;

    void set(int64_t nMs);
    void advance(int64_t nMs);
    int64_t now() const;

private:
    struct SState;
    std::shared_ptr<SState> m_pState;
};

} // namespace KeelTest
