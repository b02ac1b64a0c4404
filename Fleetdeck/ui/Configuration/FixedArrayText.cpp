/*
 * Reads and writes fixed-width character fields, letting the given width bound each search and
 * copy; the QString reader is the byte reader plus a conversion.
 */
#include "FixedArrayText.h"

#include <Loomkit/LoomkitText.h>

#include <algorithm>
#include <cstring>

namespace Fleetdeck {

std::string fixedArrayString(const char* pField, size_t nWidth)
{
    const char* pEnd = std::find(pField, pField + nWidth, '\0');
    return std::string(pField, pEnd);
}

QString fixedArrayText(const char* pField, size_t nWidth)
{
    return Loomkit::ConvertToUnicode(fixedArrayString(pField, nWidth));
}

void setFixedArray(char* pField, size_t nWidth, const QByteArray& baText)
{
    std::memset(pField, 0, nWidth);
    // With width 4 and the five bytes of "abcé", byte 4 is a continuation byte, so nCopy drops
    // from 4 to 3.
    size_t nCopy = std::min(nWidth, static_cast<size_t>(baText.size()));
    // A cut inside a multi-byte character would leave half of it behind.
    if (nCopy < static_cast<size_t>(baText.size()))
        while (nCopy > 0 && (static_cast<unsigned char>(baText[static_cast<int>(nCopy)]) & 0xC0) == 0x80)
            --nCopy;
    std::memcpy(pField, baText.constData(), nCopy);
}

} // namespace Fleetdeck
