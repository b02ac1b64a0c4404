#include "model/DurationType.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kWords[] = {
    {DurationType::MaterialTime, "materialTime", QT_TRANSLATE_NOOP("QObject", "Material Time")},
    {DurationType::SelfDefine, "selfDefine", QT_TRANSLATE_NOOP("QObject", "Self Define")},
};

} // namespace

DurationType::Type DurationType::string2Type(const std::string& strWord)
{
    return static_cast<Type>(wordToValue(kWords, std::size(kWords), strWord, Unknown));
}

std::string DurationType::type2String(int nType)
{
    return valueToWord(kWords, std::size(kWords), nType);
}

QString DurationType::type2QString(int nType)
{
    return valueToCaption(kWords, std::size(kWords), nType);
}

} // namespace Canvasmith
