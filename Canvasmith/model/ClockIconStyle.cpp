/*
 * Converts a clock icon style between its number, its stored word and its caption. The words come
 * from one table searched by the WordTable helpers, while the captions of the clock faces are
 * built from the number.
 */
#include "model/ClockIconStyle.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

// The faces have a null caption because type2QString answers for them before it reaches the table.
const WordEntry kClockIconStyleWords[] = {
    {ClockIconStyle::NoIcon, "none", QT_TRANSLATE_NOOP("QObject", "None")},
    {ClockIconStyle::Clock1, "clock1", nullptr},
    {ClockIconStyle::Clock2, "clock2", nullptr},
    {ClockIconStyle::Clock3, "clock3", nullptr},
    {ClockIconStyle::Clock4, "clock4", nullptr},
    {ClockIconStyle::Clock5, "clock5", nullptr},
    {ClockIconStyle::Clock6, "clock6", nullptr},
};

} // namespace

ClockIconStyle::Type ClockIconStyle::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kClockIconStyleWords, std::size(kClockIconStyleWords), strWord, NoIcon));
}

std::string ClockIconStyle::type2String(int nType)
{
    return valueToWord(kClockIconStyleWords, std::size(kClockIconStyleWords), nType);
}

QString ClockIconStyle::type2QString(int nType)
{
    // Relies on Clock1 to Clock6 being consecutive and equal to the number shown: 3 gives "Style
    // 3" when untranslated, while 0 goes to the table for "None".
    if (nType >= Clock1 && nType <= Clock6)
        return QCoreApplication::translate("QObject", "Style %1").arg(nType);
    return valueToCaption(kClockIconStyleWords, std::size(kClockIconStyleWords), nType);
}

} // namespace Canvasmith
