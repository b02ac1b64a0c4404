// A budget of notices: at most kNotices in a window of kWindowMs that opens
// with its first notice (the whole process's; a budget of other size serves
// one live link); the first notice past the
// budget is answered Exhausted (the caller writes one summary line), later
// ones in the same window Withheld. Bounds what parties the program does not
// trust can make it tell the operator, however many addresses they use.
// Any thread (guards itself). Times are steady-clock milliseconds; TakeAt
// takes the clock as an argument, for tests.
#pragma once

#include <cstdint>
#include <mutex>

namespace uplinqwire {

class CNoticeBudget
{
public:
    static constexpr uint32_t kNotices = 16;
    static constexpr uint64_t kWindowMs = 15 * 60 * 1000;

    CNoticeBudget() = default;
    CNoticeBudget(uint32_t dwNotices, uint64_t ullWindowMs) : m_dwNotices(dwNotices), m_ullWindowMs(ullWindowMs) { }

    enum class EVerdict
    {
        Given,     // tell it
        Exhausted, // the first past the budget in this window: one summary line
        Withheld   // past the budget: no more than a debug line
    };

    EVerdict TakeAt(uint64_t ullNowMs);
    // Gives back a notice of the current window, when it has not yet been
    // spent (the summary not yet told): what it told turned out to be allowed.
    void RefundAt(uint64_t ullNowMs);
    // Milliseconds until the current window closes (0 when none is open).
    uint64_t WindowLeftAt(uint64_t ullNowMs);
    // Opens a fresh budget.
    void Clear();

private:
    const uint32_t m_dwNotices = kNotices;
    const uint64_t m_ullWindowMs = kWindowMs;
    std::mutex m_lock;
    bool m_bOpen = false;
    uint64_t m_ullWindowStartMs = 0;
    uint32_t m_dwTaken = 0; // notices asked for in the window, given or not (at most the budget + 2)
};

} // namespace uplinqwire
