/*
 * Keeps one list of strings for the whole process; adding, copying out and clearing each hold the
 * same mutex, so threads may call them freely.
 */
#include "TestJournal.h"

#include <mutex>

namespace VelmoraTest {

namespace {
std::mutex& journalMutex()
{
    // Built on first use, so it is ready even for a call made during static initialisation.
    static std::mutex mutex;
    return mutex;
}
std::vector<std::string>& journal()
{
    static std::vector<std::string> entries;
    return entries;
}
} // namespace

void JournalAdd(const std::string& entry)
{
    std::lock_guard<std::mutex> lock(journalMutex());
    journal().push_back(entry);
}

std::vector<std::string> JournalEntries()
{
    std::lock_guard<std::mutex> lock(journalMutex());
    return journal();
}

void JournalClear()
{
    std::lock_guard<std::mutex> lock(journalMutex());
    journal().clear();
}

} // namespace VelmoraTest
