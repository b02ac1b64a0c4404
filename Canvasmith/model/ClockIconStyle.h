// The clock window's icon: "none" or one of six clock faces.
#pragma once
#include <QString>

#include <string>

namespace Canvasmith {

struct ClockIconStyle
{
    enum Type
    {
        NoIcon = 0,
        Clock1 = 1,
        Clock2 = 2,
        Clock3 = 3,
        Clock4 = 4,
        Clock5 = 5,
        Clock6 = 6,
    };
    // "none", "clock1" ... "clock6" to its value; an empty or unknown word gives NoIcon.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
    // "None", or the translation of "Style %1" with the number; an unknown value gives "".
    static QString type2QString(int nType);
};

} // namespace Canvasmith
