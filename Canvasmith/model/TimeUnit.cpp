/*
 * Maps countdown units between stored words, enumerators and captions through one table.
 */
#include "model/TimeUnit.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kTimeUnitWords[] = {
    {TimeUnit::Second, "second", QT_TRANSLATE_NOOP("QObject", "second")},
    {TimeUnit::Minute, "minute", QT_TRANSLATE_NOOP("QObject", "minute")},
    {TimeUnit::Hour, "hour", QT_TRANSLATE_NOOP("QObject", "hour")},
    {TimeUnit::Day, "day", QT_TRANSLATE_NOOP("QObject", "day")},
    {TimeUnit::Week, "week", QT_TRANSLATE_NOOP("QObject", "week")},
    {TimeUnit::Month, "month", QT_TRANSLATE_NOOP("QObject", "month")},
    {TimeUnit::Year, "year", QT_TRANSLATE_NOOP("QObject", "year")},
};

} // namespace

TimeUnit::Type TimeUnit::string2Type(const std::string& strWord)
{
    // Unknown is -1 and has no row: 0 is a real unit, Second, so callers must not test the result
    // for zero to detect a missing word. "month" gives 5 and 5 gives "month" back, while -1 gives
    // an empty word and caption.
    return static_cast<Type>(wordToValue(kTimeUnitWords, std::size(kTimeUnitWords), strWord, Unknown));
}

std::string TimeUnit::type2String(int nType)
{
    return valueToWord(kTimeUnitWords, std::size(kTimeUnitWords), nType);
}

QString TimeUnit::type2QString(int nType)
{
    return valueToCaption(kTimeUnitWords, std::size(kTimeUnitWords), nType);
}

} // namespace Canvasmith
