#include "LoopTimeText.h"

#include <Loomkit/LoomkitText.h>

namespace Timeweave {

namespace {
constexpr int kUtcPlus8 = 8 * 3600;
}

std::string loopTimeText(const QDateTime& dtTime)
{
    // The suffix promises UTC+8, so the time is converted to it from the machine's zone.
    const QString strText = dtTime.toOffsetFromUtc(kUtcPlus8).toString(QStringLiteral("yyyyMMdd'T'hhmmss'+08 '"));
    return Loomkit::ConvertFromUnicode(strText).toStdString();
}

} // namespace Timeweave
