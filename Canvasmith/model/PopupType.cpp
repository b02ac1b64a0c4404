#include "model/PopupType.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWords[] = {
    {PopupType::Popup, "popup", QT_TRANSLATE_NOOP("QObject", "Window Pop")},
    {PopupType::Page, "page", QT_TRANSLATE_NOOP("QObject", "Normal Type")},
};

} // namespace

PopupType::Type PopupType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kWords, std::size(kWords), strWord, Unknown));
}

std::string PopupType::type2String(int nType)
{
    return valueToWord(kWords, std::size(kWords), nType);
}

QString PopupType::type2QString(int nType)
{
    return valueToCaption(kWords, std::size(kWords), nType);
}

} // namespace Canvasmith
