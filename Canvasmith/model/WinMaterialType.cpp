#include "model/WinMaterialType.h"

#include "model/WordTable.h"

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWords[] = {
    {WinMaterialType::Static, "static", nullptr},
    {WinMaterialType::Dynamic, "dynamic", nullptr},
    {WinMaterialType::Other, "other", nullptr},
};

} // namespace

WinMaterialType::Type WinMaterialType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kWords, std::size(kWords), strWord, Static));
}

std::string WinMaterialType::type2String(int nType)
{
    return valueToWord(kWords, std::size(kWords), nType);
}

} // namespace Canvasmith
