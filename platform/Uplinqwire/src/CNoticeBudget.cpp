#include <Uplinqwire/CNoticeBudget.h>

namespace uplinqwire {

CNoticeBudget::EVerdict CNoticeBudget::TakeAt(uint64_t ullNowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool bClosed = !m_bOpen || ullNowMs < m_ullWindowStartMs || ullNowMs - m_ullWindowStartMs >= kWindowMs;
    if (bClosed) {
        m_bOpen = true;
        m_ullWindowStartMs = ullNowMs;
        m_dwTaken = 0;
    }
    if (m_dwTaken <= kNotices + 1)
        ++m_dwTaken; // counts no further than two past the budget: enough to tell the first past it
    if (m_dwTaken <= kNotices)
        return EVerdict::Given;
    return m_dwTaken == kNotices + 1 ? EVerdict::Exhausted : EVerdict::Withheld;
}

uint64_t CNoticeBudget::WindowLeftAt(uint64_t ullNowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bOpen || ullNowMs < m_ullWindowStartMs || ullNowMs - m_ullWindowStartMs >= kWindowMs)
        return 0;
    return kWindowMs - (ullNowMs - m_ullWindowStartMs);
}

void CNoticeBudget::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bOpen = false;
    m_dwTaken = 0;
}

} // namespace uplinqwire
