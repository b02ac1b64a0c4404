// The script steps that set up a terminal's command answers (docs/termsim.md).
#include "CScript.h"

namespace termsim {

namespace {

bool number(const std::string& strText, long& nValue)
{
    try {
        size_t nUsed = 0;
        nValue = std::stol(strText, &nUsed, 0);
        return nUsed == strText.size() && nValue >= 0;
    } catch (...) {
        return false;
    }
}

bool hexBytes(const std::string& strHex, uplinqwire::Bytes& out)
{
    if (strHex.size() % 2)
        return false;
    out.clear();
    for (size_t i = 0; i < strHex.size(); i += 2) {
        long nByte = 0;
        if (!number("0x" + strHex.substr(i, 2), nByte))
            return false;
        out.push_back(static_cast<uint8_t>(nByte));
    }
    return true;
}

} // namespace

bool CScript::commandStep(const std::vector<std::string>& words, bool& bHandled, std::string& strError)
{
    const std::string& strCommand = words[0];
    long nCode = 0;
    long nValue = 0;
    bHandled = true;
    if (strCommand == "key-capability" && words.size() == 3 && (words[2] == "on" || words[2] == "off"))
        return forEach(
            words[1], "key capability",
            [&](CTerminal& t) {
                t.commands().setKeyCapability(words[2] == "on");
                return true;
            },
            strError);
    if (words.size() < 3 || !number(words[2], nCode)) {
        bHandled = false;
        return false;
    }
    const auto code = static_cast<uint32_t>(nCode);
    uplinqwire::Bytes record;
    if ((strCommand == "command-text" && words.size() == 4) ||
        (strCommand == "command-hex" && words.size() == 4 && hexBytes(words[3], record))) {
        if (strCommand == "command-text")
            record.assign(words[3].begin(), words[3].end());
        return forEach(
            words[1], "command table",
            [&](CTerminal& t) {
                t.commands().preset(code, record);
                return true;
            },
            strError);
    }
    if (strCommand == "command-refuse" && words.size() == 4 && number(words[3], nValue))
        return forEach(
            words[1], "command refusal",
            [&](CTerminal& t) {
                t.commands().refuse(code, static_cast<uint32_t>(nValue));
                return true;
            },
            strError);
    if (strCommand == "command-silent" && words.size() == 3)
        return forEach(
            words[1], "command silence",
            [&](CTerminal& t) {
                t.commands().silence(code, true);
                return true;
            },
            strError);
    bHandled = false;
    return false;
}

} // namespace termsim
