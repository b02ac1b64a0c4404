#include "model/JumpType.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWords[] = {
    {JumpType::Window, "window", QT_TRANSLATE_NOOP("QObject", "Window Jump")},
    {JumpType::Page, "page", QT_TRANSLATE_NOOP("QObject", "Page Jump")},
};

} // namespace

JumpType::Type JumpType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kWords, std::size(kWords), strWord, Unknown));
}

std::string JumpType::type2String(int nType)
{
    return valueToWord(kWords, std::size(kWords), nType);
}

QString JumpType::type2QString(int nType)
{
    return valueToCaption(kWords, std::size(kWords), nType);
}

} // namespace Canvasmith
