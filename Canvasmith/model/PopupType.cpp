/*
 * Converts the way a touch window opens between stored word, enumerator and caption through one
 * table.
 */
#include "model/PopupType.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

// Unknown has no row, so an unrecognised word turns into 0 and then back into an empty word and an
// empty caption.
const WordEntry kPopupTypeWords[] = {
    {PopupType::Popup, "popup", QT_TRANSLATE_NOOP("QObject", "Window Pop")},
    {PopupType::Page, "page", QT_TRANSLATE_NOOP("QObject", "Normal Type")},
};

} // namespace

PopupType::Type PopupType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kPopupTypeWords, std::size(kPopupTypeWords), strWord, Unknown));
}

std::string PopupType::type2String(int nType)
{
    return valueToWord(kPopupTypeWords, std::size(kPopupTypeWords), nType);
}

QString PopupType::type2QString(int nType)
{
    return valueToCaption(kPopupTypeWords, std::size(kPopupTypeWords), nType);
}

} // namespace Canvasmith
