// The kind of a dynamic material as the capability files write it.
#pragma once
#include <string>

namespace Canvasmith {

struct DynamicMaterialType
{
    enum Type
    {
        Web = 0,
        Call = 1,
        DynamicPic = 2,
        RealStream = 3,
        CapturePic = 4,
    };
    // A stored word to its value; an empty or unknown word gives Web.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
};

} // namespace Canvasmith
