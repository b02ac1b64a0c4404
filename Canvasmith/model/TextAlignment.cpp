/*
 * Converts alignment words to Qt flags and to list indexes, and both back, over one table. Flag
 * lookups use the stored flag, index lookups use the row's position.
 */
#include "model/TextAlignment.h"

#include <Qt>

#include <iterator>

namespace Canvasmith {

namespace {

// A word's index is its position here.
struct AlignmentWord
{
    const char* szWord;
    int nFlag;
};

// The row order has to match TextAlignment::Type, since string2Type casts the position and
// type2String indexes with it: "top" is row 3 and Top is 3.
const AlignmentWord kTextAlignmentWords[] = {
    {"left", Qt::AlignLeft}, {"right", Qt::AlignRight},   {"middle", Qt::AlignHCenter},
    {"top", Qt::AlignTop},   {"bottom", Qt::AlignBottom}, {"verticalCenter", Qt::AlignVCenter},
};
constexpr int kWordCount = static_cast<int>(std::size(kTextAlignmentWords));

int indexOf(const std::string& strWord)
{
    for (int i = 0; i < kWordCount; ++i)
        if (strWord == kTextAlignmentWords[i].szWord)
            return i;
    return -1;
}

} // namespace

int TextAlignment::string2Flags(const std::string& strWord)
{
    const int nIndex = indexOf(strWord);
    // The default sets two flags, so flag2String, which compares whole values, cannot turn it back
    // into a word.
    return nIndex < 0 ? (Qt::AlignLeft | Qt::AlignTop) : kTextAlignmentWords[nIndex].nFlag;
}

std::string TextAlignment::flag2String(int nFlag)
{
    for (const AlignmentWord& word : kTextAlignmentWords)
        if (word.nFlag == nFlag)
            return word.szWord;
    return std::string();
}

TextAlignment::Type TextAlignment::string2Type(const std::string& strWord)
{
    const int nIndex = indexOf(strWord);
    return nIndex < 0 ? Middle : static_cast<Type>(nIndex);
}

std::string TextAlignment::type2String(int nType)
{
    return (nType >= 0 && nType < kWordCount) ? std::string(kTextAlignmentWords[nType].szWord) : std::string();
}

} // namespace Canvasmith
