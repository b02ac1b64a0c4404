#include "model/TouchWindType.h"

#include "model/WordTable.h"

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWords[] = {
    {TouchWindType::Popup, "popup", nullptr},
    {TouchWindType::Page, "page", nullptr},
};

} // namespace

TouchWindType::Type TouchWindType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kWords, std::size(kWords), strWord, Page));
}

std::string TouchWindType::type2String(int nType)
{
    return valueToWord(kWords, std::size(kWords), nType);
}

} // namespace Canvasmith
