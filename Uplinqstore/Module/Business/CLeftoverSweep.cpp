#include "Module/Business/CLeftoverSweep.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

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
    // After a start the index's pages need not be in memory: each insert
    // would then read its leaf page from the disk.
    // A failure is logged by the index; inserts then read their pages as they come.
    CFileIndexDB::Instance().WarmKeyIndex(m_bStop);
    m_bDone = true;
}

void CLeftoverSweep::Sweep()
{
    // The indexed names as hashes, 8 bytes each whatever a name's length (two
    // names that share a hash can only leave an unindexed file uncounted).
    std::vector<uint64_t> vecIndexed;
    const std::hash<std::string> hashOf;
    std::string strName;
    const long long llRows = CFileIndexDB::Instance().ReadFilePaths(
        [&](const std::string &strPath) {
            if (m_folder.NameOf(UrlDecode(strPath), strName)) {
                vecIndexed.push_back(hashOf(strName));
            }
        },
        m_bStop);
    if (llRows < 0) {
        USS_LOG_ERR("the index cannot be read; files left from an earlier run stay");
        return;
    }
    if (m_bStop) {
        return; // a partial read would make indexed files look unknown
    }
    std::sort(vecIndexed.begin(), vecIndexed.end());
    std::string strFirst;
    const size_t uUnknown = m_folder.RemoveOldUploads(
        [&](const std::string &strFile) {
            return std::binary_search(vecIndexed.begin(), vecIndexed.end(), hashOf(strFile)) || Noted(strFile);
        },
        m_bStop, strFirst);
    if (uUnknown > 0 && !m_bStop) {
        USS_LOG_ERR("the folder of stored files %s holds %zu files that no index row names (%s first); they stay, "
                    "but no url reaches them",
                    m_folder.Path().c_str(), uUnknown, strFirst.c_str());
    }
}

} // namespace NETUplinq
