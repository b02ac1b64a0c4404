#pragma once
#include <Datacourt/DatacourtExport.h>
#include <QString>
#include <string>

namespace Datacourt {

// Program types: 0 "normal", 1 "touch" (enables touch windows), 2 "decode".
struct DATACOURT_EXPORT ProgramType
{
    enum Type : int
    {
        Unknown = -1,
        Normal = 0,
        Touch = 1,
        Decode = 2
    };
    static Type string2Type(const std::string& strWord); // exact words; Unknown otherwise
    static std::string type2String(Type type);           // empty for Unknown
    static QString type2QString(Type type);
};

// Program resolutions: 0 "1920*1080", 1 "1080*1920", 2 "3840*2160",
// 3 "2160*3840", 4 "selfDefine", 5 "all" (filter word of the browser).
struct DATACOURT_EXPORT ProgramResolution
{
    enum Type : int
    {
        Unknown = -1,
        R1920x1080 = 0,
        R1080x1920,
        R3840x2160,
        R2160x3840,
        SelfDefine,
        All
    };
    static int string2Type(const std::string& strWord); // -1 for an unknown word
    static std::string type2String(int nType);
    static QString type2QString(int nType);
    // Width and height of the fixed resolutions; false (0 by 0) otherwise.
    static bool type2ResolutionValue(int& nWidth, int& nHeight, int nType);
};

} // namespace Datacourt
