#include "ResetFile.h"

#include <Lanprobe/Lanprobe.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Lanprobe {

uint32_t readResetFile(const std::string& strPath, std::vector<uint8_t>& content)
{
    // Non-blocking, so a FIFO cannot hold the caller; the kind is checked on
    // the opened file, so it cannot change between the check and the read.
    const int nFd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (nFd < 0)
        return LANPROBE_ERR_RESET_FILE_MISSING;
    struct stat info = {};
    uint32_t nError = 0;
    if (::fstat(nFd, &info) != 0)
        nError = LANPROBE_ERR_RESET_FILE_MISSING;
    else if (!S_ISREG(info.st_mode))
        nError = LANPROBE_ERR_RESET_FILE_NOT_REGULAR;
    else if (info.st_size > LANPROBE_MAX_RESET_FILE)
        nError = LANPROBE_ERR_RESET_FILE_TOO_LARGE;
    if (!nError) {
        // Read one byte more than allowed: a file that grew is refused, not cut.
        content.resize(LANPROBE_MAX_RESET_FILE + 1);
        size_t nHave = 0;
        for (;;) {
            const ssize_t nRead = ::read(nFd, content.data() + nHave, content.size() - nHave);
            if (nRead < 0 && errno == EINTR)
                continue;
            if (nRead < 0) {
                nError = LANPROBE_ERR_RESET_FILE_MISSING;
                break;
            }
            if (nRead == 0)
                break;
            nHave += static_cast<size_t>(nRead);
            if (nHave == content.size())
                break;
        }
        content.resize(nHave);
        if (!nError && nHave > LANPROBE_MAX_RESET_FILE)
            nError = LANPROBE_ERR_RESET_FILE_TOO_LARGE;
    }
    ::close(nFd);
    if (nError)
        content.clear();
    return nError;
}

} // namespace Lanprobe
