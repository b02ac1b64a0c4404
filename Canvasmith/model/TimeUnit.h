// The countdown's unit; the caption is the translated word.
#pragma once
#include <QString>

#include <string>

namespace Canvasmith {

struct TimeUnit
{
    enum Type
    {
        Unknown = -1,
        Second = 0,
        Minute = 1,
        Hour = 2,
        Day = 3,
        Week = 4,
        Month = 5,
        Year = 6,
    };
    // A stored word to its value; an empty or unknown word gives Unknown.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
    // A value to its translated caption; an unknown value gives "".
    static QString type2QString(int nType);
};

} // namespace Canvasmith
