// Scrolling of a text play item.
#pragma once
#include <QString>

#include <string>

namespace Canvasmith {

struct ScrollDirection
{
    enum Type
    {
        NoScroll = 0,
        Up = 1,
        Down = 2,
        Left = 3,
        Right = 4,
    };
    // A stored word to its value; an empty or unknown word gives NoScroll.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
    // A value to its translated caption; an unknown value gives "".
    static QString type2QString(int nType);
};

} // namespace Canvasmith
