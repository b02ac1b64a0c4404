#include "Module/Storage/CIndexCheckpointer.h"

#include <chrono>
#include <system_error>

#include <sqlite3.h>

#include "Module/Business/UssCommon.h"
#include "Module/Storage/CFileIndexDB.h"
#include "Module/Storage/CIndexVfs.h"

namespace NETUplinq {

CIndexCheckpointer::~CIndexCheckpointer()
{
    Stop();
}

bool CIndexCheckpointer::Start(const std::string &strUtf8Path)
{
    Stop();
    sqlite3 *pDb = nullptr;
    if (sqlite3_open_v2(strUtf8Path.c_str(), &pDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, CIndexVfs::Name()) !=
        SQLITE_OK) {
        USS_LOG_ERR("index checkpoint connection failed to open: %s",
                    pDb != nullptr ? sqlite3_errmsg(pDb) : "no memory");
        sqlite3_close(pDb);
        return false;
    }
    // The same syncs as the inserting connection's: the log before it is copied, the file after.
    sqlite3_exec(pDb, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    m_pDb = pDb;
    m_bStop = false;
    m_bWanted = false;
    m_iCopied = 0;
    try {
        m_thread = std::thread(&CIndexCheckpointer::Run, this);
    } catch (const std::system_error &e) {
        USS_LOG_ERR("index checkpoint thread failed to start: %s", e.what());
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
        return false;
    }
    return true;
}

void CIndexCheckpointer::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
    }
    m_cond.notify_one();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_pDb != nullptr) {
        sqlite3_close(m_pDb);
        m_pDb = nullptr;
    }
}

void CIndexCheckpointer::Attach(sqlite3 *pInserting)
{
    sqlite3_wal_hook(pInserting, &CIndexCheckpointer::OnCommit, this);
}

int CIndexCheckpointer::OnCommit(void *pUser, sqlite3 *pDb, const char *szDb, int iPages)
{
    auto *pThis = static_cast<CIndexCheckpointer *>(pUser);
    if (iPages >= kPagesForInserter) {
        // No insert runs during this one, so it copies the whole log and the
        // next insert starts the log over; busy (the thread is checkpointing) is tried again later.
        int iDone = 0;
        if (sqlite3_wal_checkpoint_v2(pDb, szDb, SQLITE_CHECKPOINT_PASSIVE, nullptr, &iDone) == SQLITE_OK &&
            iDone >= 0) {
            pThis->m_iCopied = iDone;
        }
        return SQLITE_OK;
    }
    // Fewer pages than copied: the log started over.
    const int iCopied = pThis->m_iCopied.load();
    const int iNew = iPages >= iCopied ? iPages - iCopied : iPages;
    if (iNew >= kPagesPerCheckpoint) {
        pThis->Request();
    }
    return SQLITE_OK;
}

void CIndexCheckpointer::Request()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bWanted = true;
    }
    m_cond.notify_one();
}

unsigned long CIndexCheckpointer::Count()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ulCount;
}

bool CIndexCheckpointer::WaitForCount(unsigned long ulCount, int iMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_doneCond.wait_for(lock, std::chrono::milliseconds(iMs), [&] { return m_ulCount >= ulCount; });
}

void CIndexCheckpointer::SyncFile()
{
    sqlite3_file *pFile = nullptr;
    if (sqlite3_file_control(m_pDb, "main", SQLITE_FCNTL_FILE_POINTER, &pFile) != SQLITE_OK || pFile == nullptr ||
        pFile->pMethods == nullptr) {
        return; // the inserting connection's checkpoint syncs it
    }
    const int iResult = pFile->pMethods->xSync(pFile, SQLITE_SYNC_NORMAL | SQLITE_SYNC_DATAONLY);
    if (iResult != SQLITE_OK) {
        USS_LOG_ERR("index file sync after a checkpoint failed: %s", sqlite3_errstr(iResult));
    }
}

void CIndexCheckpointer::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_cond.wait(lock, [this] { return m_bWanted || m_bStop; });
        if (m_bStop) {
            return;
        }
        m_bWanted = false;
        lock.unlock();
        int iDone = 0;
        const int iResult = sqlite3_wal_checkpoint_v2(m_pDb, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, &iDone);
        if (iResult != SQLITE_OK) {
            USS_LOG_ERR("index checkpoint failed: %s", sqlite3_errmsg(m_pDb));
        } else if (iDone >= 0) {
            // Even when all of it was copied the log need not start over: an
            // insert that began before the copy ended appends to it, and
            // counting from zero then asked for a checkpoint at every commit.
            if (iDone != m_iCopied.exchange(iDone)) {
                SyncFile();
            }
        }
        lock.lock();
        ++m_ulCount;
        m_doneCond.notify_all();
    }
}

} // namespace NETUplinq
