#pragma once
// A process-wide record of what the stand-in plug-ins were asked to do, so
// tests can check the order of the host's calls across plug-in libraries.
#include <string>
#include <vector>

#if defined(VLM_TEST_JOURNAL_LIBRARY)
#define VLM_TEST_JOURNAL_EXPORT __attribute__((visibility("default")))
#else
#define VLM_TEST_JOURNAL_EXPORT
#endif

namespace VelmoraTest {

VLM_TEST_JOURNAL_EXPORT void JournalAdd(const std::string& entry);
VLM_TEST_JOURNAL_EXPORT std::vector<std::string> JournalEntries();
VLM_TEST_JOURNAL_EXPORT void JournalClear();

} // namespace VelmoraTest
