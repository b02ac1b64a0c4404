// The script steps of the LAN role (docs/termsim.md): where LAN terminals
// listen, making them, and their announcements.
#include "CScript.h"

#include <fstream>
#include <iterator>

namespace termsim {

namespace {

// Accepts a whole non-negative number up to nMax. Base 0 lets the prefix pick the radix, so "0x10"
// gives 16 and "010" gives 8. The length check turns down trailing text: "80x" stops after 2 of 3
// characters. std::stol throws on empty, non-numeric or overflowing text, and the catch turns that
// into false. nValue may already be overwritten when the result is false.
bool lanNumber(const std::string& strText, long nMax, long& nValue)
{
    try {
        size_t nUsed = 0;
        nValue = std::stol(strText, &nUsed, 0);
        return nUsed == strText.size() && nValue >= 0 && nValue <= nMax;
    } catch (...) {
        return false;
    }
}

// An empty file counts as success and leaves content empty; when the file cannot be opened,
// content keeps its old bytes.
bool readWholeFile(const std::string& strPath, uplinqwire::Bytes& content)
{
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return false;
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// One option of a LAN terminal; false when the key or value is not known.
bool lanOption(SLanTerminalConfig& config, const std::string& strKey, const std::string& strValue)
{
    // Pointers to members let one loop serve the text options. These take the value as it is, even
    // an empty one, so a new text option needs only a row here.
    const std::pair<const char*, std::string SLanTerminalConfig::*> kTexts[] = {
        {"ip", &SLanTerminalConfig::strIp},
        {"serial", &SLanTerminalConfig::strSerial},
        {"mac", &SLanTerminalConfig::strMac},
        {"description", &SLanTerminalConfig::strDescription},
        {"soft-version", &SLanTerminalConfig::strSoftwareVersion},
        {"second-version", &SLanTerminalConfig::strSecondVersion},
        {"mask", &SLanTerminalConfig::strMask},
        {"gateway", &SLanTerminalConfig::strGateway},
        {"password", &SLanTerminalConfig::strPassword}};
    for (const auto& text : kTexts) {
        if (strKey == text.first) {
            config.*(text.second) = strValue;
            return true;
        }
    }
    long nValue = 0;
    // Each branch tests key and range together, so a known key with a bad number matches no later
    // key either and ends in the final else. "port=70000" is refused that way, just like an
    // unknown key.
    if (strKey == "type" && lanNumber(strValue, 0xFFFFFFFFL, nValue))
        config.nType = static_cast<uint32_t>(nValue);
    else if (strKey == "port" && lanNumber(strValue, 65535, nValue))
        config.nPort = static_cast<uint32_t>(nValue);
    else if (strKey == "exchange-port" && lanNumber(strValue, 65535, nValue))
        config.nExchangePort = static_cast<uint16_t>(nValue);
    else if (strKey == "active" && lanNumber(strValue, 1, nValue))
        config.bActivated = nValue == 1;
    else if (strKey == "login" && lanNumber(strValue, 1, nValue))
        config.bLoginService = nValue == 1;
    else if (strKey == "attempts" && lanNumber(strValue, 255, nValue))
        config.nAttempts = static_cast<uint32_t>(nValue);
    else if (strKey == "drop-inquiries" && lanNumber(strValue, 1000, nValue))
        config.nDropInquiries = static_cast<uint32_t>(nValue);
    else if (strKey == "lock" && lanNumber(strValue, 255, nValue))
        config.nLockMinutes = static_cast<uint32_t>(nValue);
    else if (strKey == "reset-request")
        return parseHexBytes(strValue, config.resetRequest) && config.resetRequest.size() <= 256;
    else if (strKey == "reset-file")
        return readWholeFile(strValue, config.resetFile);
    else
        return false;
    return true;
}

} // namespace

CLanTerminal* CScript::lanTerminal(const std::string& strName)
{
    auto it = m_mapLanTerminals.find(strName);
    return it == m_mapLanTerminals.end() ? nullptr : it->second.get();
}

// Builds the terminal from a copy of the current defaults, so a lan-group step affects the
// terminals made after it and not the ones already running. A bad option leaves the script's state
// as it was, since only the copy has been changed.
bool CScript::addLanTerminal(const std::string& strName, const std::vector<std::string>& options, std::string& strError)
{
    if (m_mapLanTerminals.count(strName)) {
        strError = "LAN terminal " + strName + " exists already";
        return false;
    }
    SLanTerminalConfig config = m_lanDefaults;
    config.strName = strName;
    for (const std::string& strOption : options) {
        // Only the first '=' splits, so "description=a=b" sets the description to "a=b". The error
        // text names the key and leaves out the value, which may be a password.
        const size_t nEq = strOption.find('=');
        if (nEq == std::string::npos || !lanOption(config, strOption.substr(0, nEq), strOption.substr(nEq + 1))) {
            strError = "bad LAN terminal option '" + strOption.substr(0, nEq) + "'";
            return false;
        }
    }
    if (config.strSerial.empty() || config.strMac.empty()) {
        strError = "a LAN terminal needs serial= and mac=";
        return false;
    }
    // The log callback holds this script object, which therefore has to outlive the terminal; the
    // terminal in turn is owned by the script's map.
    auto pTerminal = std::make_unique<CLanTerminal>(config, [this](const std::string& strLine) { write(strLine); });
    if (!pTerminal->start(strError))
        return false;
    // Recorded only after a successful start, so a failed name stays free for another try. The
    // order list and the map must be filled together: lanStep walks the list and looks up each
    // name in the map.
    m_vecLanOrder.push_back(strName);
    m_mapLanTerminals[strName] = std::move(pTerminal);
    return true;
}

// Runs one script step; words must not be empty. bHandled false means the words are not a LAN
// step, or are one in the wrong form. With bHandled true, a false result is a step that was
// recognised but failed, with the reason in strError.
bool CScript::lanStep(const std::vector<std::string>& words, bool& bHandled, std::string& strError)
{
    const std::string& strCommand = words[0];
    long nPort = 0;
    bHandled = true;
    if (strCommand == "lan-group" && (words.size() == 3 || words.size() == 4) && lanNumber(words[2], 65535, nPort) &&
        nPort > 0) {
        m_lanDefaults.strGroup = words[1];
        m_lanDefaults.nGroupPort = static_cast<uint16_t>(nPort);
        // Without a fourth word, the interface set by an earlier lan-group stays in force.
        if (words.size() == 4)
            m_lanDefaults.strGroupInterface = words[3];
        return true;
    }
    if (strCommand == "lan-terminal" && words.size() >= 2)
        return addLanTerminal(words[1], std::vector<std::string>(words.begin() + 2, words.end()), strError);
    if ((strCommand == "lan-announce" || strCommand == "lan-farewell") && words.size() == 2) {
        // The targets are collected before any is used, so an unknown name is reported without
        // sending anything. "*" picks every terminal, in the order they were made.
        std::vector<CLanTerminal*> chosen;
        for (const std::string& strName : m_vecLanOrder) {
            if (words[1] == "*" || words[1] == strName)
                chosen.push_back(m_mapLanTerminals[strName].get());
        }
        if (chosen.empty()) {
            strError = "no LAN terminal '" + words[1] + "'";
            return false;
        }
        for (CLanTerminal* pTerminal : chosen) {
            if (strCommand == "lan-announce")
                pTerminal->announce();
            else
                pTerminal->farewell();
        }
        return true;
    }
    bHandled = false;
    return false;
}

} // namespace termsim
