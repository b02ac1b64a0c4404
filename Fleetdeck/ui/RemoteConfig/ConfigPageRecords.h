#pragma once
// The records of the time zone, time adjustment, logo and debugging pages,
// made from what the pages show and read back into it. Pure functions; any
// thread.
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QByteArray>
#include <QString>

class QDateTime;

namespace Fleetdeck {

// The zone value a terminal reported: the field's text up to its first zero
// byte (all 32 bytes when there is none), from the 8-bit code page.
QString zoneValueOf(const tagNET_UPLINQ_TERM_TIME_ZONE& zone);
// A zeroed record carrying the zone value in the 8-bit code page; a value
// longer than 31 bytes is cut so that the field stays terminated.
tagNET_UPLINQ_TERM_TIME_ZONE timeZoneRecord(const QString& strZone);

// The time as "yyyy-MM-dd HH:mm:ss" sent with the time adjustment.
constexpr const char* kTimeAdjustFormat = "yyyy-MM-dd HH:mm:ss";
tagNET_UPLINQ_TIME_ADJUST_PARAM timeAdjustRecord(int nZoneNumber, const QDateTime& time);

// The logo field (offset 16) of the default parameters: 0 off, 1 for any
// other value.
int logoStateOf(const tagNET_UPLINQ_DEV_DEFAULT_PARAM& param);
// A zeroed player parameter "logo" with the value 1 (on) or 0 (off).
tagNET_UPLINQ_PLAYER_PARAM logoRecord(bool bOn);

// The longest command the debugging record carries: its 128-byte field
// always keeps a terminating zero.
constexpr int kDebugCommandMaxBytes = 127;
// The UTF-8 bytes of the longest start of strText that fits in nMaxBytes
// and ends on a whole character.
QByteArray utf8Prefix(const QString& strText, int nMaxBytes);
// Any non-zero debugging field reads as on.
bool debugEnabledOf(const tagNET_UPLINQ_ADB_DEBUG& debug);
// A zeroed debugging record: 1 or 0, and the command's UTF-8 bytes (at most
// kDebugCommandMaxBytes, whole characters).
tagNET_UPLINQ_ADB_DEBUG debugRecord(bool bOn, const QString& strCommand);
// The command as a log line may carry it: at most 40 characters, longer
// ones end in "...", line breaks shown as blanks.
QString commandForLog(const QString& strCommand);

} // namespace Fleetdeck
