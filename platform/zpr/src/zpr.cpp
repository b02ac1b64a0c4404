#include <zpr/zpr.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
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
