// Files, folders, dynamic libraries, strings and small utilities of the runtime.
#include "ZprRuntime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uqzpr {

// Wraps POSIX calls for files, folders, shared libraries, strings, random numbers and the
// processor count. File access starts with ZPR_OpenFile, whose result is a plain system descriptor
// that the read, write, seek, stat and close functions take; they report failure as -1. The
// functions keep no state of their own between calls, except ZPR_Rand, whose generator is shared
// by all threads under a lock.
ZPR_FILE_T ZPR_OpenFile(const char *szPath, int iFlags, int iAttributes)
{
    if (szPath == nullptr) {
        return ZPR_INVALID_FILE;
    }
    if ((iFlags & ZPR_FILE_EXCL) != 0 && (iFlags & ZPR_FILE_CREATE) == 0) {
        errno = EINVAL;
        return ZPR_INVALID_FILE;
    }
    int iOpen = O_CLOEXEC;
    const bool bRead = (iFlags & ZPR_FILE_READ) != 0;
    const bool bWrite = (iFlags & ZPR_FILE_WRITE) != 0;
    iOpen |= (bRead && bWrite) ? O_RDWR : (bWrite ? O_WRONLY : O_RDONLY);
    if ((iFlags & ZPR_FILE_CREATE) != 0) {
        iOpen |= O_CREAT;
        if ((iFlags & ZPR_FILE_EXCL) != 0) {
            iOpen |= O_EXCL;
        }
    }
    if ((iFlags & ZPR_FILE_TRUNCATE) != 0) {
        iOpen |= O_TRUNC;
    }
    // Used only if open creates the file, and reduced by the process umask.
    const mode_t mode = (iAttributes & ZPR_ATTR_READONLY) != 0 ? 0444 : 0644;
    const int iFile = open(szPath, iOpen, mode);
    if (iFile < 0) {
        return ZPR_INVALID_FILE;
    }
    if ((iFlags & ZPR_FILE_APPEND) != 0) {
        // Moves the position once, instead of setting O_APPEND on the descriptor, so a later seek
        // also moves where writes land.
        lseek(iFile, 0, SEEK_END);
    }
    return iFile;
}

int ZPR_CloseFile(ZPR_FILE_T hFile)
{
    return (hFile == ZPR_INVALID_FILE || close(hFile) != 0) ? -1 : 0;
}

// Makes one read, so *pRead can be less than uSize; the end of the file gives 0 with *pRead 0.
int ZPR_ReadFile(ZPR_FILE_T hFile, void *pBuffer, unsigned int uSize, unsigned int *pRead)
{
    if (pRead != nullptr) {
        *pRead = 0;
    }
    if (hFile == ZPR_INVALID_FILE || pBuffer == nullptr) {
        return -1;
    }
    const ssize_t iRet = read(hFile, pBuffer, uSize);
    if (iRet < 0) {
        return -1;
    }
    if (pRead != nullptr) {
        *pRead = static_cast<unsigned int>(iRet);
    }
    return 0;
}

// Repeats until everything is written: if 10000 bytes are asked and 4096 accepted, the next call
// starts at offset 4096 with 5904 left. On failure *pWritten stays 0 even though part of the data
// may be in the file.
int ZPR_WriteFile(ZPR_FILE_T hFile, const void *pData, unsigned int uSize, unsigned int *pWritten)
{
    if (pWritten != nullptr) {
        *pWritten = 0;
    }
    if (hFile == ZPR_INVALID_FILE || pData == nullptr) {
        return -1;
    }
    const char *pBytes = static_cast<const char *>(pData);
    unsigned int uDone = 0;
    while (uDone < uSize) {
        const ssize_t iRet = write(hFile, pBytes + uDone, uSize - uDone);
        if (iRet < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        uDone += static_cast<unsigned int>(iRet);
    }
    if (pWritten != nullptr) {
        *pWritten = uDone;
    }
    return 0;
}

int ZPR_SeekFile(ZPR_FILE_T hFile, uint32_t dwLow, int32_t iHigh, int iOrigin, int64_t *pNewPos)
{
    if (hFile == ZPR_INVALID_FILE) {
        return -1;
    }
    // Joins the halves as unsigned bits, then reads the result as signed. High -1 with low
    // 0xFFFFFFF6 gives -10, and with origin 2 that is ten bytes before the end.
    const int64_t llOffset = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(iHigh)) << 32) | dwLow);
    const int iWhence = iOrigin == 1 ? SEEK_CUR : (iOrigin == 2 ? SEEK_END : SEEK_SET);
    const off_t pos = lseek(hFile, static_cast<off_t>(llOffset), iWhence);
    if (pos < 0) {
        return -1;
    }
    if (pNewPos != nullptr) {
        *pNewPos = pos;
    }
    return 0;
}

int ZPR_FileStat(ZPR_FILE_T hFile, ZPR_FINFO *pInfo)
{
    if (hFile == ZPR_INVALID_FILE || pInfo == nullptr) {
        return -1;
    }
    // Zeroed first, so a failed fstat leaves only iType 8 set.
    std::memset(pInfo, 0, sizeof(*pInfo));
    struct stat st
    { };
    if (fstat(hFile, &st) != 0) {
        pInfo->iType = 8;
        return -1;
    }
    pInfo->iType = S_ISREG(st.st_mode) ? 2 : (S_ISCHR(st.st_mode) ? 1 : (S_ISFIFO(st.st_mode) ? 4 : 8));
    pInfo->iPermissions = (st.st_mode & S_IWUSR) != 0 ? 0x6000 : 0x1000;
    pInfo->dwDevice = static_cast<uint32_t>(st.st_dev);
    pInfo->dwLinks = static_cast<uint32_t>(st.st_nlink);
    pInfo->ullIndex = st.st_ino;
    pInfo->llSize = st.st_size;
    // Microseconds since the epoch: 2 s and 500000000 ns become 2500000.
    auto toTime = [](const timespec &ts) { return static_cast<int64_t>(ts.tv_sec) * 1000000LL + ts.tv_nsec / 1000; };
    pInfo->llAccessTime = toTime(st.st_atim);
    pInfo->llCreateTime = toTime(st.st_ctim);
    pInfo->llModifyTime = toTime(st.st_mtim);
    return 0;
}

int ZPR_DeleteFile(const char *szPath)
{
    return (szPath == nullptr || unlink(szPath) != 0) ? -1 : 0;
}

int ZPR_MakeDir(const char *szPath)
{
    return (szPath == nullptr || mkdir(szPath, 0755) != 0) ? -1 : 0;
}

int ZPR_MakeDirs(const char *szPath)
{
    if (szPath == nullptr || szPath[0] == '\0') {
        return -1;
    }
    std::string path(szPath);
    // Starts at 1 so that a leading slash does not yield an empty part. "/a/b" creates "/a" at
    // index 2 and "/a/b" at index 4, the end of the text.
    for (size_t uPos = 1; uPos <= path.size(); ++uPos) {
        if (uPos != path.size() && path[uPos] != '/') {
            continue;
        }
        const std::string part = path.substr(0, uPos);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            return -1;
        }
    }
    struct stat st
    { };
    // EEXIST also arises when a plain file has the name, so the final check asks for a folder.
    return (stat(szPath, &st) == 0 && S_ISDIR(st.st_mode)) ? 0 : -1;
}

int ZPR_RenameFile(const char *szFrom, const char *szTo)
{
    return (szFrom == nullptr || szTo == nullptr || rename(szFrom, szTo) != 0) ? -1 : 0;
}

int ZPR_AccessFile(const char *szPath, int iMode)
{
    // Mode bit 0x1 is refused; with neither 2 nor 4 set only existence is checked.
    if (szPath == nullptr || (iMode & 0x1) != 0) {
        return -1;
    }
    int iAccess = F_OK;
    if ((iMode & 2) != 0) {
        iAccess |= W_OK;
    }
    if ((iMode & 4) != 0) {
        iAccess |= R_OK;
    }
    return access(szPath, iAccess) == 0 ? 0 : -1;
}

std::string ZPR_GetProgramFolder()
{
    char szPath[4096];
    // readlink adds no terminator, so one byte is kept free for it. "/opt/app/server" gives
    // "/opt/app/".
    const ssize_t iLen = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
    if (iLen <= 0) {
        return "./";
    }
    szPath[iLen] = '\0';
    std::string path(szPath);
    const size_t uSlash = path.rfind('/');
    return uSlash == std::string::npos ? std::string("./") : path.substr(0, uSlash + 1);
}

void *ZPR_LoadDSo(const char *szPath)
{
    if (szPath == nullptr || std::strlen(szPath) > 259) {
        return nullptr;
    }
    std::string path(szPath);
    for (char &c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    // RTLD_NOW makes unresolved functions fail here and not at their first call.
    return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void *ZPR_GetDsoSym(void *hModule, const char *szName)
{
    if (hModule == nullptr || szName == nullptr) {
        return nullptr;
    }
    return dlsym(hModule, szName);
}

int ZPR_UnloadDSo(void *hModule)
{
    return (hModule == nullptr || dlclose(hModule) != 0) ? -1 : 0;
}

int ZPR_Strcmp(const char *a, const char *b)
{
    return ZPR_Strncmp(a, b, static_cast<size_t>(-1));
}

int ZPR_Strncmp(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned bytes, so 0xC3 sorts after 'A' (195 - 65 = 130) whether or not char
        // is signed.
        const auto ca = static_cast<unsigned char>(a[i]);
        const auto cb = static_cast<unsigned char>(b[i]);
        if (ca != cb) {
            return ca - cb;
        }
        if (ca == 0) {
            break;
        }
    }
    return 0;
}

char *ZPR_Strcpy(char *szDest, const char *szSrc)
{
    return std::strcpy(szDest, szSrc);
}

char *ZPR_Strncpy(char *szDest, const char *szSrc, size_t n)
{
    return std::strncpy(szDest, szSrc, n);
}

const char *ZPR_Strchr(const char *szText, int iChar)
{
    if (iChar == 0) {
        return szText[0] == '\0' ? szText : nullptr;
    }
    return std::strchr(szText, iChar);
}

const char *ZPR_Strstr(const char *szText, const char *szPart)
{
    return std::strstr(szText, szPart);
}

void ZPR_ZeroMemory(void *pBuffer, size_t uLength)
{
    std::memset(pBuffer, 0, uLength);
}

std::string ZPR_Utf8ToLocal(const char *szText)
{
    return szText == nullptr ? std::string() : std::string(szText);
}

std::string ZPR_LocalToUtf8(const char *szText)
{
    return szText == nullptr ? std::string() : std::string(szText);
}

int ZPR_Rand()
{
    static std::mutex s_lock;
    static std::minstd_rand s_generator(static_cast<unsigned int>(ZPR_TimeNow()));
    // Each draw changes the generator, so calls from several threads have to take turns. The
    // result is never 0, since minstd_rand yields 1 to 2147483646.
    std::lock_guard<std::mutex> lock(s_lock);
    return static_cast<int>(s_generator() & 0x7fffffff);
}

int ZPR_SecureRandom(void *pBuffer, size_t uLength)
{
    auto *pBytes = static_cast<unsigned char *>(pBuffer);
    size_t uDone = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
    // on from uDone.
    while (uDone < uLength) {
        const ssize_t iRet = getrandom(pBytes + uDone, uLength - uDone, 0);
        if (iRet < 0) {
            if (errno == EINTR) {
                continue;
            }
            return -1;
        }
        uDone += static_cast<size_t>(iRet);
    }
    return 0;
}

int ZPR_GetCPUNumber()
{
    const long lCount = sysconf(_SC_NPROCESSORS_ONLN);
    // Falls back to 1 if the count is unavailable, so ZPR_AsyncIO_CreateQueue asks for at least 4
    // workers.
    return lCount > 0 ? static_cast<int>(lCount) : 1;
}

} // namespace uqzpr
