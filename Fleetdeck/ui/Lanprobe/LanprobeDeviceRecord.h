#pragma once
#include <Lanprobe/Lanprobe.h>

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace Fleetdeck {

// The discovery panel's own copy of one found terminal, a plain record
// copied by value. Texts are 8-bit (the local code page) and end at their
// first zero byte or at the end of their field; nothing is written or read
// beyond a field.
struct LanprobeDeviceRecord
{
    char serialNo[48] = {};
    char macAddress[20] = {};
    char ipv4Address[20] = {}; // the address the terminal's announcement names: shown, never acted on
    char subnetMask[20] = {};
    char gateway[16] = {};
    char ipv6Address[46] = {};
    char ipv6Gateway[46] = {};
    char softwareVersion[48] = {};
    char auxVersion[20] = {};
    char auxText[24] = {};
    char description[24] = {};
    uint32_t deviceType = 0;
    int32_t port = 0;
    int32_t auxPort = 0;
    uint8_t present = 1;
    // From library offsets 432, 434, 435, 433 and 484; element 2 set: the gateway may be changed.
    uint8_t extraFlags[5] = {};
    uint8_t inactive = 0; // non-zero: not activated yet
    uint8_t moved = 0;    // non-zero: came from another address than the serial's last Presence
    // Where the announcement came from: the address the terminal's exchanges
    // and logins go to (library offset 300).
    char commandAddress[16] = {};
};

// The address the row shows and acts on: where the terminal's announcement came from.
QString commandAddressOf(const LanprobeDeviceRecord& record);
// The address the announcement names when it is not where it came from; empty otherwise.
QString namedOtherAddressOf(const LanprobeDeviceRecord& record);

// Text of a field as the local code page gives it.
template<size_t N>
QString recordText(const char (&field)[N])
{
    return QString::fromLocal8Bit(field, static_cast<int>(qstrnlen(field, N)));
}
// The field's raw bytes.
template<size_t N>
QByteArray recordBytes(const char (&field)[N])
{
    return QByteArray(field, static_cast<int>(qstrnlen(field, N)));
}
// Clears the field and copies at most its width of the bytes.
void setRecordField(char* pField, size_t nWidth, const QByteArray& baText);
template<size_t N>
void setRecordText(char (&field)[N], const QByteArray& baText)
{
    setRecordField(field, N, baText);
}

// Event kinds of a record posted to the panel.
enum ELanprobeEventKind
{
    LanprobeAdd = 1,
    LanprobeUpdate = 2,
    LanprobeRemove = 3
};

// Turns a library record into the panel's record and the panel's event
// kind; false when the record is to be dropped (every text overlong, or an
// event kind other than 1 to 4).
bool recordFromLibrary(const LANPROBE_DEVICE_INFO& info, LanprobeDeviceRecord& record, int& nKind);

} // namespace Fleetdeck
