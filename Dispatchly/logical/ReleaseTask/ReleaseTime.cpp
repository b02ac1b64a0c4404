/*
 * Reads the present time from Keel's wall clock and writes times as text, local for storing and
 * UTC+8 for terminals.
 */
#include "ReleaseTime.h"

#include <Keel/WallClock.h>

#include <QDateTime>

#include <cstdio>
#include <ctime>

namespace Dispatchly {

QDateTime releaseNow()
{
    return QDateTime::fromMSecsSinceEpoch(Keel::wallClockMs());
}

std::string currentReleaseTime()
{
    const std::time_t now = static_cast<std::time_t>(Keel::wallClockMs() / 1000);
    std::tm local{};
    localtime_r(&now, &local);
    char szText[80] = {};
    // tm_year counts from 1900 and tm_mon from 0.
    std::snprintf(szText, sizeof(szText), "%d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return szText;
}

std::string utcPlus8Text(const QDateTime& dtLocal)
{
    constexpr int kUtcPlus8 = 8 * 3600;
    // The "+08" is literal text, true because of the conversion before it: 10:00 at UTC+1 becomes
    // "T170000+08".
    return dtLocal.toOffsetFromUtc(kUtcPlus8).toString(QStringLiteral("yyyyMMdd'T'hhmmss'+08'")).toStdString();
}

} // namespace Dispatchly
