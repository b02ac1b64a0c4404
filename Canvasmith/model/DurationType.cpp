/*
 * Converts the way a duration is set between its number, its stored word and its caption, with one
 * table serving all three converters.
 */
#include "model/DurationType.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kDurationTypeWords[] = {
    {DurationType::MaterialTime, "materialTime", QT_TRANSLATE_NOOP("QObject", "Material Time")},
    {DurationType::SelfDefine, "selfDefine", QT_TRANSLATE_NOOP("QObject", "Self Define")},
};

} // namespace

DurationType::Type DurationType::string2Type(const std::string& strWord)
{
    // The fallback keeps a bad word apart from both real kinds: "page" gives Unknown, not
    // MaterialTime. The cast holds because the table's values are themselves Type values.
    return static_cast<Type>(wordToValue(kDurationTypeWords, std::size(kDurationTypeWords), strWord, Unknown));
}

std::string DurationType::type2String(int nType)
{
    return valueToWord(kDurationTypeWords, std::size(kDurationTypeWords), nType);
}

QString DurationType::type2QString(int nType)
{
    return valueToCaption(kDurationTypeWords, std::size(kDurationTypeWords), nType);
}

} // namespace Canvasmith
