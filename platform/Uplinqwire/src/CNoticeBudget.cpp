#include <Uplinqwire/CNoticeBudget.h>

namespace uplinqwire {

CNoticeBudget::EVerdict CNoticeBudget::TakeAt(uint64_t ullNowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A time before the window's start was read before another thread opened
    // it: it falls in that window, else racing callers would open new ones.
    const bool bClosed = !m_bOpen || (ullNowMs >= m_ullWindowStartMs && ullNowMs - m_ullWindowStartMs >= m_ullWindowMs);
    if (bClosed) {
        m_bOpen = true;
        m_ullWindowStartMs = ullNowMs;
        m_dwTaken = 0;
    }
    if (m_dwTaken <= m_dwNotices + 1)
        ++m_dwTaken; // counts no further than two past the budget: enough to tell the first past it
    if (m_dwTaken <= m_dwNotices)
        return EVerdict::Given;
    return m_dwTaken == m_dwNotices + 1 ? EVerdict::Exhausted : EVerdict::Withheld;
}

void CNoticeBudget::RefundAt(uint64_t ullNowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const bool bInWindow = m_bOpen && (ullNowMs < m_ullWindowStartMs || ullNowMs - m_ullWindowStartMs < m_ullWindowMs);
    if (bInWindow && m_dwTaken > 0 && m_dwTaken <= m_dwNotices)
        --m_dwTaken;
}

uint64_t CNoticeBudget::WindowLeftAt(uint64_t ullNowMs)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_bOpen)
        return 0;
    if (ullNowMs < m_ullWindowStartMs)
        return m_ullWindowMs;
    if (ullNowMs - m_ullWindowStartMs >= m_ullWindowMs)
        return 0;
    return m_ullWindowMs - (ullNowMs - m_ullWindowStartMs);
}

void CNoticeBudget::Clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_bOpen = false;
    m_dwTaken = 0;
}

} // namespace uplinqwire
