/*
 * Cuts year and day out of a date text by position, finds the month by its English name and joins
 * the numbers into eight digits.
 */
#include "BuildDate.h"

#include <Loomkit/LoomkitText.h>

#include <cstdio>

namespace Velmora {

QString FormatBuildDate(const char* szDate)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A null text counts as empty, and an empty text gives "00000000".
    const QString strDate = QString::fromLatin1(szDate ? szDate : "");
    const int nYear = strDate.right(4).trimmed().toInt();
    int nMonth = 0;
    for (int i = 0; i < 12; ++i) {
        if (strDate.contains(QLatin1String(kMonths[i]))) {
            nMonth = i + 1;
            break;
        }
    }
    // "Jan  5 2021" yields " 5" here, trimmed to 5 and padded to "05" below.
    const int nDay = strDate.mid(4, 2).trimmed().toInt();
    char szDigits[32] = {};
    std::snprintf(szDigits, sizeof(szDigits), "%04d%02d%02d", nYear, nMonth, nDay);
    return Loomkit::ConvertToUnicode(szDigits);
}

QString GetBuildDate()
{
    return FormatBuildDate(__DATE__);
}

} // namespace Velmora
