// The transition between play items. The numbering is not the order of
// EditorVocabulary's SwitchEffectList: 1 is "rightInLeftOut", 2 "leftInRightOut".
#pragma once
#include <QString>

#include <string>

namespace Canvasmith {

struct SwitchEffect
{
    enum Type
    {
        NoEffect = 0,
        RightInLeftOut = 1,
        LeftInRightOut = 2,
        BottomInTopOut = 3,
        TopInBottomOut = 4,
        FadeInFadeOut = 5,
        MiddleExit = 6,
        TopPop = 7,
        RightBottomIn = 8,
        LeftTopIn = 9,
        HorizontalOpen = 10,
        VerticalOpen = 11,
        Random = 12,
    };
    // A stored word to its value; an empty or unknown word gives NoEffect.
    static Type string2Type(const std::string& strWord);
    // A value to its stored word; an unknown value gives "".
    static std::string type2String(int nType);
    // A value to its translated caption; an unknown value gives "".
    static QString type2QString(int nType);
};

} // namespace Canvasmith
