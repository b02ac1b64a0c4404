#include "Module/Business/CLeftoverSweep.h"

#include <vector>

#include <malloc.h>

#include "Module/Business/UrlCodec.h"
#include "Module/Business/UssCommon.h"
#include "Module/Storage/CFileIndexDB.h"

namespace NETUplinq {

std::mutex CLeftoverSweep::s_mutex;
bool CLeftoverSweep::s_bNoting = false;
std::set<std::string> CLeftoverSweep::s_setStored;

CLeftoverSweep::CLeftoverSweep(const std::string &strFolder) : m_folder(strFolder)
{
    {
        // From here on every upload is either noted or indexed before the
        // sweep reads the index.
        std::lock_guard<std::mutex> lock(s_mutex);
        s_bNoting = true;
    }
    m_thread = std::thread(&CLeftoverSweep::Run, this);
}

CLeftoverSweep::~CLeftoverSweep()
{
    m_bStop = true;
    m_thread.join();
}

void CLeftoverSweep::NoteStored(const std::string &strName)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_bNoting) {
        s_setStored.insert(strName);
    }
}

bool CLeftoverSweep::Noted(const std::string &strName)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_setStored.count(strName) != 0;
}

void CLeftoverSweep::Run()
{
    Sweep();
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_bNoting = false;
        s_setStored.clear();
    }
    // The sweep's hundreds of thousands of names are freed into this thread's
    // malloc arena, which the next thread to allocate (the index's
    // checkpointer) takes over once this one ends: merged here, they no longer
    // cost its first checkpoints a tenth of the processor the uploads share.
    malloc_trim(0);
    // After a start the index's pages need not be in memory: each insert
    // would then read its leaf page from the disk.
    // A failure is logged by the index; inserts then read their pages as they come.
    CFileIndexDB::Instance().WarmKeyIndex(m_bStop);
    m_bDone = true;
}

void CLeftoverSweep::Sweep()
{
    std::vector<std::string> vecPaths;
    std::set<std::string> setIndexed;
    if (CFileIndexDB::Instance().AllFilePaths(vecPaths) != 0) {
        USS_LOG_ERR("the index cannot be read; files left from an earlier run stay");
    } else {
        for (const std::string &strPath : vecPaths) {
            std::string strName;
            if (m_folder.NameOf(UrlDecode(strPath), strName)) {
                setIndexed.insert(std::move(strName));
            }
        }
        vecPaths = std::vector<std::string>();
        m_folder.RemoveUnknown(
            [&setIndexed](const std::string &strName) { return setIndexed.count(strName) != 0 || Noted(strName); },
            m_bStop);
    }
}

} // namespace NETUplinq
