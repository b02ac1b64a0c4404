// The weight of a text: every word but "bold" is normal.
#pragma once
#include <string>

namespace Canvasmith {

struct FontType
{
    enum Type
    {
        Normal = 0,
        Bold = 1,
    };
    // Bold for "bold", Normal for every other word.
    static Type string2Type(const std::string& strWord);
    // "bold" for Bold, "normal" for every other value.
    static std::string type2String(int nType);
};

} // namespace Canvasmith
