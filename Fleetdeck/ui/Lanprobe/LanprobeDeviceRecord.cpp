/*
 * Converts the library's found-device record into the panel's own record and event kind.
 * recordFromLibrary first rejects unusable input, then copies texts by byte offset through
 * copyText and setRecordField, which bound both the read and the write. The offsets repeat the
 * layout of LANPROBE_DEVICE_INFO, so a change there must be matched here.
 */
#include "LanprobeDeviceRecord.h"

#include <cstring>

namespace Fleetdeck {

namespace {

const char* at(const LANPROBE_DEVICE_INFO& info, size_t nOffset)
{
    return reinterpret_cast<const char*>(&info) + nOffset;
}

template<size_t N>
void copyText(char (&field)[N], const LANPROBE_DEVICE_INFO& info, size_t nOffset, size_t nWidth)
{
    // The source width bounds the search for the end, and N bounds the copy. A full 16-byte
    // address put in a 20-byte field leaves four zero bytes.
    setRecordField(field, N, QByteArray(at(info, nOffset), static_cast<int>(qstrnlen(at(info, nOffset), nWidth))));
}

// A text that holds no zero byte within its first 64 bytes.
bool overlong(const LANPROBE_DEVICE_INFO& info, size_t nOffset)
{
    // The scan ignores field widths: from offset 60 it covers bytes 60 to 123, so a zero in a
    // later field counts too.
    return std::memchr(at(info, nOffset), 0, 64) == nullptr;
}

} // namespace

void setRecordField(char* pField, size_t nWidth, const QByteArray& baText)
{
    // Clearing first leaves no tail of a longer old text. A text that fills the field gets no
    // terminator, so readers must bound their length as recordText does.
    std::memset(pField, 0, nWidth);
    std::memcpy(pField, baText.constData(), std::min(nWidth, static_cast<size_t>(baText.size())));
}

QString commandAddressOf(const LanprobeDeviceRecord& record)
{
    return recordText(record.commandAddress);
}

QString namedOtherAddressOf(const LanprobeDeviceRecord& record)
{
    const QString strNamed = recordText(record.ipv4Address);
    return strNamed == commandAddressOf(record) ? QString() : strNamed;
}

bool recordFromLibrary(const LANPROBE_DEVICE_INFO& info, LanprobeDeviceRecord& record, int& nKind)
{
    static const size_t kTexts[] = {12, 60, 80, 96, 128, 176, 224};
    bool bAllOverlong = true;
    for (size_t nOffset : kTexts)
        bAllOverlong = bAllOverlong && overlong(info, nOffset);
    // One text with a zero byte in reach is enough to keep the record.
    if (bAllOverlong)
        return false;
    const uint32_t nLibraryKind = info.dwEventKind;
    if (nLibraryKind < 1 || nLibraryKind > 4)
        return false;

    // Reached only after both checks, so a dropped record leaves the caller's outputs untouched.
    // The reset keeps values of an earlier use out of fields not filled below.
    record = LanprobeDeviceRecord();
    record.present = 0;
    copyText(record.serialNo, info, 12, 48);
    copyText(record.macAddress, info, 60, 20);
    // A gone record carries only serial and MAC; its addresses stay empty and its type 0.
    if (nLibraryKind == LANPROBE_EVENT_GONE) {
        nKind = LanprobeRemove;
        return true;
    }
    copyText(record.ipv4Address, info, 80, 16);
    copyText(record.commandAddress, info, 300, 16);
    copyText(record.subnetMask, info, 96, 16);
    copyText(record.gateway, info, 324, 16);
    copyText(record.ipv6Address, info, 340, 46);
    copyText(record.ipv6Gateway, info, 386, 46);
    copyText(record.softwareVersion, info, 128, 48);
    copyText(record.auxVersion, info, 176, 20);
    copyText(record.auxText, info, 224, 24);
    copyText(record.description, info, 276, 24);
    record.deviceType = info.dwDeviceType;
    record.port = static_cast<int32_t>(info.dwPort);
    record.auxPort = info.wSecondPort;
    record.present = 1;
    record.extraFlags[0] = info.byDhcp;
    record.extraFlags[1] = info.byResetByFile;
    record.extraFlags[2] = info.byGatewaySettable;
    record.extraFlags[3] = info.byIPv6;
    record.inactive = info.byNotActivated;
    record.moved = info.byMoved;
    if (nLibraryKind == LANPROBE_EVENT_CHANGED) {
        nKind = LanprobeUpdate;
    } else {
        // Set for additions only; an update leaves this flag 0. Every accepted kind besides gone
        // and changed ends here as an addition.
        record.extraFlags[4] = info.byAnsweredInquiry;
        nKind = LanprobeAdd;
    }
    return true;
}

} // namespace Fleetdeck
