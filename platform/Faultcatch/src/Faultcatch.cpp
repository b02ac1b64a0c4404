// Everything reached from the signal handler is async-signal-safe: raw
// system calls, no allocation, no stdio, no locks. The folder is listed
// with getdents64 for the same reason.

#include <Faultcatch/Faultcatch.h>

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

namespace Faultcatch {
namespace {

// The position in this list is also the slot in g_oldActions, so both must keep the same order and
// size. A signal added here also needs a case in SignalName(), or its dump shows "?".
const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
const int kSignalCount = sizeof(kSignals) / sizeof(kSignals[0]);
const char kDumpPrefix[] = "dump_";
const char kDumpSuffix[] = ".txt";
const int kDefaultMaxDumps = 10;
const int kMaxFrames = 64;

struct sigaction g_oldActions[kSignalCount];
bool g_bInstalled = false;
char g_szFolder[PATH_MAX] = "";
// Atomic because the handler reads these on whichever thread faults, possibly while a setter runs
// on another.
std::atomic<int> g_nMaxDumps{kDefaultMaxDumps};
std::atomic<unsigned int> g_nSetting{0};
// Set by the first dump and not cleared again, so a different fatal signal raised while dumping
// cannot start a second dump.
std::atomic_flag g_dumping = ATOMIC_FLAG_INIT;
// Own stack for the handler, so that a stack overflow can still be dumped
// (on the thread that called install).
alignas(16) char g_altStack[64 * 1024];

// A fixed-capacity text built without allocation.
struct SText
{
    char m_szData[512];
    size_t m_nLength = 0;

    // Keeps the text terminated after each call; characters beyond 511 are dropped.
    void Add(const char* pText)
    {
        while (*pText != '\0' && m_nLength + 1 < sizeof(m_szData)) {
            m_szData[m_nLength++] = *pText++;
        }
        m_szData[m_nLength] = '\0';
    }
    // Digits are collected lowest first, filled up with zeros to nWidth and then reversed. The do
    // loop gives the value zero one digit. Example: 39783 in base 16 with width 8 collects 7, 6,
    // b, 9 and four zeros, and reads "00009b67".
    void AddNumber(unsigned long long nValue, unsigned int nBase = 10, int nWidth = 0)
    {
        char szDigits[32];
        int nCount = 0;
        do {
            szDigits[nCount++] = "0123456789abcdef"[nValue % nBase];
            nValue /= nBase;
        } while (nValue != 0 && nCount < 32);
        while (nCount < nWidth && nCount < 32) {
            szDigits[nCount++] = '0';
        }
        char szText[33];
        for (int i = 0; i < nCount; ++i) {
            szText[i] = szDigits[nCount - 1 - i];
        }
        szText[nCount] = '\0';
        Add(szText);
    }
};

// At least one character must stand between the prefix (5) and the suffix (4): "dump_.txt" has 9
// characters and is refused, "dump_1_a.txt" passes. What stands in between is not checked.
bool IsDumpName(const char* pName)
{
    const size_t nLength = std::strlen(pName);
    const size_t nPrefix = sizeof(kDumpPrefix) - 1;
    const size_t nSuffix = sizeof(kDumpSuffix) - 1;
    return nLength > nPrefix + nSuffix && std::strncmp(pName, kDumpPrefix, nPrefix) == 0 &&
        std::strcmp(pName + nLength - nSuffix, kDumpSuffix) == 0;
}

// Layout of the records that getdents64 fills in. The name runs on past d_name[1] to its
// terminator, so the step to the next record must come from d_reclen, not from sizeof.
struct SDirent64
{
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[1];
};

// Counts the dumps in the open folder and copies the oldest name.
int ScanDumps(int nDirFd, char (&szOldest)[NAME_MAX + 1])
{
    szOldest[0] = '\0';
    int nCount = 0;
    // Rewinds, since PruneDumps() scans the same descriptor again after each removal.
    if (lseek(nDirFd, 0, SEEK_SET) != 0) {
        return -1;
    }
    alignas(8) char buffer[4096];
    for (;;) {
        const long nRead = syscall(SYS_getdents64, nDirFd, buffer, sizeof(buffer));
        if (nRead <= 0) {
            return nRead < 0 ? -1 : nCount;
        }
        for (long nOffset = 0; nOffset < nRead;) {
            const SDirent64* pEntry = reinterpret_cast<const SDirent64*>(buffer + nOffset);
            if (IsDumpName(pEntry->d_name) && std::strlen(pEntry->d_name) <= NAME_MAX) {
                ++nCount;
                // Text order equals age order because WriteDump() pads the numbers in the name
                // with zeros.
                if (szOldest[0] == '\0' || std::strcmp(pEntry->d_name, szOldest) < 0) {
                    std::strcpy(szOldest, pEntry->d_name);
                }
            }
            nOffset += pEntry->d_reclen;
        }
    }
}

// Removes the oldest dumps until at most nKeep remain.
void PruneDumps(int nKeep)
{
    if (g_szFolder[0] == '\0') {
        return;
    }
    const int nDirFd = open(g_szFolder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nDirFd < 0) {
        return;
    }
    char szOldest[NAME_MAX + 1];
    // Bounded, in case a name cannot be removed.
    for (int nRound = 0; nRound < 4096; ++nRound) {
        const int nCount = ScanDumps(nDirFd, szOldest);
        // One file goes per round, then the folder is read again. With three dumps and nKeep 2,
        // the first round counts 3 and removes the oldest, the second counts 2 and stops. A failed
        // scan gives -1, which also ends the loop.
        if (nCount <= nKeep || szOldest[0] == '\0' || unlinkat(nDirFd, szOldest, 0) != 0) {
            break;
        }
    }
    close(nDirFd);
}

const char* SignalName(int nSignal)
{
    switch (nSignal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    default: return "?";
    }
}

// write() may take only part of the data or be interrupted by a signal, so the loop continues with
// the rest; on another error the dump simply stays short.
void WriteAll(int nFd, const char* pData, size_t nLength)
{
    while (nLength > 0) {
        const ssize_t nWritten = write(nFd, pData, nLength);
        if (nWritten <= 0) {
            if (nWritten < 0 && errno == EINTR) {
                continue;
            }
            return;
        }
        pData += nWritten;
        nLength -= static_cast<size_t>(nWritten);
    }
}

void WriteDump(int nSignal, const siginfo_t* pInfo, const void* pContext)
{
    if (g_szFolder[0] == '\0') {
        return;
    }
    // One less than the maximum makes room for the file created below; with a maximum of 1, the
    // earlier dumps all go first.
    PruneDumps(g_nMaxDumps.load() - 1);

    struct timespec now
    { };
    clock_gettime(CLOCK_REALTIME, &now);
    SText path;
    path.Add(g_szFolder);
    path.Add("/");
    path.Add(kDumpPrefix);
    // The widths 20, 9 and 10 fit the largest 64-bit number of seconds, nanoseconds below
    // 1000000000 and a 32-bit pid, so names keep sorting by time.
    path.AddNumber(static_cast<unsigned long long>(now.tv_sec), 10, 20);
    path.Add("_");
    path.AddNumber(static_cast<unsigned long long>(now.tv_nsec), 10, 9);
    path.Add("_");
    path.AddNumber(static_cast<unsigned long long>(getpid()), 10, 10);
    path.Add(kDumpSuffix);
    // O_EXCL refuses a name that exists, so an earlier dump is not overwritten.
    const int nFd = open(path.m_szData, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (nFd < 0) {
        return;
    }

    SText head;
    head.Add("Faultcatch crash dump\nsignal: ");
    head.AddNumber(static_cast<unsigned int>(nSignal));
    head.Add(" (");
    head.Add(SignalName(nSignal));
    head.Add(")\ncode: ");
    // A negative code appears as its unsigned 32-bit value: SI_TKILL (-6), which raise() causes on
    // Linux, reads 4294967290.
    head.AddNumber(static_cast<unsigned int>(pInfo != nullptr ? pInfo->si_code : 0));
    head.Add("\naddress: 0x");
    head.AddNumber(reinterpret_cast<uintptr_t>(pInfo != nullptr ? pInfo->si_addr : nullptr), 16, 16);
#if defined(__x86_64__)
    if (pContext != nullptr) {
        head.Add("\ninstruction: 0x");
        head.AddNumber(static_cast<const ucontext_t*>(pContext)->uc_mcontext.gregs[REG_RIP], 16, 16);
    }
#else
    (void)pContext;
#endif
    head.Add("\npid: ");
    head.AddNumber(static_cast<unsigned long long>(getpid()));
    head.Add("\nthread: ");
    head.AddNumber(static_cast<unsigned long long>(syscall(SYS_gettid)));
    head.Add("\nsetting: 0x");
    head.AddNumber(g_nSetting.load(), 16, 8);
    head.Add("\nbacktrace:\n");
    // Written before the backtrace, so these lines are kept even if walking a damaged stack fails.
    WriteAll(nFd, head.m_szData, head.m_nLength);

    void* frames[kMaxFrames];
    const int nFrames = backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor, whereas backtrace_symbols() would allocate its result.
    backtrace_symbols_fd(frames, nFrames, nFd);
    fsync(nFd);
    close(nFd);
}

int SignalIndex(int nSignal)
{
    for (int i = 0; i < kSignalCount; ++i) {
        if (kSignals[i] == nSignal) {
            return i;
        }
    }
    return -1;
}

void OnFatalSignal(int nSignal, siginfo_t* pInfo, void* pContext)
{
    const int nSavedErrno = errno;
    // One dump per process: a second faulting thread only chains on.
    if (!g_dumping.test_and_set()) {
        WriteDump(nSignal, pInfo, pContext);
    }
    // Hand the signal on: put the earlier action back and raise again. The
    // signal stays blocked until this handler returns, then the earlier
    // action (normally the default: end the process) takes it. A real fault
    // would also recur when the instruction runs again.
    const int nIndex = SignalIndex(nSignal);
    if (nIndex >= 0) {
        sigaction(nSignal, &g_oldActions[nIndex], nullptr);
    }
    raise(nSignal);
    errno = nSavedErrno;
}

// mkdir -p with mode 0700 for every folder it creates.
bool MakeFolders(const char* pPath)
{
    char szPath[PATH_MAX];
    std::strcpy(szPath, pPath);
    // Cuts the path at each slash in turn: "/tmp/a/log" creates "/tmp", then "/tmp/a", and the
    // call after the loop creates the whole path. Starting at the second character keeps a leading
    // slash from yielding an empty name.
    for (char* p = szPath + 1; *p != '\0'; ++p) {
        if (*p != '/') {
            continue;
        }
        *p = '\0';
        if (mkdir(szPath, S_IRWXU) != 0 && errno != EEXIST) {
            return false;
        }
        *p = '/';
    }
    if (mkdir(szPath, S_IRWXU) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info
    { };
    if (stat(szPath, &info) != 0) {
        return false;
    }
    // mkdir reports EEXIST for a plain file too, so the type needs its own check.
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return false;
    }
    // A folder that already existed is made private too, when it is ours.
    if ((info.st_mode & 0777) != S_IRWXU && info.st_uid == geteuid()) {
        chmod(szPath, S_IRWXU);
    }
    return access(szPath, W_OK | X_OK) == 0;
}

} // namespace

bool install()
{
    if (g_bInstalled) {
        return true;
    }
    // backtrace() loads its unwinder on first use, which allocates: do that
    // now, not in the handler.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof(g_altStack);
    if (sigaltstack(&altStack, nullptr) != 0) {
        return false;
    }
    struct sigaction action
    { };
    action.sa_sigaction = &OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // Only the arriving signal is blocked while the handler runs. Another of the five can
    // interrupt it; g_dumping then makes that one go directly to its earlier action.
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; ++i) {
        if (sigaction(kSignals[i], &action, &g_oldActions[i]) != 0) {
            // Saved because the sigaction calls that undo the earlier installs may change errno.
            // Signals 0 to i - 1 are put back, so a failed install leaves none of the handlers
            // behind.
            const int nError = errno;
            for (int j = 0; j < i; ++j) {
                sigaction(kSignals[j], &g_oldActions[j], nullptr);
            }
            errno = nError;
            return false;
        }
    }
    g_bInstalled = true;
    return true;
}

bool setDumpFolder(const std::string& strFolder)
{
    // With PATH_MAX 4096 and NAME_MAX 255 the limit is 3839, so 3838 characters are the longest
    // accepted. This also bounds the unchecked copies here and in MakeFolders().
    if (strFolder.empty() || strFolder.size() >= sizeof(g_szFolder) - NAME_MAX - 2) {
        errno = EINVAL;
        return false;
    }
    if (!MakeFolders(strFolder.c_str())) {
        return false;
    }
    // Reached only once the folder is usable, so a refused path leaves the former dump folder in
    // force.
    std::strcpy(g_szFolder, strFolder.c_str());
    PruneDumps(g_nMaxDumps.load());
    return true;
}

bool setDumpSetting(unsigned int nSetting)
{
    g_nSetting = nSetting;
    return true;
}

bool setMaxDumpCount(int nCount)
{
    if (nCount < 1) {
        errno = EINVAL;
        return false;
    }
    g_nMaxDumps = nCount;
    PruneDumps(nCount);
    return true;
}

bool remove()
{
    if (!g_bInstalled) {
        return true;
    }
    bool bAllRestored = true;
    for (int i = 0; i < kSignalCount; ++i) {
        // sigaction stands before the && so that it runs for each signal even after one has
        // failed.
        bAllRestored = sigaction(kSignals[i], &g_oldActions[i], nullptr) == 0 && bAllRestored;
    }
    g_bInstalled = false;
    return bAllRestored;
}

} // namespace Faultcatch
