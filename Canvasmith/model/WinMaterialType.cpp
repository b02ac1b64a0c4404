/*
 * Converts a window's material class between stored word and enumerator through one table.
 */
#include "model/WinMaterialType.h"

#include "model/WordTable.h"

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWinMaterialTypeWords[] = {
    {WinMaterialType::Static, "static", nullptr},
    {WinMaterialType::Dynamic, "dynamic", nullptr},
    {WinMaterialType::Other, "other", nullptr},
};

} // namespace

WinMaterialType::Type WinMaterialType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kWinMaterialTypeWords, std::size(kWinMaterialTypeWords), strWord, Static));
}

std::string WinMaterialType::type2String(int nType)
{
    // A value without a row gives an empty word: 1 gives "dynamic", while 3 finds nothing.
    return valueToWord(kWinMaterialTypeWords, std::size(kWinMaterialTypeWords), nType);
}

} // namespace Canvasmith
