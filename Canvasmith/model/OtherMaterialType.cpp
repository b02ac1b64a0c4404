/*
 * Converts the kind of an other material between its stored word and its enumerator, both
 * directions through one table and the shared lookups.
 */
#include "model/OtherMaterialType.h"

#include "model/WordTable.h"

#include <iterator>

namespace Canvasmith {

namespace {

// The third column stays null because this type offers no caption lookup; a new enumerator needs a
// row here, or type2String gives an empty string for it.
const WordEntry kOtherMaterialTypeWords[] = {
    {OtherMaterialType::Clock, "clock", nullptr},
    {OtherMaterialType::Weather, "weather", nullptr},
    {OtherMaterialType::Countdown, "countdown", nullptr},
    {OtherMaterialType::LocalInput, "localInput", nullptr},
    {OtherMaterialType::HyperlinkBtn, "hyperlinkBtn", nullptr},
    {OtherMaterialType::Event, "event", nullptr},
};

} // namespace

OtherMaterialType::Type OtherMaterialType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kOtherMaterialTypeWords, std::size(kOtherMaterialTypeWords), strWord, Clock));
}

std::string OtherMaterialType::type2String(int nType)
{
    return valueToWord(kOtherMaterialTypeWords, std::size(kOtherMaterialTypeWords), nType);
}

} // namespace Canvasmith
