// The script steps that set up a terminal's command answers (docs/termsim.md).
#include "CScript.h"

namespace termsim {

namespace {

// A late answer beyond this is a silent terminal (command-silent).
constexpr long kLongestLateAnswerMs = 600000;

// Unlike toNumber() in CScript.cpp this refuses negative numbers, so the steps below need to test
// only an upper limit, or 0 where it is not allowed. nValue may have changed even when the result
// is false.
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

} // namespace

// Two digits make a byte: 0aFF gives 10 and 255. An odd length leaves out untouched, while a bad
// digit leaves the bytes read before it.
bool parseHexBytes(const std::string& strHex, uplinqwire::Bytes& out)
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

// False has two meanings: with bHandled true the step failed and strError says why; with bHandled
// false the line is not one of these and step() goes on looking.
bool CScript::commandStep(const std::vector<std::string>& words, bool& bHandled, std::string& strError)
{
    const std::string& strCommand = words[0];
    long nCode = 0;
    long nValue = 0;
    // Set once here so that the returns of matched steps need not set it; the two exits for
    // unmatched lines take it back.
    bHandled = true;
    if (strCommand == "key-capability" && words.size() == 3 && (words[2] == "on" || words[2] == "off"))
        return forEach(
            words[1], "key capability",
            [&](CTerminal& t) {
                t.commands().setKeyCapability(words[2] == "on");
                return true;
            },
            strError);
    if (strCommand == "login-service" && words.size() >= 4 && number(words[3], nValue) && nValue < 65536)
        return startLoginService(words, strError);
    if (strCommand == "wait-settings" && words.size() == 3 && number(words[2], nValue)) {
        // Looks up one name, so * does not work here, and a login-service line for that terminal
        // must have come before.
        const auto it = m_mapLoginServices.find(words[1]);
        if (it == m_mapLoginServices.end() || !it->second->waitRegistered(static_cast<int>(nValue))) {
            strError = words[1] + ": no registration with written settings";
            return false;
        }
        return true;
    }
    if (strCommand == "publish-store" && words.size() == 3)
        return forEach(
            words[1], "publish store",
            [&](CTerminal& t) {
                // A subfolder for each terminal keeps their files apart when the line is aimed at
                // *.
                t.publisher().setStoreDir(words[2] + "/" + t.config().strName);
                return true;
            },
            strError);
    // The share form, such as "publish-cut T1 50%"; a plain number for publish-cut is a byte count
    // and is matched further down. 0% and 101% match neither form, so the script stops with
    // "cannot read".
    if ((strCommand == "publish-cut" || strCommand == "publish-stall") && words.size() == 3 && words[2].size() > 1 &&
        words[2].back() == '%' && number(words[2].substr(0, words[2].size() - 1), nValue) && nValue >= 1 &&
        nValue <= 100)
        return forEach(
            words[1], strCommand == "publish-cut" ? "publish cut" : "publish stall",
            [&](CTerminal& t) {
                if (strCommand == "publish-cut")
                    t.publisher().setCutAtPercent(static_cast<int>(nValue));
                else
                    t.publisher().setStallAtPercent(static_cast<int>(nValue));
                return true;
            },
            strError);
    if ((strCommand == "publish-list-after" && words.size() == 3 && number(words[2], nValue)) ||
        (strCommand == "publish-list-never" && words.size() == 2))
        return forEach(
            words[1], "publish list",
            [&](CTerminal& t) {
                // The two-word form is publish-list-never, which the agent takes as -1.
                t.publisher().setListDelay(words.size() == 2 ? -1 : static_cast<int>(nValue));
                return true;
            },
            strError);
    if ((strCommand == "publish-status" || strCommand == "publish-slow" || strCommand == "publish-cut" ||
         strCommand == "publish-status-after-last" || strCommand == "upgrade-status") &&
        words.size() == 3 && number(words[2], nValue))
        return forEach(
            words[1], strCommand.c_str(),
            [&](CTerminal& t) {
                // The last branch stands for publish-cut. A command added to the condition above
                // needs its own branch here, or it would set the cut.
                if (strCommand == "publish-status")
                    t.publisher().setStatus(static_cast<uint32_t>(nValue));
                else if (strCommand == "upgrade-status")
                    t.publisher().setUpgradeStatus(static_cast<uint32_t>(nValue));
                else if (strCommand == "publish-slow")
                    t.publisher().setAnswerDelay(static_cast<int>(nValue));
                else if (strCommand == "publish-status-after-last")
                    t.publisher().setStatusAfterLast(static_cast<uint32_t>(nValue));
                else
                    t.publisher().setCutAfter(static_cast<uint64_t>(nValue));
                return true;
            },
            strError);
    // The third word is the kind, the fourth the package id and the fifth the port. The server is
    // the one in the terminal's configuration, so a server line must have come before the terminal
    // was made.
    if (strCommand == "fetch" && words.size() == 5 && (words[2] == "schedule" || words[2] == "program") &&
        number(words[3], nCode) && number(words[4], nValue) && nValue > 0 && nValue < 65536)
        return forEach(
            words[1], "fetch",
            [&](CTerminal& t) {
                t.publisher().fetch(words[2] == "schedule" ? uplinqwire::kPublishSchedule : uplinqwire::kPublishProgram,
                                    static_cast<uint32_t>(nCode), 1, t.config().strServerIp,
                                    static_cast<uint16_t>(nValue));
                return true;
            },
            strError);
    if (strCommand == "wait-fetched" && words.size() == 4 && number(words[2], nCode) && number(words[3], nValue))
        return forEach(
            words[1], "fetch",
            [&](CTerminal& t) {
                // Counts all fetches the agent has recorded so far, not those since the last wait:
                // a second wait for one more fetch has to ask for 2.
                return t.publisher().waitFor([&] { return t.publisher().fetches().size() >= size_t(nCode); },
                                             static_cast<int>(nValue));
            },
            strError);
    // The steps below all have a command code as third word, so it is read once here. Steps with
    // something else in that place, such as on, a folder or a percentage, must stay above.
    if (words.size() < 3 || !number(words[2], nCode)) {
        bHandled = false;
        return false;
    }
    const auto code = static_cast<uint32_t>(nCode);
    uplinqwire::Bytes record;
    // parseHexBytes() fills record while the condition is tested; with bad digits the line falls
    // through as not handled. The text of command-text is one word here because run() splits that
    // command after three words.
    if ((strCommand == "command-text" && words.size() == 4) ||
        (strCommand == "command-hex" && words.size() == 4 && parseHexBytes(words[3], record))) {
        // The bytes of the text alone, without a closing zero.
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
    // 600000 ms, ten minutes, is still accepted; 600001 is not matched and ends as "cannot read".
    if (strCommand == "command-late" && words.size() == 4 && number(words[3], nValue) && nValue <= kLongestLateAnswerMs)
        return forEach(
            words[1], "late command answer",
            [&](CTerminal& t) {
                t.commands().delay(code, static_cast<int>(nValue));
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
    // Also reached by the commands above when their arguments do not fit.
    bHandled = false;
    return false;
}

// Starts a login service for one existing terminal, named exactly. The service is stored only once
// it runs, so a failed start leaves an earlier service of that terminal in place.
bool CScript::startLoginService(const std::vector<std::string>& words, std::string& strError)
{
    CTerminal* pTerminal = terminal(words[1]);
    if (!pTerminal) {
        strError = "unknown terminal " + words[1];
        return false;
    }
    SLoginServiceConfig config;
    config.strIp = words[2];
    config.nPort = static_cast<uint16_t>(std::stoul(words[3]));
    for (size_t i = 4; i < words.size(); ++i) {
        long nFlags = 0;
        if (words[i] == "waiting")
            config.bWaitingForSettings = true;
        else if (words[i].rfind("password=", 0) == 0)
            config.strPassword = words[i].substr(9);
        else if (words[i].rfind("caps=", 0) == 0 && number(words[i].substr(5), nFlags))
            config.nCapabilityFlags = static_cast<uint32_t>(nFlags);
        else {
            strError = "unknown login-service option " + words[i];
            return false;
        }
    }
    // Catches both a missing password= and one with nothing behind it.
    if (config.strPassword.empty()) {
        strError = "login-service needs password=";
        return false;
    }
    auto pService = std::make_unique<CDirectLoginService>(config, pTerminal->config(),
                                                          [this](const std::string& strLine) { write(strLine); });
    if (!pService->start(strError))
        return false;
    // The port is asked from the running service rather than taken from the line.
    write(words[1] + ": login service on " + config.strIp + ":" + std::to_string(pService->port()));
    // A second service for the same terminal replaces the first, which ends here, after the new
    // one has started.
    m_mapLoginServices[words[1]] = std::move(pService);
    return true;
}

} // namespace termsim
