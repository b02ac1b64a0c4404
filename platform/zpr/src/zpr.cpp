#include <zpr/zpr.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>

int ZPR_Init()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] {
        // A peer that closes its socket must not end the process: writes to
        // it fail with EPIPE instead. An existing handler is left alone.
        struct sigaction current
        { };
        if (sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
            std::signal(SIGPIPE, SIG_IGN);
        }
    });
    return 0;
}

void ZPR_OutputDebug(const char* pText)
{
    if (pText == nullptr) {
        return;
    }
    // One write call per text keeps lines of different threads apart.
    size_t nLeft = std::strlen(pText);
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(STDERR_FILENO, pText, nLeft);
        if (nWritten <= 0) {
            return;
        }
        pText += nWritten;
        nLeft -= static_cast<size_t>(nWritten);
    }
}

void ZPR_OutputDebug(const std::string& strText)
{
    ZPR_OutputDebug(strText.c_str());
}

long long ZPR_RaiseOpenFileLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return -1;
    }
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &raised) == 0) {
            limit = raised;
        }
    }
    return limit.rlim_cur == RLIM_INFINITY ? LLONG_MAX : static_cast<long long>(limit.rlim_cur);
}

void ZPR_Sleep(unsigned int nMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(nMilliseconds));
}

uint64_t ZPR_GetTimeTick64()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint32_t ZPR_GetTimeTick()
{
    return static_cast<uint32_t>(ZPR_GetTimeTick64());
}
