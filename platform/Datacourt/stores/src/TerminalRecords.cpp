/*
 * Turns a terminal's status XML into its list of arming states, and compares two registrations
 * field by field. The list is emptied before parsing starts and filled only after the guard, the
 * XML parser and the root name have agreed, so a false result leaves it empty.
 */
#include "Datacourt/TerminalRecords.h"

#include <Keel/XmlGuard.h>

#include <QDomDocument>
#include <QDomElement>

namespace Datacourt {

bool TermDevStateInfo::fromXml(const std::string& strXml)
{
    listArmingState.clear();
    // The guard sees the raw text before Qt parses it, with the size limit for answers, not the
    // one for documents.
    if (Keel::XmlGuard::GuardXml(strXml, "terminal status answer", Keel::XmlGuard::kMaxAnswerBytes) !=
        Keel::XmlGuard::XmlAccepted)
        return false;
    QDomDocument document;
    if (!document.setContent(QByteArray::fromStdString(strXml)))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("TerminalStatus"))
        return false;
    // A missing list gives a null element, whose first child is null too: the loop does not run
    // and the result is true with no states.
    const QDomElement list = root.firstChildElement(QStringLiteral("ArmingStateList"));
    for (QDomElement entry = list.firstChildElement(QStringLiteral("ArmingState")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("ArmingState"))) {
        ArmingState state;
        // A missing Name or State becomes an empty text; the entry is kept.
        state.strName = entry.firstChildElement(QStringLiteral("Name")).text().toStdString();
        state.strState = entry.firstChildElement(QStringLiteral("State")).text().toStdString();
        listArmingState.push_back(state);
    }
    return true;
}

bool TerminalRegister::operator==(const TerminalRegister& other) const
{
    // A new field of the struct has to be added here too, or two registrations that differ in it
    // alone would compare equal.
    return strAddressType == other.strAddressType && strServerIpv4 == other.strServerIpv4 &&
        strServerIpv6 == other.strServerIpv6 && nServerPort == other.nServerPort && strUserName == other.strUserName &&
        strServerPassword == other.strServerPassword && bEnabled == other.bEnabled &&
        strTerminalName == other.strTerminalName && strTerminalPassword == other.strTerminalPassword &&
        strAuthCode == other.strAuthCode && strUplinqKey == other.strUplinqKey;
}

} // namespace Datacourt
