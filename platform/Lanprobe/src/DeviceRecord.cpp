/*
 * Flattens a decoded Presence into the fixed-size C record. The gone record is the base: it is
 * zeroed, sized and given the serial and MAC, and the fuller record starts from it, replaces the
 * kind and fills in the rest. The text fields rely on that zeroing for their terminators.
 */
#include "DeviceRecord.h"

#include <cstring>

using namespace uplinqwire;

namespace Lanprobe {

namespace {

// Copies at most N - 1 bytes and writes no terminator: a field of 16 takes 15, and its last byte
// stays the zero it held before. Longer text is cut without notice.
template<size_t N>
void copyText(char (&field)[N], const std::string& strText)
{
    static_assert(N > 0, "field");
    std::memcpy(field, strText.data(), std::min(strText.size(), N - 1));
}

} // namespace

LANPROBE_DEVICE_INFO makeGoneInfo(const SPresence& presence)
{
    LANPROBE_DEVICE_INFO info;
    std::memset(&info, 0, sizeof(info));
    info.dwSize = sizeof(info);
    info.dwEventKind = LANPROBE_EVENT_GONE;
    copyText(info.szSerialNo, presence.texts[kTextSerial]);
    copyText(info.szMac, presence.texts[kTextMac]);
    return info;
}

LANPROBE_DEVICE_INFO makeDeviceInfo(const SPresence& presence, uint32_t nKind, const SEndpoint& commandAt)
{
    LANPROBE_DEVICE_INFO info = makeGoneInfo(presence);
    info.dwEventKind = nKind;
    const std::string* texts = presence.texts;
    copyText(info.szIPv4, texts[kTextIpv4]);
    copyText(info.szCommandIPv4, commandAt.ip());
    copyText(info.szMask, texts[kTextMask]);
    copyText(info.szGateway, texts[kTextGateway]);
    copyText(info.szIPv6, texts[kTextIpv6]);
    copyText(info.szIPv6Gateway, texts[kTextIpv6Gateway]);
    copyText(info.szSoftwareVersion, texts[kTextVersion]);
    copyText(info.szSecondVersion, texts[kTextSecondVersion]);
    copyText(info.szExtraText, texts[kTextExtra]);
    copyText(info.szDescription, texts[kTextDescription]);
    info.dwDeviceType = presence.nType;
    info.dwPort = presence.nPort;
    info.wSecondPort = presence.nAuxPort;
    info.byDhcp = presence.flags[0];
    info.byIPv6 = presence.flags[1];
    info.byResetByFile = presence.flags[2];
    info.byGatewaySettable = presence.flags[3];
    info.byNotActivated = presence.bActivated ? 0 : 1;
    // A changed device keeps the zero here, whatever the reason of its Presence.
    if (nKind == LANPROBE_EVENT_FOUND || nKind == LANPROBE_EVENT_ANNOUNCED)
        info.byAnsweredInquiry = presence.eReason == EPresenceReason::Answer ? 1 : 0;
    return info;
}

} // namespace Lanprobe
