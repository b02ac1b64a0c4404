/*
 * Converts a text weight to and from its word; the comparison is case-sensitive, so "Bold" gives
 * Normal.
 */
#include "model/FontType.h"

namespace Canvasmith {

FontType::Type FontType::string2Type(const std::string& strWord)
{
    return strWord == "bold" ? Bold : Normal;
}

std::string FontType::type2String(int nType)
{
    return nType == Bold ? "bold" : "normal";
}

} // namespace Canvasmith
