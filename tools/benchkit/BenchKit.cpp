/*
 * Reads numeric options from an argument list and lifts the process's soft limit on open files,
 * for programs that hold very many descriptors.
 */
#include "BenchKit.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

namespace benchkit {

int intOption(const QStringList& listArgs, const QString& strName, int nFallback)
{
    const int iAt = listArgs.indexOf(strName);
    // Text that is no number converts to 0, so "--terminals abc" gives 1 and not the fallback, as
    // does "--terminals -5".
    return iAt >= 0 && iAt + 1 < listArgs.size() ? std::max(1, listArgs.at(iAt + 1).toInt()) : nFallback;
}

void raiseOpenFileLimit(int nNeeded)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        std::perror("getrlimit");
        return;
    }
    const rlim_t nBefore = limit.rlim_cur;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        std::perror("setrlimit");
    // Read back so that the line printed shows the limit in force, even when setrlimit failed.
    getrlimit(RLIMIT_NOFILE, &limit);
    std::printf("open files: soft limit %llu (was %llu, hard %llu), about %d needed\n",
                static_cast<unsigned long long>(limit.rlim_cur), static_cast<unsigned long long>(nBefore),
                static_cast<unsigned long long>(limit.rlim_max), nNeeded);
}

} // namespace benchkit
