/*
 * Converts dynamic material kinds to their stored words and back through one table, whose caption
 * column stays null because no converter here asks for a caption.
 */
#include "model/DynamicMaterialType.h"

#include "model/WordTable.h"

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kDynamicMaterialTypeWords[] = {
    {DynamicMaterialType::Web, "web", nullptr},
    {DynamicMaterialType::Call, "call", nullptr},
    {DynamicMaterialType::DynamicPic, "dynamicPic", nullptr},
    {DynamicMaterialType::RealStream, "realStream", nullptr},
    {DynamicMaterialType::CapturePic, "capturePic", nullptr},
};

} // namespace

DynamicMaterialType::Type DynamicMaterialType::string2Type(const std::string& strWord)
{
    // The fallback is itself a real kind, so the result alone cannot tell an unknown word from
    // "web". A round trip can therefore change a value: 9 becomes "", which becomes Web.
    return static_cast<Type>(
        wordToValue(kDynamicMaterialTypeWords, std::size(kDynamicMaterialTypeWords), strWord, Web));
}

std::string DynamicMaterialType::type2String(int nType)
{
    return valueToWord(kDynamicMaterialTypeWords, std::size(kDynamicMaterialTypeWords), nType);
}

} // namespace Canvasmith
