// The script words that make a terminal fetch a schedule badly, played
// against the client's publish server on loopback: what each terminal keeps,
// and how the server ends the fetch.
#include <CScript.h>
#include <CTerminal.h>

#include <Uplinqstore/UplinqInfoPublish.h>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The publish server's host: offers a schedule of one document and two
// materials (their documents and 100,000-byte files) and keeps the slot of
// each publish it accepted. The material documents state nothing unless a
// test sets them.
class CPublishHost
{
public:
    CPublishHost()
    {
        for (uint32_t nId : {20u, 21u}) {
            char szName[] = "/tmp/termsim_publishXXXXXX";
            const int nFile = mkstemp(szName);
            const std::string strBytes(100000, char('a' + nId % 26));
            EXPECT_EQ(write(nFile, strBytes.data(), strBytes.size()), ssize_t(strBytes.size()));
            close(nFile);
            m_vecFiles.push_back(szName);
        }
        m_vecEntries.push_back(document(1, 1, m_strSchedule));
        m_vecEntries.push_back(document(7, 20, m_aMaterialDocs[0]));
        m_vecEntries.push_back(document(7, 21, m_aMaterialDocs[1]));
        for (size_t i = 0; i < m_vecFiles.size(); ++i) {
            NET_UIPS_FILE_ENTRY entry{};
            entry.dwKind = 4;
            entry.dwId = 20 + uint32_t(i);
            entry.dwLength = 100000;
            std::snprintf(entry.szPath, sizeof(entry.szPath), "%s", m_vecFiles[i].c_str());
            m_vecEntries.push_back(entry);
        }
    }
    ~CPublishHost()
    {
        for (const std::string& strFile : m_vecFiles)
            std::remove(strFile.c_str());
    }
    CPublishHost(const CPublishHost&) = delete;
    CPublishHost& operator=(const CPublishHost&) = delete;

    static int callback(int nSlot, uint32_t nType, void*, uint32_t, void* pOut, uint32_t, void* pUser)
    {
        auto* pHost = static_cast<CPublishHost*>(pUser);
        if (nType != NET_UIPS_CB_PUBLISH)
            return 1;
        auto* pDesc = static_cast<NET_UIPS_PUBLISH_DESC*>(pOut);
        pDesc->wCount = static_cast<uint16_t>(pHost->m_vecEntries.size());
        pDesc->pEntries = pHost->m_vecEntries.data();
        std::lock_guard<std::mutex> lock(pHost->m_mutex);
        pHost->m_vecSlots.push_back(nSlot);
        pHost->m_changed.notify_all();
        return 1;
    }

    // The slot of the nth publish accepted, -1 when none came in time.
    int slot(size_t n)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool bCame = m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_vecSlots.size() > n; });
        return bCame ? m_vecSlots[n] : -1;
    }

    size_t fileCount() const { return m_vecEntries.size(); }

    // The documents of materials 20 and 21 from the next publish on; set
    // while no publish runs.
    void setMaterialDocuments(const std::string& strFirst, const std::string& strSecond)
    {
        m_aMaterialDocs[0] = strFirst;
        m_aMaterialDocs[1] = strSecond;
        for (size_t i = 0; i < 2; ++i)
            m_vecEntries[1 + i] = document(7, 20 + uint32_t(i), m_aMaterialDocs[i]);
    }

private:
    static NET_UIPS_FILE_ENTRY document(uint32_t nKind, uint32_t nId, const std::string& strBytes)
    {
        NET_UIPS_FILE_ENTRY entry{};
        entry.dwKind = nKind;
        entry.dwId = nId;
        entry.dwLength = uint32_t(strBytes.size());
        entry.pData = strBytes.data();
        return entry;
    }

    const std::string m_strSchedule = "<schedule/>";
    std::string m_aMaterialDocs[2] = {"<material/>", "<material/>"};
    std::vector<std::string> m_vecFiles;
    std::vector<NET_UIPS_FILE_ENTRY> m_vecEntries;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_vecSlots;
};

class PublishScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(NET_UIPS_Init(), 1);
        NET_UIPS_LISTEN_PARAM param{};
        std::snprintf(param.szListenAddr, sizeof(param.szListenAddr), "127.0.0.1");
        param.fnCallback = &CPublishHost::callback;
        param.pUserData = &m_host;
        m_nHandle = NET_UIPS_InfoPublishListen(&param);
        ASSERT_GE(m_nHandle, 0);
        m_nPort = NET_UIPS_GetListenPort(m_nHandle);
        // A terminal that never sends its list is given up after 1 s of silence.
        ASSERT_EQ(NET_UIPS_SetListWait(m_nHandle, 1000), 1);
    }
    void TearDown() override
    {
        if (m_nHandle >= 0)
            NET_UIPS_StopInfoPublisListen(m_nHandle);
        NET_UIPS_Fini();
    }

    // The server's end of the publish in the slot: its state and whether the
    // terminal confirmed the package (progress 100).
    std::pair<uint32_t, bool> serverEnd(int nSlot) const
    {
        uint32_t nState = 0;
        uint32_t nProgress = 0;
        for (int i = 0; i < 2000; ++i) {
            NET_UIPS_GetUploadState(m_nHandle, nSlot, &nState);
            NET_UIPS_GetProgress(m_nHandle, nSlot, &nProgress);
            if ((nState != NET_UIPS_STATE_NONE && nState != NET_UIPS_STATE_PUBLISHING) || nProgress == 100)
                break;
            usleep(10000);
        }
        return {nState, nProgress == 100};
    }

    CPublishHost m_host;
    int m_nHandle = -1;
    int m_nPort = 0;
};

} // namespace

TEST_F(PublishScriptTest, EachFetchWordEndsTheFetchAsScripted)
{
    struct SCase
    {
        const char* szWord; // the script line before the fetch ("" for a clean fetch)
        uint32_t nState;    // the server's end
        bool bDelivered;    // the server counts the package confirmed
        size_t nFilesKept;  // what the terminal keeps
        bool bComplete;     // the terminal saw the end header
        int nAtLeastMs;     // the fetch takes at least this long
    };
    const size_t nAll = m_host.fileCount();
    const SCase cases[] = {
        {"", NET_UIPS_STATE_PUBLISHING, true, nAll, true, 0},
        {"publish-cut T 100%", NET_UIPS_STATE_PUBLISH_UNCONFIRMED, false, nAll - 1, false, 0},
        {"publish-cut T 50%", NET_UIPS_STATE_PUBLISH_LINK_FAIL, false, 3, false, 0},
        {"publish-list-after T 1500", NET_UIPS_STATE_PUBLISHING, true, nAll, true, 1500},
        {"publish-list-never T", NET_UIPS_STATE_PUBLISH_NO_LIST, false, 3, false, 1000},
        {"publish-status-after-last T 3", 3, false, nAll - 1, false, 0},
        {"publish-status T 3", 3, false, 3, false, 0},
    };
    int nHost = 40;
    size_t nPublish = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWord);
        std::ostringstream log;
        termsim::CScript script(log);
        std::istringstream text("server 127.0.0.1 7660 56660\nterminal T ip=127.0.0." + std::to_string(nHost++) + "\n" +
                                c.szWord + "\nfetch T schedule 1 " + std::to_string(m_nPort) +
                                "\nwait-fetched T 1 30000\n");
        const auto tStart = std::chrono::steady_clock::now();
        std::string strError;
        ASSERT_TRUE(script.run(text, strError)) << strError << "\n" << log.str();
        const auto elapsed = std::chrono::steady_clock::now() - tStart;
        const std::vector<termsim::SFetchRecord> fetches = script.terminal("T")->publisher().fetches();
        ASSERT_EQ(fetches.size(), 1u);
        EXPECT_EQ(fetches.front().result.files.size(), c.nFilesKept) << fetches.front().result.strError;
        EXPECT_EQ(fetches.front().result.bComplete, c.bComplete) << fetches.front().result.strError;
        EXPECT_GE(elapsed, std::chrono::milliseconds(c.nAtLeastMs));
        const int nSlot = m_host.slot(nPublish++);
        ASSERT_GE(nSlot, 0);
        const auto end = serverEnd(nSlot);
        EXPECT_EQ(end.first, c.nState);
        EXPECT_EQ(end.second, c.bDelivered);
    }
}

// publish-stall takes a share of the material total from 1 to 100 %, like publish-cut's share.
TEST_F(PublishScriptTest, TheStallWordTakesAShareFromOneToAHundredPercent)
{
    const std::pair<const char*, bool> cases[] = {
        {"0%", false},  {"1%", true},    {"2%", true},  {"50%", true}, {"99%", true},
        {"100%", true}, {"101%", false}, {"50", false}, {"%", false},  {"-1%", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        std::ostringstream log;
        termsim::CScript script(log);
        std::istringstream text(std::string("server 127.0.0.1 7660 56660\nterminal T ip=127.0.0.70\npublish-stall T ") +
                                c.first + "\n");
        std::string strError;
        EXPECT_EQ(script.run(text, strError), c.second) << strError;
    }
}

// A terminal keeps a material only when it came with the size its document
// states: after the last byte of one that differs it reports status 6 (a
// length not taken) and keeps neither it nor what would follow; a document
// that states no size lets any size through.
TEST_F(PublishScriptTest, AMaterialOfAnotherSizeThanItsDocumentStatesIsRefused)
{
    const auto stating = [](const std::string& strSize) {
        return "<Material version=\"v2.0\"><id>2</id><fileName>M2.txt</fileName><fileSize>" + strSize +
            "</fileSize><duration>0</duration></Material>";
    };
    struct SCase
    {
        const char* szWhat;
        std::string strFirst; // material 20's document
        std::string strSecond;
        size_t nFilesKept;
        uint32_t nState;
        std::string strError;
    };
    const size_t nAll = m_host.fileCount();
    const std::string strRefused = " came; refused with status 6";
    const SCase cases[] = {
        {"both as stated", stating("100000"), stating("100000"), nAll, NET_UIPS_STATE_PUBLISHING, ""},
        {"no size stated", "<material/>", stating(""), nAll, NET_UIPS_STATE_PUBLISHING, ""},
        {"not a number", stating("1e5"), stating("-100000"), nAll, NET_UIPS_STATE_PUBLISHING, ""},
        {"the first one byte short", stating("99999"), stating("100000"), nAll - 2, 6,
         "material 20: its document states 99999 bytes, 100000" + strRefused},
        {"the second one byte over", stating("100000"), stating("100001"), nAll - 1, 6,
         "material 21: its document states 100001 bytes, 100000" + strRefused},
        {"stated empty", stating("0"), stating("100000"), nAll - 2, 6,
         "material 20: its document states 0 bytes, 100000" + strRefused},
        {"stated 2^32 more", stating("4295067296"), stating("100000"), nAll - 2, 6,
         "material 20: its document states 4295067296 bytes, 100000" + strRefused},
    };
    int nHost = 80;
    size_t nPublish = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.szWhat);
        m_host.setMaterialDocuments(c.strFirst, c.strSecond);
        std::ostringstream log;
        termsim::CScript script(log);
        std::istringstream text("server 127.0.0.1 7660 56660\nterminal T ip=127.0.0." + std::to_string(nHost++) +
                                "\nfetch T schedule 1 " + std::to_string(m_nPort) + "\nwait-fetched T 1 30000\n");
        std::string strError;
        ASSERT_TRUE(script.run(text, strError)) << strError << "\n" << log.str();
        const std::vector<termsim::SFetchRecord> fetches = script.terminal("T")->publisher().fetches();
        ASSERT_EQ(fetches.size(), 1u);
        EXPECT_EQ(fetches.front().result.files.size(), c.nFilesKept);
        EXPECT_EQ(fetches.front().result.bComplete, c.strError.empty());
        EXPECT_EQ(fetches.front().result.strError, c.strError);
        const int nSlot = m_host.slot(nPublish++);
        ASSERT_GE(nSlot, 0);
        const auto end = serverEnd(nSlot);
        EXPECT_EQ(end.first, c.nState);
        EXPECT_EQ(end.second, c.strError.empty());
    }
}
