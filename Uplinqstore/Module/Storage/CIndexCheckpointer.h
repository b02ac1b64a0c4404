// Write-ahead-log checkpoints of the stored-file index, off the inserting
// thread. The checkpointer owns a connection of its own to the index file and
// one thread that sleeps until the inserting connection has committed a set
// number of log pages beyond those the last checkpoint copied (its commit
// hook, installed by Attach, asks for it),
// then copies the log back into the file (a passive checkpoint: inserts go on
// meanwhile). The checkpoint's syncs thus run on this thread, not on the
// thread that answers an upload. Durability of committed rows is the same as
// with sqlite's own automatic checkpoint at that page count.
//
// The log starts over only after a checkpoint copied all of it before the
// next insert; under inserts without a pause the background checkpoints may
// never catch up, so at eight times the page count the inserting connection
// checkpoints itself once (mostly copied already), which bounds the log
// (about 32 MiB) and costs the inserting thread one checkpoint where
// sqlite's own would have run eight. While this thread's checkpoint runs on
// another processor the inserting connection's is refused (busy) and tried
// again at its next commit, so the log grows by what is committed meanwhile.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace NETUplinq {

class CIndexCheckpointer
{
public:
    // Log pages after which a checkpoint runs (sqlite's own default).
    static constexpr int kPagesPerCheckpoint = 1000;
    // Log pages after which the inserting connection checkpoints itself.
    static constexpr int kPagesForInserter = 8 * kPagesPerCheckpoint;

    CIndexCheckpointer() = default;
    ~CIndexCheckpointer();
    CIndexCheckpointer(const CIndexCheckpointer &) = delete;
    CIndexCheckpointer &operator=(const CIndexCheckpointer &) = delete;

    // Opens the connection (UTF-8 path) and starts the thread; false, logged,
    // when either fails (the caller then keeps sqlite's automatic checkpoint).
    bool Start(const std::string &strUtf8Path);
    // Wakes the thread, waits for a checkpoint under way, closes the connection.
    void Stop();
    // Installs the commit hook on the inserting connection (replacing sqlite's
    // automatic checkpoint); call after a successful Start.
    void Attach(sqlite3 *pInserting);
    // Checkpoints run on the thread so far.
    unsigned long Count();
    // True once at least ulCount checkpoints ran on the thread, false after iMs.
    bool WaitForCount(unsigned long ulCount, int iMs);

private:
    // The inserting connection's commit hook: iPages log pages are waiting.
    static int OnCommit(void *pUser, sqlite3 *pDb, const char *szDb, int iPages);
    void Request();
    void Run();
    // Writes the pages a checkpoint copied into the file to the disk, on this
    // thread. sqlite syncs the file only when a checkpoint copied the whole
    // log, which under steady uploads is the inserting connection's own at
    // kPagesForInserter: it then wrote the pages of eight checkpoints at once
    // on the thread that answers the upload (about 3,000 scattered pages and
    // 30 to 40 ms with 200,000 rows, whose inserts land on random pages).
    void SyncFile();

    sqlite3 *m_pDb = nullptr; // used by the thread only while it runs
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cond;     // wakes the thread
    std::condition_variable m_doneCond; // a checkpoint ended
    bool m_bWanted = false;
    bool m_bStop = false;
    unsigned long m_ulCount = 0;
    // Log pages the last checkpoint copied; the log grows past them.
    std::atomic<int> m_iCopied{0};
};

} // namespace NETUplinq
