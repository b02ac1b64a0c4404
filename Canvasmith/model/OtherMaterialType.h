// The kind of an other material as the capability files write it.
#pragma once
#include <string>

namespace Canvasmith {

struct OtherMaterialType
{
    enum Type
    {
        Clock = 0,
        Weather = 1,
        Countdown = 2,
        LocalInput = 3,
        HyperlinkBtn = 4,
        Event = 5,
    };
    // A stored word to its value; an empty or unknown word gives Clock.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
};

} // namespace Canvasmith
