/*
 * Pairs the answers a sender asks for with those a reader takes, using two running counts. Ask and
 * AskResume put answer numbers into queues, and TakeLocked drops entries once the taken count
 * reaches them.
 */
#include "Module/InfoPublish/CAnswerOrder.h"

namespace Uplinqstore {

void CAnswerOrder::AskResume()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only reserves the number; the Ask that follows the header counts it. With 2 answers asked,
    // the notice is number 3, and ResumeNext turns true once 2 are taken.
    m_dwLatestResume = m_dwAsked + 1;
    m_resumes.push_back(m_dwLatestResume);
    m_dwOffset = 0;
}

void CAnswerOrder::Ask(uint64_t qwCounted)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_dwAsked;
    const uint64_t qwLatest = m_confirms.empty() ? m_qwConfirmed : m_confirms.back().second;
    // Queues only growth: asks at 0, 100, 100 and 200 bytes queue (2, 100) and (4, 200), so after
    // three answers Confirmed gives 100.
    if (qwCounted > qwLatest) {
        m_confirms.emplace_back(m_dwAsked, qwCounted);
    }
}

uint64_t CAnswerOrder::Confirmed()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_qwConfirmed;
}

uint32_t CAnswerOrder::ResumeOffset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dwOffset;
}

bool CAnswerOrder::ResumeNext()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_resumes.empty() && m_resumes.front() == m_dwTaken + 1;
}

void CAnswerOrder::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TakeLocked();
}

void CAnswerOrder::TakeResume(uint32_t dwOffset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    TakeLocked();
    // A late notice for an earlier header must not set the offset of the current material.
    if (m_dwTaken == m_dwLatestResume) {
        m_dwOffset = dwOffset;
    }
}

void CAnswerOrder::TakeLocked()
{
    ++m_dwTaken;
    // A status may stand in for a resume notice: its number is passed too.
    while (!m_resumes.empty() && m_resumes.front() <= m_dwTaken) {
        m_resumes.pop_front();
    }
    while (!m_confirms.empty() && m_confirms.front().first <= m_dwTaken) {
        m_qwConfirmed = m_confirms.front().second;
        m_confirms.pop_front();
    }
}

void CAnswerOrder::Reset()
{
    // Both counts and both queues restart under one lock, since old numbers would mismatch new
    // answers.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwAsked = 0;
    m_dwTaken = 0;
    m_resumes.clear();
    m_dwLatestResume = 0;
    m_dwOffset = 0;
    m_confirms.clear();
    m_qwConfirmed = 0;
}

} // namespace Uplinqstore
