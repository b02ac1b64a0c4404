// One log object: a level filter and three outputs (standard output, the
// debugger output, which is standard error here, and rotating files in a folder).
// Callers format lines on their own thread and queue them into a 2 MB ring; one
// writer thread per object writes them out. A local XML file, re-read by the
// housekeeping thread, may take over level, folder and deletion mode.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include "Depend/XMLBase/CXmlBase.h"
#include "zpr/ZprRuntime.h"

namespace Wirekit {

class CLogModule
{
public:
    enum EOutput
    {
        OUTPUT_STDOUT = 0,
        OUTPUT_DEBUG = 1,
        OUTPUT_FILE = 2
    };
    static constexpr uint32_t kRingSize = 2 * 1024 * 1024;
    static constexpr uint32_t kDefaultFileSize = 2097152;
    static constexpr int kLineSize = 1024;

    CLogModule();
    ~CLogModule();
    CLogModule(const CLogModule &) = delete;
    CLogModule &operator=(const CLogModule &) = delete;

    int WriteLog(int iLevel, const char *szText);
    int SetLogFile(int iLevel, const char *szDir, int bAutoDelete, uint32_t dwPriority);
    int EnablePrint(int iKind, const char *szDir, uint32_t dwMaxSize, int bAutoDelete);
    int DisablePrint(int iKind);
    void SetLogLevel(int iLevel) { m_iLevel = iLevel; }
    int GetLogLevel() const { return m_iLevel; }
    int SetPrintDebug(int bFlag);
    void SetFilePrefix(const char *szName);
    void SetFirstContent(const char *szText);
    int SetLogDir(const char *szDir, uint32_t dwMaxSize);
    void SetCfgPath(const char *szPath);
    // Configuration re-read period; the housekeeping thread calls CheckLocalCfg once a second.
    void SetCfgPeriodMs(uint32_t dwPeriodMs);
    void CheckLocalCfg();
    bool IsCfgFromFile() const { return m_bCfgFromFile != 0; }
    std::string GetDirectory();
    // Stops the writer after it has written everything queued; waits for it.
    void Close();
    // Waits until every queued line has been written (tests and shutdown).
    void Flush();

private:
    int StartWriteThread();
    void StopWriteThread();
    int PushLog(const char *pLine, uint32_t dwLength);
    static unsigned int WriterRoutine(void *pArg);
    void WriteLine(const char *pLine, uint32_t dwLength);
    int WriteToFile(const char *pData, uint32_t dwLength);
    void CloseFileOutput();
    bool AnyOutputOn() const;
    int ParseLogCfg();
    void RestoreSavedCfg();

    struct QueuedLine
    {
        uint32_t m_dwPos;
        uint32_t m_dwLength;
    };

    char m_szCfgPath[260] = {};
    std::atomic<int> m_bRunning{0};
    std::recursive_mutex m_lockState;
    std::atomic<int> m_bClosing{0};
    std::atomic<int> m_bPrintStdout{0};
    std::atomic<int> m_bPrintDebug{0};
    std::atomic<int> m_bPrintFile{0};
    int m_bStdoutFirst = 1;
    int m_bDebugFirst = 1;
    int m_bFileFirst = 1;
    uqzpr::ZPR_HANDLE m_hWriteThread = nullptr;
    std::atomic<int> m_bWriteExit{0};
    std::mutex m_lockQueue;
    std::condition_variable m_queueChanged;
    char *m_pRing = nullptr;
    uint32_t m_dwRingWrite = 0;
    std::deque<QueuedLine> m_queLine;
    std::recursive_mutex m_lockFile;
    uqzpr::ZPR_FILE_T m_hFile = uqzpr::ZPR_INVALID_FILE;
    std::string m_strOpenStem; // folder, prefix and number of the open file
    uint32_t m_dwFileIndex = 0;
    uint32_t m_dwMaxFileSize = 0;
    std::mutex m_lockCfg; // one configuration reading at a time; guards path, period and parser
    uint32_t m_dwCfgPeriodMs = 10000;
    uint32_t m_dwCfgTick = 0;
    std::atomic<int> m_bAutoDelete{1};
    std::atomic<int> m_iLevel{3};
    char m_szDirectory[256] = {};
    int m_bSavedAutoDelete = 1;
    int m_iSavedLevel = 3;
    char m_szSavedDirectory[256] = {};
    int m_bNewFileSet = 0;
    std::atomic<int> m_bCfgFromFile{0};
    char m_szFilePrefix[30] = "SdkLog_";
    char m_szFirstContent[1024] = {};
    uint32_t m_dwCfgPriority = 1;
    CXmlBase m_xmlCfg;
};

// Default log folder: "log/sdklog/" under the host program's folder.
std::string DefaultLogFolder();

} // namespace Wirekit
