#pragma once
#include <Datacourt/DatacourtExport.h>
// Material kinds of the material store. Kinds 0 to 6 have a stored file.
#include <string>

namespace Datacourt {

struct DATACOURT_EXPORT MaterialType
{
    enum Type : int
    {
        Unknown = -1,
        Picture = 0,
        Audio = 1,
        Video = 2,
        Document = 3, // text
        Pdf = 4,
        App = 5, // app package: the single-material kind of app windows
        Web = 6,
        Flash = 7,
        RealStream = 8,
        DynamicPic = 9,
        NvrChannel = 10, // recorder channel, the play items of event windows
    };
    // The static material type word ("picture", ...); empty for kinds without one.
    static std::string type2String(int nType);
    // -1 for an unknown word.
    static int string2Type(const std::string& strWord);
    // Kind of a file by its suffix (case-insensitive, without the dot); -1 if none.
    static int suffix2Type(const std::string& strSuffix);
    static bool hasFile(int nType) { return nType >= Picture && nType <= Web; }
};

} // namespace Datacourt
