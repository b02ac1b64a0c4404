/*
 * Reads a terminal state from JSON, where DevID and Normal are required and DevIP and Detail may
 * be missing. The values gather in a local record that is copied to the caller only after the last
 * check, so a failed parse leaves state as it was and puts the reason in strError.
 */
#include "Datacourt/TerminalStateJsonParser.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Datacourt {

namespace {

// Reads an optional text member; false when it is there but no text.
bool optionalText(const QJsonObject& object, const char* szName, std::string& strOut, std::string& strError)
{
    const QJsonValue value = object.value(QLatin1String(szName));
    // A missing member leaves strOut alone. A JSON null is not undefined and is refused below as
    // no text.
    if (value.isUndefined())
        return true;
    if (!value.isString()) {
        strError = std::string("member ") + szName + " is not a text";
        return false;
    }
    strOut = value.toString().toStdString();
    return true;
}

} // namespace

bool TerminalStateJsonParser::parse(const std::string& strJson, TerminalStateJson& state, std::string& strError)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(strJson), &error);
    if (error.error != QJsonParseError::NoError) {
        strError = error.errorString().toStdString();
        return false;
    }
    // An array such as [] is valid JSON and passes the syntax check above, so it has to be refused
    // here.
    if (!document.isObject()) {
        strError = "not a JSON object";
        return false;
    }
    const QJsonObject object = document.object();
    TerminalStateJson parsed;
    // value() gives an undefined value for a missing name, so one type test covers both a missing
    // and a wrong member. An empty text passes.
    if (!object.value(QLatin1String("DevID")).isString()) {
        strError = "member DevID is missing or not a text";
        return false;
    }
    // Strictly a JSON boolean: 1 or "true" is refused.
    if (!object.value(QLatin1String("Normal")).isBool()) {
        strError = "member Normal is missing or not true or false";
        return false;
    }
    parsed.strDevId = object.value(QLatin1String("DevID")).toString().toStdString();
    parsed.bNormal = object.value(QLatin1String("Normal")).toBool();
    if (!optionalText(object, "DevIP", parsed.strDevIp, strError) ||
        !optionalText(object, "Detail", parsed.strDetail, strError))
        return false;
    state = parsed;
    return true;
}

} // namespace Datacourt
