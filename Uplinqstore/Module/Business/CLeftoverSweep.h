// Walks, on a thread of its own, the folder of stored files after a start,
// so that a start with hundreds of thousands of stored files listens at once
// instead of after reading the index and looking at every file first: it
// removes the unfinished uploads of the older layout, and logs the stored
// files that no index row names (a power cut that lost the last rows, a
// missing or replaced index) but leaves them in place. Uploads stored while
// it runs are noted (NoteStored, before their rename) and not counted, nor
// are the files that a row names when it reads the index. Then it reads the
// index's keys through the inserting connection, so that the first inserts
// after a start find their pages in its cache. Made and destroyed by the
// module's start and stop, which waits for it (it stops early); NoteStored is
// called from any thread.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "Module/Storage/CFileFolder.h"

namespace NETUplinq {

class CLeftoverSweep
{
public:
    explicit CLeftoverSweep(const std::string &strFolder);
    ~CLeftoverSweep();
    CLeftoverSweep(const CLeftoverSweep &) = delete;
    CLeftoverSweep &operator=(const CLeftoverSweep &) = delete;

    // An upload is about to take this stored name in the folder.
    static void NoteStored(const std::string &strName);
    // Whether the sweep (and the read of the keys) has ended.
    bool Done() const { return m_bDone; }

private:
    void Run();
    // The walk itself: reads the index and removes the unknown files.
    void Sweep();
    static bool Noted(const std::string &strName);

    const CFileFolder m_folder;
    std::atomic<bool> m_bStop{false};
    std::atomic<bool> m_bDone{false};
    std::thread m_thread;

    // The names stored while a sweep runs (noted only then).
    static std::mutex s_mutex;
    static bool s_bNoting;
    static std::set<std::string> s_setStored;
};

} // namespace NETUplinq
