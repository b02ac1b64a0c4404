/*
 * Turns static material words into enumerators and back by looking both up in one table.
 */
#include "model/StaticMaterialType.h"

#include "model/WordTable.h"

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kStaticMaterialTypeWords[] = {
    {StaticMaterialType::Picture, "picture", nullptr}, {StaticMaterialType::Audio, "audio", nullptr},
    {StaticMaterialType::Video, "video", nullptr},     {StaticMaterialType::Document, "document", nullptr},
    {StaticMaterialType::Pdf, "pdf", nullptr},         {StaticMaterialType::Web, "web", nullptr},
    {StaticMaterialType::App, "app", nullptr},
};

} // namespace

StaticMaterialType::Type StaticMaterialType::string2Type(const std::string& strWord)
{
    // A word without a row, such as "ppt" or "flash", is read as Picture, and type2String then
    // gives "picture" for it, so the round trip does not keep such a word.
    return static_cast<Type>(
        wordToValue(kStaticMaterialTypeWords, std::size(kStaticMaterialTypeWords), strWord, Picture));
}

std::string StaticMaterialType::type2String(int nType)
{
    return valueToWord(kStaticMaterialTypeWords, std::size(kStaticMaterialTypeWords), nType);
}

} // namespace Canvasmith
