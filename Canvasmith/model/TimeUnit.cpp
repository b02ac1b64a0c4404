#include "model/TimeUnit.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWords[] = {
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
    return static_cast<Type>(wordToValue(kWords, std::size(kWords), strWord, Unknown));
}

std::string TimeUnit::type2String(int nType)
{
    return valueToWord(kWords, std::size(kWords), nType);
}

QString TimeUnit::type2QString(int nType)
{
    return valueToCaption(kWords, std::size(kWords), nType);
}

} // namespace Canvasmith
