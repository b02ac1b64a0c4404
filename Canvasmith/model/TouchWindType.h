// The kind of a touch window as the capability files write it; every
// word but "popup", the empty word included, is a page.
#pragma once
#include <string>

namespace Canvasmith {

struct TouchWindType
{
    enum Type
    {
        Popup = 0,
        Page = 1,
    };
    // A stored word to its value; an empty or unknown word gives Page.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
};

} // namespace Canvasmith
