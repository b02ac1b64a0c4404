/*
 * Uses the std::thread's joinable state as its only record, so a finished routine still counts as
 * started until Join.
 */
#include <zpr/ZPR_Thread.h>

ZPR_Thread::~ZPR_Thread()
{
    if (m_thread.joinable()) {
        if (m_thread.get_id() == std::this_thread::get_id()) {
            // A thread cannot join itself, and destroying a joinable std::thread ends the process.
            m_thread.detach();
        } else {
            m_thread.join();
        }
    }
}

bool ZPR_Thread::Start(std::function<void()> routine)
{
    if (!routine || m_thread.joinable()) {
        return false;
    }
    m_thread = std::thread(std::move(routine));
    return true;
}

bool ZPR_Thread::Join()
{
    if (!m_thread.joinable() || m_thread.get_id() == std::this_thread::get_id()) {
        return false;
    }
    m_thread.join();
    return true;
}

bool ZPR_Thread::IsStarted() const
{
    return m_thread.joinable();
}
