// Scroll directions of a caption (the same values and words as the program
// editor's text items). Any thread.
#pragma once
#include <QString>

#include <string>

namespace Dispatchly {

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
    // A value to its stored word ("none", "up", ...); an unknown value gives "".
    static std::string type2String(int nType);
    // A value to its translated caption ("None", "Up", ...); an unknown value gives "".
    static QString type2QString(int nType);
};

} // namespace Dispatchly
