// How a touch window opens.
#pragma once
#include <QString>

#include <string>

namespace Canvasmith {

struct PopupType
{
    enum Type
    {
        Unknown = 0,
        Popup = 1,
        Page = 2,
    };
    // A stored word to its value; an empty or unknown word gives Unknown.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
    // A value to its translated caption; an unknown value gives "".
    static QString type2QString(int nType);
};

} // namespace Canvasmith
