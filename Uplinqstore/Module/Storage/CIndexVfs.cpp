#include "Module/Storage/CIndexVfs.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <string>

#include <sqlite3.h>

#include "Module/Business/UssCommon.h"

namespace NETUplinq {

namespace {

constexpr char kBaseVfsName[] = "unix-excl";
constexpr char kVfsName[] = "uss-index";
// The log's layout: a 32-byte header, then frames of a 24-byte header and a
// page; bytes 4 to 7 of a frame's header (big-endian) are the index's size in
// pages after the commit for a commit's last frame, 0 for the others.
constexpr int kLogHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
// The underlying layer writes less than 128 KiB in one call (it reports a
// longer write as a full disk); a frame's page is 64 KiB at most. Held frames
// are written once they reach the difference, so a frame more always fits.
constexpr std::size_t kMostWriteBytes = 128 * 1024 - 1;
constexpr std::size_t kMostHeldBytes = kMostWriteBytes - (kFrameHeaderBytes + 64 * 1024);

sqlite3_vfs *g_pBase = nullptr;
sqlite3_vfs g_vfs;

// The frames written since the last write to the file, which start at llStart.
struct SHeldFrames
{
    std::string strBytes;
    sqlite3_int64 llStart = 0;
    bool bPageNext = false; // a frame's header is held, its page comes next
    bool bCommit = false;   // that frame is a commit's last
};

struct SLogFile
{
    sqlite3_file base;   // methods: kLogMethods
    sqlite3_file *pReal; // the underlying layer's file, in the memory after this one
    SHeldFrames *pHeld;
};

SLogFile *LogOf(sqlite3_file *pFile)
{
    return reinterpret_cast<SLogFile *>(pFile);
}

const sqlite3_io_methods &Real(const SLogFile *pLog)
{
    return *pLog->pReal->pMethods;
}

bool IsCommitFrame(const void *pHeader)
{
    const auto *pBytes = static_cast<const unsigned char *>(pHeader);
    return (pBytes[4] | pBytes[5] | pBytes[6] | pBytes[7]) != 0;
}

int WriteHeld(SLogFile *pLog)
{
    SHeldFrames &held = *pLog->pHeld;
    held.bPageNext = false;
    held.bCommit = false;
    if (held.strBytes.empty()) {
        return SQLITE_OK;
    }
    const int iResult =
        Real(pLog).xWrite(pLog->pReal, held.strBytes.data(), static_cast<int>(held.strBytes.size()), held.llStart);
    held.strBytes.clear();
    return iResult;
}

// Holds the write when it is a frame's header or the page after a held
// header; true when held (iResult then tells whether the frames written with
// it, if any, were written).
bool Hold(SLogFile *pLog, const void *pData, int iAmount, sqlite3_int64 llOffset, int &iResult)
{
    SHeldFrames &held = *pLog->pHeld;
    const bool bFollows =
        !held.strBytes.empty() && llOffset == held.llStart + static_cast<sqlite3_int64>(held.strBytes.size());
    const bool bPage = held.bPageNext && bFollows;
    const bool bHeader = !held.bPageNext && iAmount == kFrameHeaderBytes && llOffset >= kLogHeaderBytes &&
        (held.strBytes.empty() || bFollows);
    if (!bPage && !bHeader) {
        return false;
    }
    try {
        held.strBytes.append(static_cast<const char *>(pData), static_cast<std::size_t>(iAmount));
    } catch (const std::bad_alloc &) {
        return false; // written through, after what is held
    }
    if (bHeader) {
        if (held.strBytes.size() == kFrameHeaderBytes) {
            held.llStart = llOffset;
        }
        held.bPageNext = true;
        held.bCommit = IsCommitFrame(pData);
        iResult = SQLITE_OK;
        return true;
    }
    held.bPageNext = false;
    iResult = held.bCommit || held.strBytes.size() >= kMostHeldBytes ? WriteHeld(pLog) : SQLITE_OK;
    return true;
}

// The underlying file's own call, made once the held frames are written when
// bWriteFirst (every call but the locks, the sector size and the device's
// characteristics).
template<auto Method, bool bWriteFirst, typename... Args>
int Pass(sqlite3_file *pFile, Args... args)
{
    SLogFile *pLog = LogOf(pFile);
    const int iResult = bWriteFirst ? WriteHeld(pLog) : SQLITE_OK;
    return iResult != SQLITE_OK ? iResult : (Real(pLog).*Method)(pLog->pReal, args...);
}

int LogWrite(sqlite3_file *pFile, const void *pData, int iAmount, sqlite3_int64 llOffset)
{
    SLogFile *pLog = LogOf(pFile);
    int iResult = SQLITE_OK;
    if (Hold(pLog, pData, iAmount, llOffset, iResult)) {
        return iResult;
    }
    return Pass<&sqlite3_io_methods::xWrite, true>(pFile, pData, iAmount, llOffset);
}

int LogClose(sqlite3_file *pFile)
{
    SLogFile *pLog = LogOf(pFile);
    const int iWritten = WriteHeld(pLog);
    const int iClosed = Real(pLog).xClose(pLog->pReal);
    delete pLog->pHeld;
    pLog->pHeld = nullptr;
    return iWritten != SQLITE_OK ? iWritten : iClosed;
}

int LogFetch(sqlite3_file *pFile, sqlite3_int64 llOffset, int iAmount, void **ppData)
{
    SLogFile *pLog = LogOf(pFile);
    *ppData = nullptr;
    const int iResult = WriteHeld(pLog);
    if (iResult != SQLITE_OK || Real(pLog).iVersion < 3) {
        return iResult; // no mapping: sqlite reads instead
    }
    return Real(pLog).xFetch(pLog->pReal, llOffset, iAmount, ppData);
}

// The underlying file's shared-memory and mapping calls, which its methods
// have from version iVersion on; iMissing without them.
template<auto Method, int iVersion, int iMissing, typename... Args>
int PassFrom(sqlite3_file *pFile, Args... args)
{
    SLogFile *pLog = LogOf(pFile);
    return Real(pLog).iVersion >= iVersion ? (Real(pLog).*Method)(pLog->pReal, args...) : iMissing;
}

void LogShmBarrier(sqlite3_file *pFile)
{
    SLogFile *pLog = LogOf(pFile);
    if (Real(pLog).iVersion >= 2) {
        Real(pLog).xShmBarrier(pLog->pReal);
    }
}

const sqlite3_io_methods kLogMethods = {
    3,
    LogClose,
    &Pass<&sqlite3_io_methods::xRead, true>,
    LogWrite,
    &Pass<&sqlite3_io_methods::xTruncate, true>,
    &Pass<&sqlite3_io_methods::xSync, true>,
    &Pass<&sqlite3_io_methods::xFileSize, true>,
    &Pass<&sqlite3_io_methods::xLock, false>,
    &Pass<&sqlite3_io_methods::xUnlock, false>,
    &Pass<&sqlite3_io_methods::xCheckReservedLock, false>,
    &Pass<&sqlite3_io_methods::xFileControl, true>,
    &Pass<&sqlite3_io_methods::xSectorSize, false>,
    &Pass<&sqlite3_io_methods::xDeviceCharacteristics, false>,
    &PassFrom<&sqlite3_io_methods::xShmMap, 2, SQLITE_IOERR_SHMMAP>,
    &PassFrom<&sqlite3_io_methods::xShmLock, 2, SQLITE_IOERR_SHMLOCK>,
    LogShmBarrier,
    &PassFrom<&sqlite3_io_methods::xShmUnmap, 2, SQLITE_OK>,
    LogFetch,
    &PassFrom<&sqlite3_io_methods::xUnfetch, 3, SQLITE_OK>,
};

int OpenFile(sqlite3_vfs *, const char *szName, sqlite3_file *pFile, int iFlags, int *pOutFlags)
{
    if ((iFlags & SQLITE_OPEN_WAL) == 0) {
        return g_pBase->xOpen(g_pBase, szName, pFile, iFlags, pOutFlags);
    }
    SLogFile *pLog = LogOf(pFile);
    pLog->base.pMethods = nullptr; // sqlite closes only what opened
    pLog->pReal = reinterpret_cast<sqlite3_file *>(pLog + 1);
    pLog->pHeld = new (std::nothrow) SHeldFrames;
    if (pLog->pHeld == nullptr) {
        return SQLITE_NOMEM;
    }
    try {
        pLog->pHeld->strBytes.reserve(kMostWriteBytes);
    } catch (const std::bad_alloc &) {
        // Grows as frames come, or writes them through.
    }
    const int iResult = g_pBase->xOpen(g_pBase, szName, pLog->pReal, iFlags, pOutFlags);
    if (iResult != SQLITE_OK) {
        delete pLog->pHeld;
        pLog->pHeld = nullptr;
        return iResult;
    }
    pLog->base.pMethods = &kLogMethods;
    return SQLITE_OK;
}

} // namespace

const char *CIndexVfs::Name()
{
    static std::once_flag s_once;
    static const char *s_szName = nullptr;
    std::call_once(s_once, [] {
        g_pBase = sqlite3_vfs_find(kBaseVfsName);
        if (g_pBase == nullptr) {
            USS_LOG_ERR("sqlite has no \"%s\" file layer: the index opens with its default one", kBaseVfsName);
            return;
        }
        g_vfs = *g_pBase; // its calls, which read its own data through the copy
        g_vfs.szOsFile = static_cast<int>(sizeof(SLogFile)) + g_pBase->szOsFile;
        g_vfs.pNext = nullptr;
        g_vfs.zName = kVfsName;
        g_vfs.xOpen = &OpenFile;
        const int iResult = sqlite3_vfs_register(&g_vfs, 0);
        if (iResult != SQLITE_OK) {
            USS_LOG_ERR("the index's file layer could not be registered: %s", sqlite3_errstr(iResult));
            return;
        }
        s_szName = kVfsName;
    });
    return s_szName;
}

} // namespace NETUplinq
