/*
 * Converts play item transitions between stored words, enumerators and translated captions. One
 * table serves the three methods through the shared lookups: string2Type searches the word column,
 * the other two search the value column. A row is therefore all that ties an effect's number, its
 * stored word and its caption together.
 */
#include "model/SwitchEffect.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

// Rows are found by their value field, not by position, so their order is free, but a new
// enumerator without a row has an empty word and caption. "topPop" gives 7, and 7 gives "topPop"
// and the translation of "Top Pop".
const WordEntry kSwitchEffectWords[] = {
    {SwitchEffect::NoEffect, "none", QT_TRANSLATE_NOOP("QObject", "none")},
    {SwitchEffect::RightInLeftOut, "rightInLeftOut", QT_TRANSLATE_NOOP("QObject", "Right In Left Out")},
    {SwitchEffect::LeftInRightOut, "leftInRightOut", QT_TRANSLATE_NOOP("QObject", "Left In Right Out")},
    {SwitchEffect::BottomInTopOut, "bottomInTopOut", QT_TRANSLATE_NOOP("QObject", "Bottom In Top Out")},
    {SwitchEffect::TopInBottomOut, "topInBottomOut", QT_TRANSLATE_NOOP("QObject", "Top In Bottom Out")},
    {SwitchEffect::FadeInFadeOut, "fadeInFadeOut", QT_TRANSLATE_NOOP("QObject", "Fade In Fade Out")},
    {SwitchEffect::MiddleExit, "middleExit", QT_TRANSLATE_NOOP("QObject", "Middle Exit")},
    {SwitchEffect::TopPop, "topPop", QT_TRANSLATE_NOOP("QObject", "Top Pop")},
    {SwitchEffect::RightBottomIn, "rightBottomIn", QT_TRANSLATE_NOOP("QObject", "Right Bottom In")},
    {SwitchEffect::LeftTopIn, "leftTopIn", QT_TRANSLATE_NOOP("QObject", "Left Top In")},
    {SwitchEffect::HorizontalOpen, "horizontalOpen", QT_TRANSLATE_NOOP("QObject", "Horizontal Open")},
    {SwitchEffect::VerticalOpen, "verticalOpen", QT_TRANSLATE_NOOP("QObject", "Vertical Open")},
    {SwitchEffect::Random, "random", QT_TRANSLATE_NOOP("QObject", "Random")},
};

} // namespace

SwitchEffect::Type SwitchEffect::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kSwitchEffectWords, std::size(kSwitchEffectWords), strWord, NoEffect));
}

std::string SwitchEffect::type2String(int nType)
{
    return valueToWord(kSwitchEffectWords, std::size(kSwitchEffectWords), nType);
}

QString SwitchEffect::type2QString(int nType)
{
    return valueToCaption(kSwitchEffectWords, std::size(kSwitchEffectWords), nType);
}

} // namespace Canvasmith
