/*
 * Converts a jump target between its number, its stored word and its caption by searching one
 * table.
 */
#include "model/JumpType.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

// EditorVocabulary also uses "page" as a popup type, so a stored word has meaning only together
// with the field it came from.
const WordEntry kJumpTypeWords[] = {
    {JumpType::Window, "window", QT_TRANSLATE_NOOP("QObject", "Window Jump")},
    {JumpType::Page, "page", QT_TRANSLATE_NOOP("QObject", "Page Jump")},
};

} // namespace

JumpType::Type JumpType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kJumpTypeWords, std::size(kJumpTypeWords), strWord, Unknown));
}

std::string JumpType::type2String(int nType)
{
    return valueToWord(kJumpTypeWords, std::size(kJumpTypeWords), nType);
}

QString JumpType::type2QString(int nType)
{
    return valueToCaption(kJumpTypeWords, std::size(kJumpTypeWords), nType);
}

} // namespace Canvasmith
