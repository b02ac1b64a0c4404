#include "model/PlayDurationMode.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWords[] = {
    {PlayDurationMode::SelfDefine, "selfDefine", QT_TRANSLATE_NOOP("QObject", "Self Define")},
    {PlayDurationMode::Auto, "auto", QT_TRANSLATE_NOOP("QObject", "Auto")},
    {PlayDurationMode::Loop, "loop", QT_TRANSLATE_NOOP("QObject", "Loop")},
};

} // namespace

PlayDurationMode::Type PlayDurationMode::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kWords, std::size(kWords), strWord, SelfDefine));
}

std::string PlayDurationMode::type2String(int nType)
{
    return valueToWord(kWords, std::size(kWords), nType);
}

QString PlayDurationMode::type2QString(int nType)
{
    return valueToCaption(kWords, std::size(kWords), nType);
}

} // namespace Canvasmith
