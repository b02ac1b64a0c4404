// The material class of a window as the capability files write it.
#pragma once
#include <string>

namespace Canvasmith {

struct WinMaterialType
{
    enum Type
    {
        Static = 0,
        Dynamic = 1,
        Other = 2,
    };
    // A stored word to its value; an empty or unknown word gives Static.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
};

} // namespace Canvasmith
