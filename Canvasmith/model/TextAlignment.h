// Alignment of text sub-windows and text items. A stored text keeps one
// horizontal and one vertical word; each word stands for one Qt alignment
// flag, and the two flags are combined with OR. The index is the word's
// position in the list left, right, middle, top, bottom, verticalCenter.
#pragma once
#include <string>

namespace Canvasmith {

struct TextAlignment
{
    enum Type
    {
        Left = 0,
        Right = 1,
        Middle = 2,
        Top = 3,
        Bottom = 4,
        VerticalCenter = 5,
    };
    // A word to its Qt flag; an empty or unknown word gives left and top together (0x21).
    static int string2Flags(const std::string& strWord);
    // One Qt flag to its word; a combined or unknown value gives "".
    static std::string flag2String(int nFlag);
    // A word to its index; an empty or unknown word gives Middle.
    static Type string2Type(const std::string& strWord);
    // An index to its word; an unknown index gives "".
    static std::string type2String(int nType);
};

} // namespace Canvasmith
