/*
 * Converts the kind of a touch window between its stored word and enumerator.
 */
#include "model/TouchWindType.h"

#include "model/WordTable.h"

#include <iterator>

namespace Canvasmith {

namespace {

// The same two words have the values 1 and 2 in PopupType, so numbers of the two enumerations
// cannot be exchanged.
const WordEntry kTouchWindTypeWords[] = {
    {TouchWindType::Popup, "popup", nullptr},
    {TouchWindType::Page, "page", nullptr},
};

} // namespace

TouchWindType::Type TouchWindType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kTouchWindTypeWords, std::size(kTouchWindTypeWords), strWord, Page));
}

std::string TouchWindType::type2String(int nType)
{
    return valueToWord(kTouchWindTypeWords, std::size(kTouchWindTypeWords), nType);
}

} // namespace Canvasmith
