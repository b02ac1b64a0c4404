/*
 * Converts between page values and the fixed-size records exchanged with a terminal. Records being
 * built start zeroed, and their text goes through copyTerminated, which leaves the last byte zero;
 * text read back is searched for a zero only within its field. Where a cut must not split a
 * character, utf8Prefix shortens the text before it is copied.
 */
#include "ConfigPageRecords.h"

#include <Loomkit/LoomkitText.h>

#include <QDateTime>

#include <algorithm>
#include <cstring>

namespace Fleetdeck {

namespace {

// Copies at most nField - 1 bytes, so the zeroed field stays terminated.
template<size_t N>
void copyTerminated(char (&field)[N], const QByteArray& baText)
{
    // For a 32-byte field and 40 bytes of text this copies 31, leaving byte 32 at zero. The cut
    // counts bytes, not characters.
    const size_t nCount = std::min(static_cast<size_t>(baText.size()), N - 1);
    std::memcpy(field, baText.constData(), nCount);
}

constexpr int kLogCommandChars = 40;

} // namespace

QString zoneValueOf(const tagNET_UPLINQ_TERM_TIME_ZONE& zone)
{
    // The search is bounded by the field size, because a full field has no zero byte and strlen
    // would run past its end.
    const char* pEnd = static_cast<const char*>(std::memchr(zone.szTimeZone, 0, sizeof(zone.szTimeZone)));
    const int nLength = pEnd ? static_cast<int>(pEnd - zone.szTimeZone) : static_cast<int>(sizeof(zone.szTimeZone));
    return Loomkit::ConvertToUnicode(QByteArray(zone.szTimeZone, nLength));
}

tagNET_UPLINQ_TERM_TIME_ZONE timeZoneRecord(const QString& strZone)
{
    tagNET_UPLINQ_TERM_TIME_ZONE zone{};
    copyTerminated(zone.szTimeZone, Loomkit::ConvertFromUnicode(strZone));
    return zone;
}

tagNET_UPLINQ_TIME_ADJUST_PARAM timeAdjustRecord(int nZoneNumber, const QDateTime& time)
{
    tagNET_UPLINQ_TIME_ADJUST_PARAM record{};
    record.nTimeZone = nZoneNumber;
    copyTerminated(record.szTime, time.toString(QString::fromLatin1(kTimeAdjustFormat)).toLatin1());
    return record;
}

int logoStateOf(const tagNET_UPLINQ_DEV_DEFAULT_PARAM& param)
{
    return param.nRes1 == 0 ? 0 : 1;
}

tagNET_UPLINQ_PLAYER_PARAM logoRecord(bool bOn)
{
    tagNET_UPLINQ_PLAYER_PARAM record{};
    copyTerminated(record.szParamName, QByteArrayLiteral("logo"));
    record.nParamValue = bOn ? 1 : 0;
    return record;
}

QByteArray utf8Prefix(const QString& strText, int nMaxBytes)
{
    QByteArray baPrefix;
    int nIndex = 0;
    while (nIndex < strText.size()) {
        // A surrogate pair is one character.
        const int nChars = strText.at(nIndex).isHighSurrogate() && nIndex + 1 < strText.size() &&
                strText.at(nIndex + 1).isLowSurrogate()
            ? 2
            : 1;
        const QByteArray baChar = strText.mid(nIndex, nChars).toUtf8();
        // Stops at the first character that does not fit, even if a later one would, so the result
        // stays a true start of the text. With a limit of 6, characters of 1, 2 and 4 bytes give 3
        // bytes, since 3 + 4 = 7.
        if (baPrefix.size() + baChar.size() > nMaxBytes)
            break;
        baPrefix += baChar;
        nIndex += nChars;
    }
    return baPrefix;
}

bool debugEnabledOf(const tagNET_UPLINQ_ADB_DEBUG& debug)
{
    return debug.nEnable != 0;
}

tagNET_UPLINQ_ADB_DEBUG debugRecord(bool bOn, const QString& strCommand)
{
    tagNET_UPLINQ_ADB_DEBUG record{};
    record.nEnable = bOn ? 1 : 0;
    // Cutting on whole characters first leaves copyTerminated nothing to shorten; its byte cut
    // could split a character.
    copyTerminated(record.szCommand, utf8Prefix(strCommand, kDebugCommandMaxBytes));
    return record;
}

QString commandForLog(const QString& strCommand)
{
    QString strShown = strCommand;
    // Each break character becomes one blank, so CR LF gives two and the length checked below is
    // unchanged.
    strShown.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (strShown.size() <= kLogCommandChars)
        return strShown;
    int nKeep = kLogCommandChars;
    // Cutting between the halves of a surrogate pair would leave a broken character, so 39 units
    // are kept instead of 40; the dots come on top.
    if (strShown.at(nKeep - 1).isHighSurrogate())
        --nKeep;
    return strShown.left(nKeep) + QStringLiteral("...");
}

} // namespace Fleetdeck
