#include "model/LoopTimeText.h"

#include <Loomkit/LoomkitText.h>

namespace Timeweave {

namespace {
constexpr int kUtcPlus8 = 8 * 3600;

std::string utcPlus8Text(const QDateTime& dtTime, const QString& strFormat)
{
    // The suffix promises UTC+8, so the time is converted to it from the machine's zone.
    return Loomkit::ConvertFromUnicode(dtTime.toOffsetFromUtc(kUtcPlus8).toString(strFormat)).toStdString();
}
} // namespace

std::string scheduleTimeText(const QDateTime& dtTime)
{
    return utcPlus8Text(dtTime, QStringLiteral("yyyyMMdd'T'hhmmss'+08'"));
}

std::string loopTimeText(const QDateTime& dtTime)
{
    return utcPlus8Text(dtTime, QStringLiteral("yyyyMMdd'T'hhmmss'+08 '"));
}

} // namespace Timeweave
