// The kind of a static material as the capability files write it.
#pragma once
#include <string>

namespace Canvasmith {

struct StaticMaterialType
{
    enum Type
    {
        Picture = 0,
        Audio = 1,
        Video = 2,
        Document = 3,
        Pdf = 4,
        Web = 5,
        App = 6,
    };
    // A stored word to its value; an empty or unknown word gives Picture.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
};

} // namespace Canvasmith
