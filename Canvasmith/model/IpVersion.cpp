/*
 * Converts an address version between its number, its stored word and its caption, with one table
 * behind all three converters.
 */
#include "model/IpVersion.h"

#include "model/WordTable.h"

#include <QCoreApplication>

#include <iterator>

namespace Canvasmith {

namespace {

const WordEntry kIpVersionWords[] = {
    {IpVersion::V4, "v4", QT_TRANSLATE_NOOP("QObject", "IPv4")},
    {IpVersion::V6, "v6", QT_TRANSLATE_NOOP("QObject", "IPv6")},
    {IpVersion::Dual, "dual", nullptr},
};

} // namespace

IpVersion::Type IpVersion::string2Type(const std::string& strWord)
{
    // Unknown is -1, outside the table's 1 to 3, so a bad word stays recognisable and type2String
    // turns it back into "".
    return static_cast<Type>(wordToValue(kIpVersionWords, std::size(kIpVersionWords), strWord, Unknown));
}

std::string IpVersion::type2String(int nType)
{
    return valueToWord(kIpVersionWords, std::size(kIpVersionWords), nType);
}

QString IpVersion::type2QString(int nType)
{
    return valueToCaption(kIpVersionWords, std::size(kIpVersionWords), nType);
}

} // namespace Canvasmith
