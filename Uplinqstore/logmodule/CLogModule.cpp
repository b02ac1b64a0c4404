/*
 * Takes log lines from callers, stamps them with time and level, and prints them from one
 * background thread to stdout, the debug output and numbered files. WriteLog formats a line,
 * starts the thread on demand and copies the line into a ring buffer; WriterRoutine takes lines
 * out oldest first and hands them to WriteLine. The queue lock guards the ring, the file lock the
 * file, folder and prefix, and the state lock starting and stopping. Settings come from direct
 * calls or from an XML file polled by CheckLocalCfg, which overrides SetLogFile while it is in
 * force.
 */
#include "logmodule/CLogModule.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Base/CoreGlobalCtrl/CCoreGlobalCtrlBase.h"
#include "Base/Utils/CoreLog.h"

using namespace uqzpr;

namespace Wirekit {

namespace {

const char *LevelName(int iLevel)
{
    switch (iLevel) {
    case 1: return "ERR";
    case 2: return "DBG";
    case 3: return "INF";
    default: return "DISABLE";
    }
}

} // namespace

std::string DefaultLogFolder()
{
    return ZPR_GetProgramFolder() + "log/sdklog/";
}

CLogModule::CLogModule() = default;

CLogModule::~CLogModule()
{
    // The writer thread uses this object's members, so it has to be joined before they are
    // destroyed.
    Close();
}

bool CLogModule::AnyOutputOn() const
{
    return m_bPrintStdout != 0 || m_bPrintDebug != 0 || m_bPrintFile != 0;
}

// Returns 0 once the line is queued, not once it is printed. Negative results mean the line is
// lost: -3 level above the set one or negative, -5 no output on, -2 closing or stopped, -4 no room
// in the ring. A full ring drops the line instead of making the caller wait.
int CLogModule::WriteLog(int iLevel, const char *szText)
{
    if (iLevel > m_iLevel || iLevel < 0) {
        return -3;
    }
    if (!AnyOutputOn()) {
        return -5;
    }
    // The thread is started by the first line that has somewhere to go, and again after
    // StopWriteThread ended it because the last output was switched off.
    if (m_bRunning == 0) {
        const int iRet = StartWriteThread();
        if (iRet != 0) {
            return iRet;
        }
    }
    char szLine[kLineSize];
    ZPR_TIME_EXP exp{};
    int iHead = 0;
    if (ZPR_ExpTimeLocal(ZPR_TimeNow(), &exp) == 0) {
        iHead = std::snprintf(szLine, sizeof(szLine), "[%04u-%02u-%02u %02u:%02u:%02u.%03u][%s] ",
                              static_cast<unsigned>(exp.tm_year + 1900), static_cast<unsigned>(exp.tm_mon + 1),
                              static_cast<unsigned>(exp.tm_mday), static_cast<unsigned>(exp.tm_hour),
                              static_cast<unsigned>(exp.tm_min), static_cast<unsigned>(exp.tm_sec),
                              static_cast<unsigned>(exp.tm_usec / 1000), LevelName(iLevel));
    } else {
        iHead = std::snprintf(szLine, sizeof(szLine), "[LocalTime out of range][%s] ", LevelName(iLevel));
    }
    if (iHead < 0) {
        return -7;
    }
    // A text that does not fit is cut so that the line, CR LF and the zero fit.
    const size_t uRoom = sizeof(szLine) - static_cast<size_t>(iHead) - 3;
    // strnlen stops at the room left, so a longer text is not scanned to its end. A null text
    // gives a line with the head alone.
    const size_t uText = szText != nullptr ? strnlen(szText, uRoom) : 0;
    std::memcpy(szLine + iHead, szText != nullptr ? szText : "", uText);
    size_t uLen = static_cast<size_t>(iHead) + uText;
    szLine[uLen++] = '\r';
    szLine[uLen++] = '\n';
    // The zero is queued and counted too, because the debug output needs a terminated string. With
    // a 31-character head and the text "abc", uLen ends at 37, of which WriteLine sends 36 to
    // stdout and the file.
    szLine[uLen++] = '\0';
    return PushLog(szLine, static_cast<uint32_t>(uLen));
}

int CLogModule::StartWriteThread()
{
    std::lock_guard<std::recursive_mutex> state(m_lockState);
    // Checked again under the lock: two threads may both have seen the flag at 0 in WriteLog, and
    // the second must not start another writer.
    if (m_bRunning != 0) {
        return 0;
    }
    // Set by Close, so a late WriteLog cannot bring the thread back while the object is being shut
    // down.
    if (m_bClosing != 0) {
        return -2;
    }
    {
        std::lock_guard<std::mutex> queue(m_lockQueue);
        if (m_pRing == nullptr) {
            m_pRing = static_cast<char *>(std::malloc(kRingSize));
            if (m_pRing == nullptr) {
                return -1;
            }
        }
        m_queLine.clear();
        m_dwRingWrite = 0;
        m_bWriteExit = 0;
    }
    m_hWriteThread = ZPR_Thread_Create(WriterRoutine, this, 0x20000);
    if (m_hWriteThread == nullptr) {
        return -1;
    }
    // Set only once the thread exists, since PushLog accepts lines by this flag. The writer itself
    // waits on the queue and the exit flag, so it may already be running before this point.
    m_bRunning = 1;
    return 0;
}

// Ends the writer after it has printed what is queued, then closes the file and frees the ring.
// The writer takes the queue and file locks, so a caller holding either one would wait here for
// ever.
void CLogModule::StopWriteThread()
{
    std::lock_guard<std::recursive_mutex> state(m_lockState);
    if (m_bRunning == 0) {
        return;
    }
    {
        std::lock_guard<std::mutex> queue(m_lockQueue);
        // Clearing the flag under the queue lock makes PushLog refuse new lines, so the writer has
        // a finite rest to drain. It also releases threads waiting in Flush.
        m_bRunning = 0;
        m_bWriteExit = 1;
    }
    m_queueChanged.notify_all();
    ZPR_Thread_Wait(m_hWriteThread);
    m_hWriteThread = nullptr;
    {
        std::lock_guard<std::recursive_mutex> file(m_lockFile);
        CloseFileOutput();
    }
    std::lock_guard<std::mutex> queue(m_lockQueue);
    m_queLine.clear();
    // Freed only after the join, because the writer reads line bytes from the ring without holding
    // the queue lock.
    std::free(m_pRing);
    m_pRing = nullptr;
}

void CLogModule::Close()
{
    m_bClosing = 1;
    StopWriteThread();
}

void CLogModule::Flush()
{
    std::unique_lock<std::mutex> queue(m_lockQueue);
    // A line leaves the queue after it has been written, so an empty queue means that the last
    // line has been handed to its outputs too. A stopped writer also ends the wait.
    m_queueChanged.wait(queue, [this] { return m_queLine.empty() || m_bRunning == 0; });
}

// Lines are kept in one piece and never split at the ring's end. Take a ring of 100 bytes, the
// oldest line at 40 and the write position at 90: a 20-byte line does not fit in the last 10
// bytes, but 40 > 20, so it goes to 0 and the write position becomes 20. Another 20 bytes then get
// -4, as 40 - 20 is not more than 20.
int CLogModule::PushLog(const char *pLine, uint32_t dwLength)
{
    std::lock_guard<std::mutex> queue(m_lockQueue);
    if (m_bRunning == 0 || m_pRing == nullptr) {
        return -2;
    }
    // Lines are taken oldest first, so the free room is the contiguous space
    // after the newest line or, wrapped, before the oldest one.
    uint32_t dwPos = 0;
    if (m_queLine.empty()) {
        m_dwRingWrite = 0;
        if (dwLength > kRingSize) {
            return -4;
        }
    } else {
        const uint32_t dwRead = m_queLine.front().m_dwPos;
        if (m_dwRingWrite > dwRead) {
            if (kRingSize - m_dwRingWrite >= dwLength) {
                dwPos = m_dwRingWrite;
            } else if (dwRead > dwLength) {
                dwPos = 0;
            } else {
                return -4;
            }
        } else if (dwRead - m_dwRingWrite > dwLength) {
            dwPos = m_dwRingWrite;
        } else {
            return -4;
        }
    }
    std::memcpy(m_pRing + dwPos, pLine, dwLength);
    m_queLine.push_back(QueuedLine{dwPos, dwLength});
    m_dwRingWrite = dwPos + dwLength;
    m_queueChanged.notify_all();
    return 0;
}

unsigned int CLogModule::WriterRoutine(void *pArg)
{
    auto *pLog = static_cast<CLogModule *>(pArg);
    std::unique_lock<std::mutex> queue(pLog->m_lockQueue);
    for (;;) {
        pLog->m_queueChanged.wait(queue, [pLog] { return !pLog->m_queLine.empty() || pLog->m_bWriteExit != 0; });
        // The exit flag alone does not end the loop: lines still queued are written first.
        if (pLog->m_queLine.empty()) {
            break;
        }
        const QueuedLine line = pLog->m_queLine.front();
        const char *pText = pLog->m_pRing + line.m_dwPos;
        // Output runs without the queue lock, so callers can go on queueing during a slow write.
        // The line stays at the front meanwhile, which keeps PushLog from reusing its bytes.
        queue.unlock();
        pLog->WriteLine(pText, line.m_dwLength);
        queue.lock();
        // The bytes go back to the ring only now that the line is written.
        pLog->m_queLine.pop_front();
        pLog->m_queueChanged.notify_all();
    }
    return 0;
}

void CLogModule::WriteLine(const char *pLine, uint32_t dwLength)
{
    // Drops the closing zero from the count for stdout and the file; ZPR_OutputDebugString gets
    // the terminated text as it is.
    const uint32_t dwText = dwLength > 0 ? dwLength - 1 : 0;
    // The file lock also keeps the first content steady while it is written.
    std::lock_guard<std::recursive_mutex> file(m_lockFile);
    if (m_bPrintStdout != 0) {
        if (m_bStdoutFirst != 0) {
            std::fputs(m_szFirstContent, stdout);
            m_bStdoutFirst = 0;
        }
        std::fwrite(pLine, 1, dwText, stdout);
    }
    if (m_bPrintDebug != 0) {
        if (m_bDebugFirst != 0) {
            ZPR_OutputDebugString(m_szFirstContent);
            m_bDebugFirst = 0;
        }
        ZPR_OutputDebugString(pLine);
    }
    if (m_bPrintFile != 0) {
        // The first content goes out once, ahead of the first line. SetLogDir arms it again when
        // the folder changes, but a file begun because the last one was full does not get it.
        if (m_bFileFirst != 0) {
            const auto dwFirst = static_cast<uint32_t>(std::strlen(m_szFirstContent));
            if (dwFirst > 0) {
                WriteToFile(m_szFirstContent, dwFirst);
            }
            m_bFileFirst = 0;
        }
        WriteToFile(pLine, dwText);
    }
}

// The file being written is named with "_W.log" and gets its final name when it is finished. That
// happens when the next data would pass the size limit or when the folder has changed. The size is
// checked only for a file already open, so a new file takes its first data whatever the length.
int CLogModule::WriteToFile(const char *pData, uint32_t dwLength)
{
    std::lock_guard<std::recursive_mutex> file(m_lockFile);
    if (m_bPrintFile == 0) {
        return 0;
    }
    if (m_hFile != ZPR_INVALID_FILE) {
        int64_t llSize = 0;
        ZPR_SeekFile(m_hFile, 0, 0, 2, &llSize);
        if (m_bNewFileSet != 0 || static_cast<uint64_t>(llSize) + dwLength > m_dwMaxFileSize) {
            ZPR_CloseFile(m_hFile);
            m_hFile = ZPR_INVALID_FILE;
            // The open file is finished under the folder and prefix it was opened with.
            std::string finished = m_strOpenStem;
            if (m_bAutoDelete != 0) {
                finished += ".log";
            } else {
                ZPR_TIME_EXP exp{};
                ZPR_ExpTimeLocal(ZPR_TimeNow(), &exp);
                char szStamp[64];
                std::snprintf(szStamp, sizeof(szStamp), "_%02d%02d_%02d%02d%02d%03d.log", exp.tm_mon + 1, exp.tm_mday,
                              exp.tm_hour, exp.tm_min, exp.tm_sec, exp.tm_usec / 1000);
                finished += szStamp;
            }
            if (ZPR_RenameFile((m_strOpenStem + "_W.log").c_str(), finished.c_str()) != 0) {
                ZPR_OutputDebug("Fieldlink---rename fail.");
                return -10;
            }
            if (m_bNewFileSet != 0) {
                m_dwFileIndex = 0;
            } else if (m_bAutoDelete != 0) {
                uint32_t dwCount = GetCoreBaseGlobalCtrl()->GetLogFileCount();
                if (dwCount == 0) {
                    dwCount = 10;
                }
                // With a count of 10 the index runs 0, 1 .. 9 and then back to 1, not 0. File
                // numbers are index + 1, so numbers 2 to 10 are reused while file 1, holding the
                // start of the log, stays.
                m_dwFileIndex = (m_dwFileIndex + 1) % dwCount;
                if (m_dwFileIndex == 0) {
                    m_dwFileIndex = 1;
                }
            } else {
                ++m_dwFileIndex;
            }
        }
    }
    if (m_hFile == ZPR_INVALID_FILE) {
        const std::string stem = std::string(m_szDirectory) + m_szFilePrefix + std::to_string(m_dwFileIndex + 1);
        // When a number comes round again, the finished file of the earlier round is removed
        // before the new one is begun.
        ZPR_DeleteFile((stem + ".log").c_str());
        m_hFile = ZPR_OpenFile((stem + "_W.log").c_str(), ZPR_FILE_WRITE | ZPR_FILE_CREATE | ZPR_FILE_TRUNCATE, 0);
        if (m_hFile == ZPR_INVALID_FILE) {
            return -8;
        }
        m_strOpenStem = stem;
        m_bNewFileSet = 0;
    }
    ZPR_WriteFile(m_hFile, pData, dwLength, nullptr);
    return 0;
}

void CLogModule::CloseFileOutput()
{
    std::lock_guard<std::recursive_mutex> file(m_lockFile);
    m_bPrintFile = 0;
    if (m_hFile != ZPR_INVALID_FILE) {
        ZPR_CloseFile(m_hFile);
        m_hFile = ZPR_INVALID_FILE;
    }
    // With the folder cleared, the next SetLogDir sees a change whatever folder it gets, so
    // numbering restarts and the first content is due again. An empty folder also tells
    // CheckLocalCfg that file output was off.
    m_szDirectory[0] = '\0';
    m_dwMaxFileSize = 0;
}

// Returns 1 on success and 0 with a last error for a level outside 0..3 or while the configuration
// file is in force. A call of lower priority than the last accepted one changes nothing, yet still
// returns 1.
int CLogModule::SetLogFile(int iLevel, const char *szDir, int bAutoDelete, uint32_t dwPriority)
{
    if (iLevel > 3 || iLevel < 0) {
        SetCoreLastError(CORE_ERR_PARAM);
        return 0;
    }
    if (m_bCfgFromFile != 0) {
        SetCoreLastError(CORE_ERR_LOG_CFG_FILE);
        return 0;
    }
    if (dwPriority < m_dwCfgPriority) {
        return 1;
    }
    m_dwCfgPriority = dwPriority;
    if (iLevel == 0) {
        m_bPrintDebug = 0;
        {
            // The inner block releases the file lock before StopWriteThread below; the writer
            // needs that lock to finish its last lines, so holding it across the join would
            // deadlock.
            std::lock_guard<std::recursive_mutex> file(m_lockFile);
            CloseFileOutput();
            m_bAutoDelete = 1;
        }
        if (!AnyOutputOn()) {
            StopWriteThread();
        }
    } else {
        m_iLevel = iLevel;
        m_bPrintDebug = 1;
        // Held over both the folder change and the delete setting, so the writer cannot finish a
        // file between them under a mix of old and new values. The lock is recursive because
        // SetLogDir takes it as well.
        std::lock_guard<std::recursive_mutex> file(m_lockFile);
        if (SetLogDir(szDir, 0) != 0) {
            return 0;
        }
        m_bAutoDelete = bAutoDelete != 0 ? 1 : 0;
    }
    SetCoreLastError(CORE_ERR_SUCCESS);
    return 1;
}

int CLogModule::EnablePrint(int iKind, const char *szDir, uint32_t dwMaxSize, int bAutoDelete)
{
    switch (iKind) {
    case OUTPUT_STDOUT: m_bPrintStdout = 1; return 0;
    case OUTPUT_DEBUG: m_bPrintDebug = 1; return 0;
    case OUTPUT_FILE: {
        std::lock_guard<std::recursive_mutex> file(m_lockFile);
        SetLogDir(szDir, dwMaxSize);
        m_bAutoDelete = bAutoDelete != 0 ? 1 : 0;
        return 0;
    }
    default: return -6;
    }
}

int CLogModule::DisablePrint(int iKind)
{
    switch (iKind) {
    case OUTPUT_STDOUT: m_bPrintStdout = 0; break;
    case OUTPUT_DEBUG: m_bPrintDebug = 0; break;
    case OUTPUT_FILE: {
        std::lock_guard<std::recursive_mutex> file(m_lockFile);
        CloseFileOutput();
        m_bAutoDelete = 1;
        break;
    }
    default: return -6;
    }
    if (!AnyOutputOn()) {
        StopWriteThread();
    }
    return 0;
}

int CLogModule::SetPrintDebug(int bFlag)
{
    m_bPrintDebug = bFlag != 0 ? 1 : 0;
    return m_bPrintDebug;
}

void CLogModule::SetFilePrefix(const char *szName)
{
    if (szName == nullptr) {
        CoreAssert();
        return;
    }
    // 22 characters plus the 7 of "SdkLog_" give a prefix of at most 29. A longer name is ignored
    // and the old prefix stays. A file already open keeps the name it was opened with.
    if (std::strlen(szName) > 22) {
        return;
    }
    std::lock_guard<std::recursive_mutex> file(m_lockFile);
    std::snprintf(m_szFilePrefix, sizeof(m_szFilePrefix), "%sSdkLog_", szName);
}

void CLogModule::SetFirstContent(const char *szText)
{
    if (szText != nullptr && std::strlen(szText) < sizeof(m_szFirstContent)) {
        std::lock_guard<std::recursive_mutex> file(m_lockFile);
        std::snprintf(m_szFirstContent, sizeof(m_szFirstContent), "%s", szText);
    }
}

// Brings the folder to one form, with '/' separators and a '/' at the end, so that "/a/log" and
// "/a/log/" count as the same folder and the open file goes on. Null selects DefaultLogFolder.
// Returns -6, with the settings unchanged, for a text over 254 characters or a folder that cannot
// be made.
int CLogModule::SetLogDir(const char *szDir, uint32_t dwMaxSize)
{
    std::string dir = szDir != nullptr ? std::string(szDir) : DefaultLogFolder();
    if (dir.size() > 254) {
        return -6;
    }
    for (char &c : dir) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (dir.empty() || dir.back() != '/') {
        dir += '/';
    }
    std::lock_guard<std::recursive_mutex> file(m_lockFile);
    if (ZPR_MakeDirs(dir.c_str()) != 0) {
        return -6;
    }
    if (dir != m_szDirectory) {
        // An open file is not closed here; the flag makes the next WriteToFile finish it under its
        // old name and restart the numbering.
        m_bNewFileSet = m_hFile != ZPR_INVALID_FILE ? 1 : 0;
        m_bFileFirst = 1;
        if (m_hFile == ZPR_INVALID_FILE) {
            m_dwFileIndex = 0;
        }
    }
    std::snprintf(m_szDirectory, sizeof(m_szDirectory), "%s", dir.c_str());
    m_dwMaxFileSize = dwMaxSize != 0 ? dwMaxSize : kDefaultFileSize;
    m_bPrintFile = 1;
    return 0;
}

void CLogModule::SetCfgPeriodMs(uint32_t dwPeriodMs)
{
    std::lock_guard<std::mutex> cfg(m_lockCfg);
    m_dwCfgPeriodMs = dwPeriodMs;
}

void CLogModule::SetCfgPath(const char *szPath)
{
    std::lock_guard<std::mutex> cfg(m_lockCfg);
    std::snprintf(m_szCfgPath, sizeof(m_szCfgPath), "%s", szPath != nullptr ? szPath : "");
}

std::string CLogModule::GetDirectory()
{
    std::lock_guard<std::recursive_mutex> file(m_lockFile);
    return m_szDirectory;
}

// Puts back the level, folder and delete setting that CheckLocalCfg saved, and lets SetLogFile
// work again. An empty saved folder means file output was off, so it is switched off again.
void CLogModule::RestoreSavedCfg()
{
    m_iLevel = m_iSavedLevel;
    std::lock_guard<std::recursive_mutex> file(m_lockFile);
    if (m_szSavedDirectory[0] != '\0') {
        SetLogDir(m_szSavedDirectory, 0);
    } else {
        CloseFileOutput();
    }
    m_bAutoDelete = m_bSavedAutoDelete;
    m_bCfgFromFile = 0;
}

void CLogModule::CheckLocalCfg()
{
    std::lock_guard<std::mutex> cfg(m_lockCfg);
    // Counts calls, not time: with a period of 5000 five calls only count and the sixth reads the
    // file. A period under 1000 reads it on every call.
    if (m_dwCfgTick < m_dwCfgPeriodMs / 1000) {
        ++m_dwCfgTick;
        return;
    }
    m_dwCfgTick = 0;
    const ZPR_FILE_T hFile = m_szCfgPath[0] != '\0' ? ZPR_OpenFile(m_szCfgPath, ZPR_FILE_READ, 0) : ZPR_INVALID_FILE;
    if (hFile == ZPR_INVALID_FILE) {
        if (m_bCfgFromFile != 0) {
            RestoreSavedCfg();
        }
        return;
    }
    char szText[1024] = {};
    unsigned int uRead = 0;
    const int iRead = ZPR_ReadFile(hFile, szText, sizeof(szText) - 1, &uRead);
    ZPR_CloseFile(hFile);
    // An unreadable file, or one without the expected root element, leaves the present settings
    // alone; only a file that cannot be opened or has no log section brings the saved ones back.
    if (iRead != 0) {
        return;
    }
    szText[uRead] = '\0';
    m_xmlCfg.Parse(szText);
    if (!m_xmlCfg.FindElem("SdkLocal") || !m_xmlCfg.IntoElem()) {
        return;
    }
    // The values in force before the file took over come back when it goes away.
    const int iLevel = m_iLevel;
    const int bAutoDelete = m_bAutoDelete;
    const std::string dir = GetDirectory();
    if (ParseLogCfg() == 1) {
        // Saved only when the file first takes over. Saving at a later reading would store the
        // file's own values as the ones to restore.
        if (m_bCfgFromFile == 0) {
            m_iSavedLevel = iLevel;
            m_bSavedAutoDelete = bAutoDelete;
            std::snprintf(m_szSavedDirectory, sizeof(m_szSavedDirectory), "%s", dir.c_str());
            m_bCfgFromFile = 1;
        }
    } else if (m_bCfgFromFile != 0) {
        RestoreSavedCfg();
    }
}

// Returns 0 when there is no log section and 1 when there is one, even if it has no level and so
// changes nothing. A level outside 0..3, such as 7, keeps the current level but still applies the
// folder and delete setting. A text that is not a number reads as 0 and switches the files off.
int CLogModule::ParseLogCfg()
{
    if (!m_xmlCfg.FindElem("SdkLog") || !m_xmlCfg.IntoElem()) {
        return 0;
    }
    if (!m_xmlCfg.FindElem("logLevel")) {
        m_xmlCfg.OutOfElem();
        return 1;
    }
    const int iLevel = std::atoi(m_xmlCfg.GetData());
    const char *szDir = m_xmlCfg.FindElem("logDirectory") ? m_xmlCfg.GetData() : nullptr;
    std::string dir = szDir != nullptr ? std::string(szDir).substr(0, 255) : std::string();
    // -1 stands for an absent element, which leaves the current setting as it is.
    int iAutoDelete = -1;
    if (m_xmlCfg.FindElem("autoDelete")) {
        const char *szValue = m_xmlCfg.GetData();
        iAutoDelete = (std::strncmp(szValue, "true", 4) == 0 || std::strncmp(szValue, "TRUE", 4) == 0) ? 1 : 0;
    }
    if (iLevel == 0) {
        // Level 0 switches this log's files off; the folder of the same reading does not turn them on again.
        DisablePrint(OUTPUT_FILE);
    } else {
        if (iLevel >= 1 && iLevel <= 3) {
            m_iLevel = iLevel;
        }
        std::lock_guard<std::recursive_mutex> file(m_lockFile);
        if (!dir.empty()) {
            SetLogDir(dir.c_str(), kDefaultFileSize);
        }
        if (iAutoDelete >= 0) {
            m_bAutoDelete = iAutoDelete;
        }
    }
    m_xmlCfg.OutOfElem();
    return 1;
}

} // namespace Wirekit
