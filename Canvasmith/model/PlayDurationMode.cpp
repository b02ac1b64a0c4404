/*
 * Maps page play modes between stored words, enumerators and translated captions, with one table
 * behind all three conversions.
 */
#include "model/PlayDurationMode.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

// QT_TRANSLATE_NOOP only marks the caption for the translation tools and leaves the source text in
// the table; the translation happens in valueToCaption at each call.
const WordEntry kPlayDurationModeWords[] = {
    {PlayDurationMode::SelfDefine, "selfDefine", QT_TRANSLATE_NOOP("QObject", "Self Define")},
    {PlayDurationMode::Auto, "auto", QT_TRANSLATE_NOOP("QObject", "Auto")},
    {PlayDurationMode::Loop, "loop", QT_TRANSLATE_NOOP("QObject", "Loop")},
};

} // namespace

PlayDurationMode::Type PlayDurationMode::string2Type(const std::string& strWord)
{
    return static_cast<Type>(
        wordToValue(kPlayDurationModeWords, std::size(kPlayDurationModeWords), strWord, SelfDefine));
}

std::string PlayDurationMode::type2String(int nType)
{
    return valueToWord(kPlayDurationModeWords, std::size(kPlayDurationModeWords), nType);
}

QString PlayDurationMode::type2QString(int nType)
{
    return valueToCaption(kPlayDurationModeWords, std::size(kPlayDurationModeWords), nType);
}

} // namespace Canvasmith
