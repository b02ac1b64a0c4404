/*
 * Supplies the translated captions of sub-window types from a table keyed by the enumerator's
 * number. Each row leaves the word column null, so only the caption lookup has a use for the
 * table. The captions are source texts in the QObject context and are translated when type2QString
 * is called.
 */
#include "model/SubWindowType.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

// 18 and 20 are translation keys: their wording comes from the translations.
const WordEntry kCaptions[] = {
    {SubWindowType::NoSubWindow, nullptr, QT_TRANSLATE_NOOP("QObject", "Unknown")},
    {SubWindowType::ClockIcon, nullptr, QT_TRANSLATE_NOOP("QObject", "Clock")},
    {SubWindowType::Date, nullptr, QT_TRANSLATE_NOOP("QObject", "YMD")},
    {SubWindowType::Weekday, nullptr, QT_TRANSLATE_NOOP("QObject", "Week")},
    {SubWindowType::Time, nullptr, QT_TRANSLATE_NOOP("QObject", "HMS")},
    {SubWindowType::EventTitle, nullptr, QT_TRANSLATE_NOOP("QObject", "ATTENTION")},
    {SubWindowType::PeopleIcon, nullptr, QT_TRANSLATE_NOOP("QObject", "People Icon")},
    {SubWindowType::Prompt, nullptr, QT_TRANSLATE_NOOP("QObject", "Please come in")},
    {SubWindowType::InsidePeopleTitle, nullptr, QT_TRANSLATE_NOOP("QObject", "People inside:")},
    {SubWindowType::InsidePeopleNumber, nullptr, QT_TRANSLATE_NOOP("QObject", "NumberOfPeopleEnterewqKPZmRh")},
    {SubWindowType::AvailablePeopleTitle, nullptr, QT_TRANSLATE_NOOP("QObject", "Available to enter:")},
    {SubWindowType::AvailablePeopleNumber, nullptr, QT_TRANSLATE_NOOP("QObject", "RemainingNumberOfAccOOXjnpgm")},
    {SubWindowType::MaskPrompt, nullptr, QT_TRANSLATE_NOOP("QObject", "Please wear a mask!")},
    {SubWindowType::MaskIcon, nullptr, QT_TRANSLATE_NOOP("QObject", "Mask Icon")},
    {SubWindowType::TemperaturePrompt, nullptr, QT_TRANSLATE_NOOP("QObject", "Temperature Prompt")},
    {SubWindowType::TemperatureIcon, nullptr, QT_TRANSLATE_NOOP("QObject", "Temperature Icon")},
};

} // namespace

// "Unknown" comes from an ordinary row for -1 and is not a fallback: -1 finds the first row, while
// 4 or 99 matches no row and gives an empty string. A caller that needs a visible text for each
// value has to handle the empty result.
QString SubWindowType::type2QString(int nType)
{
    return valueToCaption(kCaptions, std::size(kCaptions), nType);
}

} // namespace Canvasmith
