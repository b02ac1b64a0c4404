/*
 * Carries out a script line by line on simulated terminals and stops at the first step that fails.
 * run() splits a line into words and passes it to step(), which offers it to commandStep() and
 * lanStep() before matching its own commands. Commands aimed at terminals go through forEach(),
 * which resolves a name or * with select() and may spread the work over threads. Terminals live in
 * a map by name, while m_vecOrder keeps the order they were made in. A terminal copies m_defaults
 * when it is made, so a server line must come before the terminals that need it.
 */
#include "CScript.h"

#include "CHologramUpdate.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

using namespace uplinqwire;

namespace termsim {

namespace {

// Upper end of the count in a terminals line. From the default first address the last of 60000
// terminals gets offset 59999, which is 127.0.234.97.
constexpr long kMaxTerminals = 60000;
// Limit of the parallel command; forEach() further lowers the number of workers to the number of
// terminals selected.
constexpr long kMaxWorkers = 256;

// Commands whose last argument is free text, and how many words come before it.
const std::map<std::string, size_t> kTextCommands = {{"xml", 4}, {"alarm-state", 2}, {"alarm", 4}, {"command-text", 3}};

// Sent by alarm-state when the line has no text of its own; {id} and {ip} are filled in for each
// terminal just before sending.
const char* const kDefaultStateJson = "{\"DevID\":\"{id}\",\"DevIP\":\"{ip}\",\"Normal\":true,\"Detail\":\"\"}";

// The search goes on behind the inserted text, so a replacement that contains strFrom is not
// replaced again and the loop ends. strFrom must not be empty, because an empty text is found at
// each position.
std::string replaceAll(std::string strText, const std::string& strFrom, const std::string& strTo)
{
    for (size_t nPos = strText.find(strFrom); nPos != std::string::npos;
         nPos = strText.find(strFrom, nPos + strTo.size()))
        strText.replace(nPos, strFrom.size(), strTo);
    return strText;
}

// Base 0 lets the prefix choose the base: 10 is ten, 0x10 is sixteen and 010 is eight. The whole
// text must be a number, so 12a is refused, though nValue then already holds 12. Empty and
// overflowing texts make stol throw and give false as well. Negative numbers pass, so callers
// check their own range.
bool toNumber(const std::string& strText, long& nValue)
{
    try {
        size_t nUsed = 0;
        nValue = std::stol(strText, &nUsed, 0);
        return nUsed == strText.size();
    } catch (...) {
        return false;
    }
}

bool nextAddress(const std::string& strIp, uint32_t nOffset, std::string& strOut)
{
    in_addr address{};
    if (inet_pton(AF_INET, strIp.c_str(), &address) != 1)
        return false;
    address.s_addr = htonl(ntohl(address.s_addr) + nOffset);
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address, text, sizeof(text));
    strOut = text;
    return true;
}

} // namespace

// nWholeAfter counts the command word too; 0 splits the whole line. With 2, a line "alarm-state T1
// a  b" gives three words, the last being "a  b" with its inner blanks kept.
std::vector<std::string> splitWords(const std::string& strLine, size_t nWholeAfter)
{
    std::vector<std::string> words;
    size_t nPos = 0;
    while (nPos < strLine.size()) {
        nPos = strLine.find_first_not_of(" \t\r", nPos);
        if (nPos == std::string::npos)
            break;
        if (nWholeAfter && words.size() == nWholeAfter) {
            // nPos stands on a character that is not blank, so this search cannot fail; it drops
            // blanks and a carriage return at the end of the line.
            const size_t nEnd = strLine.find_last_not_of(" \t\r");
            words.push_back(strLine.substr(nPos, nEnd + 1 - nPos));
            break;
        }
        const size_t nEnd = strLine.find_first_of(" \t\r", nPos);
        words.push_back(strLine.substr(nPos, nEnd == std::string::npos ? std::string::npos : nEnd - nPos));
        nPos = nEnd == std::string::npos ? strLine.size() : nEnd;
    }
    return words;
}

// Takes exactly two hex digits for each byte of the key. A wrong length leaves key as it was, but
// a bad digit further on leaves the bytes before it overwritten, so a caller must not use key
// after false.
bool parseHexKey(const std::string& strHex, SessionKey& key)
{
    if (strHex.size() != key.size() * 2)
        return false;
    for (size_t i = 0; i < key.size(); ++i) {
        long nByte = 0;
        if (!toNumber("0x" + strHex.substr(i * 2, 2), nByte))
            return false;
        key[i] = static_cast<uint8_t>(nByte);
    }
    return true;
}

CScript::CScript(std::ostream& log) : m_log(log)
{
    // Shared by terminals made without serial=; addTerminals() passes each of its terminals a
    // serial of its own.
    m_defaults.strSerial = "SN0000000001";
}

// Members end in reverse order of declaration, so the terminals and login services, whose log
// callbacks call write(), are gone before the log mutex is. The stream is held by reference and
// must outlive the script.
CScript::~CScript() = default;

void CScript::write(const std::string& strLine)
{
    // Terminals log from the worker threads of forEach() too; the lock keeps their lines from
    // mixing.
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log << strLine << std::endl;
}

// Null for an unknown name. LAN terminals are kept in a map of their own and are not found here.
CTerminal* CScript::terminal(const std::string& strName)
{
    auto it = m_mapTerminals.find(strName);
    return it == m_mapTerminals.end() ? nullptr : it->second.get();
}

// Makes one terminal from the defaults and its key=value options. Nothing is stored until the
// options have been read and checked, so a bad option leaves no half-made terminal behind. Options
// are taken in order, and a later one replaces the value of an earlier one.
bool CScript::addTerminal(const std::string& strName, const std::vector<std::string>& options, std::string& strError)
{
    if (m_mapTerminals.count(strName)) {
        strError = "terminal " + strName + " exists already";
        return false;
    }
    STerminalConfig config = m_defaults;
    config.strName = strName;
    config.strDeviceId = strName;
    // Without skey= every terminal gets a fresh random session key.
    randomBytes(config.sessionKey.data(), config.sessionKey.size());
    // role=hologram: a hologram device with its content, taking updates below its folder.
    bool bHologram = false;
    HologramContent content;
    std::string strHologramFolder = (std::filesystem::temp_directory_path() / "termsim-hologram").string();
    for (const std::string& strOption : options) {
        // Split at the first '=', so a value may hold further ones. A word without '=' becomes a
        // key with an empty value.
        const size_t nEq = strOption.find('=');
        const std::string strKey = strOption.substr(0, nEq);
        const std::string strValue = nEq == std::string::npos ? std::string() : strOption.substr(nEq + 1);
        long nValue = 0;
        if (strKey == "id")
            config.strDeviceId = strValue;
        else if (strKey == "key")
            config.strKey = strValue;
        else if (strKey == "ip")
            config.strLocalIp = strValue;
        else if (strKey == "address")
            config.strAddress = strValue;
        else if (strKey == "serial")
            config.strSerial = strValue;
        else if (strKey == "model")
            config.strModel = strValue;
        else if (strKey == "version" && strValue.size() == 1)
            config.chVersion = strValue[0];
        else if (strKey == "skey" && parseHexKey(strValue, config.sessionKey))
            continue;
        else if (strKey == "skey" && strValue == "none")
            config.sessionKey.fill(0);
        else if (strKey == "type" && toNumber(strValue, nValue))
            config.nDeviceType = static_cast<int32_t>(nValue);
        else if (strKey == "subtype" && toNumber(strValue, nValue))
            config.nDeviceSubType = static_cast<int32_t>(nValue);
        else if (strKey == "role" && strValue == "hologram")
            bHologram = true;
        else if (strKey == "content" && !strValue.empty()) {
            // The role may still follow on the line, so content is loaded now and whether it is
            // allowed is checked after the loop.
            if (!loadHologramContent(strValue, content, strError))
                return false;
        } else if (strKey == "folder" && !strValue.empty())
            strHologramFolder = strValue;
        else {
            // Also reached by a known key with an unusable value, such as type=abc, a version of
            // two characters or an skey of the wrong length.
            strError = "bad terminal option '" + strKey + "'";
            return false;
        }
    }
    // Checked after all options, so the order of role= and content= does not matter. The role also
    // overrides a type= given on the same line.
    if (bHologram)
        config.nDeviceType = kHologramDeviceType;
    else if (!content.empty()) {
        strError = "content= needs role=hologram";
        return false;
    }
    // The name goes into the order list and the map together: select() and storeReceived() look up
    // each listed name with [] and use the pointer without a null check.
    m_vecOrder.push_back(strName);
    m_mapTerminals[strName] =
        std::make_unique<CTerminal>(config, [this](const std::string& strLine) { write(strLine); });
    // A scripted terminal acts on the release and screenshot commands it
    // takes, and answers the reads of the device page as a real one does.
    m_mapTerminals[strName]->publisher().setEnabled(true);
    m_mapTerminals[strName]->commands().presetTypicalReads();
    if (bHologram)
        acceptHologramUpdates(*m_mapTerminals[strName], content, strHologramFolder + "/" + strName);
    return true;
}

// Makes a numbered row of terminals. The first failure ends it and the terminals made before stay,
// but run() then stops the script.
bool CScript::addTerminals(const std::vector<std::string>& words, std::string& strError)
{
    // terminals <count> <prefix> [first-ip=...] [options for every terminal]
    long nCount = 0;
    // The word count is tested first, since the tests after it read words[1].
    if (words.size() < 3 || !toNumber(words[1], nCount) || nCount < 1 || nCount > kMaxTerminals) {
        strError =
            "usage: terminals <count 1.." + std::to_string(kMaxTerminals) + "> <prefix> [first-ip=127.0.0.2] [options]";
        return false;
    }
    std::string strFirstIp = "127.0.0.2";
    std::vector<std::string> options;
    bool bLan = false; // role=lan: LAN terminals (CScriptLan.cpp)
    for (size_t i = 3; i < words.size(); ++i) {
        if (words[i].rfind("first-ip=", 0) == 0)
            strFirstIp = words[i].substr(9);
        else if (words[i] == "role=lan")
            bLan = true;
        else
            options.push_back(words[i]);
    }
    for (long n = 0; n < nCount; ++n) {
        std::string strIp;
        if (!nextAddress(strFirstIp, static_cast<uint32_t>(n), strIp)) {
            strError = "bad first-ip";
            return false;
        }
        char szSerial[24];
        std::snprintf(szSerial, sizeof(szSerial), "SN%010ld", n + 1);
        std::vector<std::string> own = {"ip=" + strIp, std::string("serial=") + szSerial};
        if (bLan) {
            char szMac[24];
            // The last three bytes hold n + 1, highest byte first: terminal 258 is 0x000102 and
            // gets 02-4C-00-00-01-02.
            std::snprintf(szMac, sizeof(szMac), "02-4C-00-%02lX-%02lX-%02lX", (n + 1) >> 16 & 0xFF, (n + 1) >> 8 & 0xFF,
                          (n + 1) & 0xFF);
            own.push_back(std::string("mac=") + szMac);
        }
        // The options of the line come after the generated ones, so for addTerminal() an ip= or
        // serial= given there wins and is then the same for the whole row.
        own.insert(own.end(), options.begin(), options.end());
        const std::string strName = words[2] + std::to_string(n + 1);
        if (!(bLan ? addLanTerminal(strName, own, strError) : addTerminal(strName, own, strError)))
            return false;
    }
    if (bLan)
        write(std::to_string(nCount) + " LAN terminals listening on " + m_lanDefaults.strGroup + ":" +
              std::to_string(m_lanDefaults.nGroupPort));
    return true;
}

// An empty result means failure, with strError set; this covers * before any terminal exists.
// Otherwise strError is left alone.
std::vector<CTerminal*> CScript::select(const std::string& strWhich, std::string& strError)
{
    std::vector<CTerminal*> result;
    if (strWhich == "*") {
        for (const std::string& strName : m_vecOrder)
            result.push_back(m_mapTerminals[strName].get());
    } else if (CTerminal* pTerminal = terminal(strWhich)) {
        result.push_back(pTerminal);
    }
    if (result.empty())
        strError = "no terminal '" + strWhich + "'";
    return result;
}

// Runs the action on the selected terminals and returns after all workers have ended, so an action
// may capture the caller's locals by reference. With more than one worker it runs on several
// threads at once and must not change what it captures without a lock.
bool CScript::forEach(const std::string& strWhich, const char* pWhat, const std::function<bool(CTerminal&)>& action,
                      std::string& strError)
{
    std::vector<CTerminal*> terminals = select(strWhich, strError);
    if (terminals.empty())
        return false;
    // With one worker the terminals act in the order made; with more they act
    // side by side. A failure stops the taking of new terminals, and the first
    // failing terminal in script order is named.
    std::atomic<size_t> nNext{0};
    std::atomic<bool> bFailed{false};
    // One char for each terminal rather than vector<bool>, whose packed bits would make workers
    // writing neighbouring entries race.
    std::vector<char> vecFailed(terminals.size(), 0);
    auto work = [&] {
        // The atomic increment gives each index to one worker. After a failure an index just taken
        // is dropped, while actions already running finish.
        for (size_t i = nNext++; i < terminals.size() && !bFailed; i = nNext++) {
            if (!action(*terminals[i])) {
                vecFailed[i] = 1;
                bFailed = true;
            }
        }
    };
    std::vector<std::thread> workers;
    const size_t nWorkers = std::min<size_t>(m_nWorkers, terminals.size());
    // Starts at 1 because the calling thread works too: parallel 8 with three terminals starts two
    // threads, and a single worker starts none.
    for (size_t i = 1; i < nWorkers; ++i)
        workers.emplace_back(work);
    work();
    for (std::thread& worker : workers)
        worker.join();
    // The workers have been joined, so their marks can be read without a lock.
    for (size_t i = 0; i < terminals.size(); ++i) {
        if (vecFailed[i]) {
            strError = terminals[i]->config().strName + ": " + pWhat + " failed";
            return false;
        }
    }
    return true;
}

// Each command is matched by name together with its word count and number checks. A known command
// with wrong arguments therefore falls through to the "cannot read" error at the end.
bool CScript::step(const std::vector<std::string>& words, const std::string& strLine, std::string& strError)
{
    const std::string& strCommand = words[0];
    const std::string strWhich = words.size() > 1 ? words[1] : std::string();
    long nValue = 0;
    long nMs = 0;
    bool bCommandStep = false;
    // bCommandStep tells "not my command" from "my command failed"; without it a failed step would
    // be tried against the later ones and lose its error text.
    const bool bCommandDone = commandStep(words, bCommandStep, strError);
    if (bCommandStep)
        return bCommandDone;
    const bool bLanDone = lanStep(words, bCommandStep, strError);
    if (bCommandStep)
        return bLanDone;
    // nValue and nMs simply hold the first and second number of a line; here both are ports.
    if (strCommand == "server" && words.size() == 4 && toNumber(words[2], nValue) && toNumber(words[3], nMs)) {
        m_defaults.strServerIp = words[1];
        m_defaults.nCmsPort = static_cast<uint16_t>(nValue);
        m_defaults.nAlarmPort = static_cast<uint16_t>(nMs);
        return true;
    }
    if (strCommand == "parallel" && words.size() == 2 && toNumber(words[1], nValue) && nValue >= 1 &&
        nValue <= kMaxWorkers) {
        m_nWorkers = static_cast<size_t>(nValue);
        return true;
    }
    if (strCommand == "terminal" && words.size() >= 2)
        return addTerminal(words[1], std::vector<std::string>(words.begin() + 2, words.end()), strError);
    if (strCommand == "terminals")
        return addTerminals(words, strError);
    if (strCommand == "register" && words.size() == 2)
        return forEach(
            strWhich, "register", [](CTerminal& t) { return t.registerOnline(); }, strError);
    // A failed registration passes only with a refusal reason other than 0, so one that failed
    // without a reason still fails the step.
    if (strCommand == "expect-refused" && words.size() == 2)
        return forEach(
            strWhich, "refusal", [](CTerminal& t) { return !t.registerOnline() && t.refusedReason() != 0; }, strError);
    if (strCommand == "session-key" && words.size() == 2)
        return forEach(
            strWhich, "session key", [](CTerminal& t) { return t.sendSessionKey(); }, strError);
    if (strCommand == "address" && words.size() == 2)
        return forEach(
            strWhich, "address query",
            [](CTerminal& t) {
                // The answer is dropped; the step checks only that the query succeeded.
                std::string strAnswer;
                return t.queryAddress(strAnswer);
            },
            strError);
    if (strCommand == "storage-login" && words.size() == 2)
        return forEach(
            strWhich, "storage login", [](CTerminal& t) { return t.learnStorageLogin(); }, strError);
    if (strCommand == "storage-token" && words.size() == 3 && toNumber(words[2], nValue) && nValue > 0 &&
        nValue < 65536) {
        return forEach(
            strWhich, "storage token",
            [&](CTerminal& t) {
                std::string strToken;
                return t.fetchStorageToken(static_cast<uint16_t>(nValue), strToken);
            },
            strError);
    }
    if (strCommand == "move" && words.size() == 3)
        return forEach(
            strWhich, "address change", [&](CTerminal& t) { return t.changeAddress(words[2]); }, strError);
    if (strCommand == "offline" && words.size() == 2)
        return forEach(
            strWhich, "offline",
            [](CTerminal& t) {
                t.goOffline();
                return true;
            },
            strError);
    if (strCommand == "alarm-state" && words.size() >= 2) {
        // run() splits alarm-state after two words, so a third word is the whole text.
        const std::string strJson = words.size() == 3 ? words[2] : kDefaultStateJson;
        return forEach(
            strWhich, "state alarm",
            [&](CTerminal& t) {
                // Filled in for each terminal, so one line aimed at * reports each terminal's own
                // id and address.
                const std::string strText =
                    replaceAll(replaceAll(strJson, "{id}", t.config().strDeviceId), "{ip}", t.config().strAddress);
                return t.sendStateAlarm(strText);
            },
            strError);
    }
    if (strCommand == "alarm" && words.size() >= 4 && toNumber(words[2], nValue) && toNumber(words[3], nMs)) {
        SAlarm alarm;
        alarm.nType = static_cast<uint32_t>(nValue);
        alarm.nDataKind = static_cast<uint8_t>(nMs);
        alarm.strText = words.size() == 5 ? words[4] : std::string();
        return forEach(
            strWhich, "alarm", [&](CTerminal& t) { return t.sendAlarm(alarm); }, strError);
    }
    if ((strCommand == "xml" && words.size() >= 4) || (strCommand == "xml-silent" && words.size() == 4)) {
        SXmlReply reply;
        EXmlMethod eMethod = EXmlMethod::Get;
        // Checked before any terminal is touched, so an unknown method changes no answer table.
        if (!methodFromName(words[2], eMethod)) {
            strError = "unknown method " + words[2];
            return false;
        }
        reply.bSilent = strCommand == "xml-silent";
        reply.strText = words.size() == 5 ? words[4] : std::string();
        return forEach(
            strWhich, "xml table",
            [&](CTerminal& t) {
                t.setXmlReply(eMethod, words[3], reply);
                return true;
            },
            strError);
    }
    // The timeout counts for each terminal. With one worker the waits follow one another, so ten
    // terminals at 2000 ms can take up to 20 seconds; parallel lets them overlap.
    if (strCommand == "wait-forced" && words.size() == 3 && toNumber(words[2], nMs))
        return forEach(
            strWhich, "wait for forced logout",
            [&](CTerminal& t) { return t.waitFor([&] { return t.forcedOut(); }, static_cast<int>(nMs)); }, strError);
    if (strCommand == "wait-xml" && words.size() == 4 && toNumber(words[2], nValue) && toNumber(words[3], nMs))
        return forEach(
            strWhich, "wait for XML requests",
            [&](CTerminal& t) {
                // At least the given count is enough, so extra requests do not fail the step.
                return t.waitFor([&] { return t.receivedCount("xml") >= static_cast<size_t>(nValue); },
                                 static_cast<int>(nMs));
            },
            strError);
    if (strCommand == "stay" && words.size() == 2 && toNumber(words[1], nMs)) {
        // Keeping terminals online for a while is the point of this command.
        std::this_thread::sleep_for(std::chrono::milliseconds(nMs));
        return true;
    }
    strError = "cannot read: " + strLine;
    return false;
}

// Blank and comment lines are counted too, so the number in an error is the line's place in the
// script.
bool CScript::run(std::istream& input, std::string& strError)
{
    std::string strLine;
    int nLine = 0;
    while (std::getline(input, strLine)) {
        ++nLine;
        // Only whole lines are comments: texts may hold '#'.
        const std::string& strCode = strLine;
        std::vector<std::string> words = splitWords(strCode, 0);
        if (words.empty() || words[0][0] == '#')
            continue;
        auto it = kTextCommands.find(words[0]);
        // The first split found the command; a command with free text is split again so that its
        // blanks survive. "alarm T1 1 2 low power" has six words at first and then five, the last
        // being "low power".
        if (it != kTextCommands.end())
            words = splitWords(strCode, it->second);
        if (!step(words, strCode, strError)) {
            strError = "line " + std::to_string(nLine) + ": " + strError;
            return false;
        }
    }
    return true;
}

// Covers the terminals in m_vecOrder, not the LAN ones. The folder must exist, since opening a
// file does not create it; an older file of the same name is overwritten.
bool CScript::storeReceived(const std::string& strFolder, std::string& strError)
{
    for (const std::string& strName : m_vecOrder) {
        const std::string strPath = strFolder + "/" + strName + ".received";
        std::ofstream file(strPath);
        if (!file) {
            strError = "cannot write " + strPath;
            return false;
        }
        for (const SReceived& entry : m_mapTerminals[strName]->received())
            file << "[" << entry.strKind << "] " << entry.strText << "\n";
    }
    return true;
}

} // namespace termsim
