// Address version of an event window's device; "dual" has no caption.
#pragma once
#include <QString>

#include <string>

namespace Canvasmith {

struct IpVersion
{
    enum Type
    {
        Unknown = -1,
        V4 = 1,
        V6 = 2,
        Dual = 3,
    };
    // A stored word to its value; an empty or unknown word gives Unknown.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
    // A value to its translated caption; an unknown value gives "".
    static QString type2QString(int nType);
};

} // namespace Canvasmith
