// Address checks for input forms. Any thread.
#pragma once
#include <Loomkit/LoomkitGlobal.h>
#include <QString>

namespace Loomkit {

// True for a dotted IPv4 address "a.b.c.d", each part 0-255 in decimal
// without sign, blanks or leading zeros.
LOOMKIT_EXPORT bool ParseIp4(const QString& strIp);
// True for a textual IPv6 address (no zone suffix).
LOOMKIT_EXPORT bool ParseIpv6(const QString& strIp);
// True for an IPv4 mask whose one bits are contiguous from the top.
LOOMKIT_EXPORT bool IsNetMask(const QString& strMask);
// A fixed-width form that sorts like the address: IPv4 parts padded to three
// digits ("010.000.000.001"), IPv6 fully expanded; other text unchanged.
LOOMKIT_EXPORT QString IPToFullString(const QString& strIp);

} // namespace Loomkit
