/*
 * Translates text scroll directions between stored words, enumerators and captions, all read from
 * a single table.
 */
#include "model/ScrollDirection.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kScrollDirectionWords[] = {
    {ScrollDirection::NoScroll, "none", QT_TRANSLATE_NOOP("QObject", "None")},
    {ScrollDirection::Up, "up", QT_TRANSLATE_NOOP("QObject", "Up")},
    {ScrollDirection::Down, "down", QT_TRANSLATE_NOOP("QObject", "Down")},
    {ScrollDirection::Left, "left", QT_TRANSLATE_NOOP("QObject", "Left")},
    {ScrollDirection::Right, "right", QT_TRANSLATE_NOOP("QObject", "Right")},
};

} // namespace

ScrollDirection::Type ScrollDirection::string2Type(const std::string& strWord)
{
    // NoScroll doubles as the fallback, so the result alone does not tell a stored "none" from a
    // misspelt word; "Up" with a capital also ends here, since words are compared
    // case-sensitively.
    return static_cast<Type>(wordToValue(kScrollDirectionWords, std::size(kScrollDirectionWords), strWord, NoScroll));
}

std::string ScrollDirection::type2String(int nType)
{
    return valueToWord(kScrollDirectionWords, std::size(kScrollDirectionWords), nType);
}

QString ScrollDirection::type2QString(int nType)
{
    return valueToCaption(kScrollDirectionWords, std::size(kScrollDirectionWords), nType);
}

} // namespace Canvasmith
