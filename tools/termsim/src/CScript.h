// Runs a termsim script: one command per line, '#' starts a comment. The
// commands create terminals, fill their XML answer tables and drive their
// exchanges; the first failing step stops the script. See docs/termsim.md.
#pragma once

#include "CDirectLoginService.h"
#include "CLanTerminal.h"
#include "CTerminal.h"

#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace termsim {

class CScript
{
public:
    explicit CScript(std::ostream& log);
    ~CScript();

    // Runs every line; false with the failing line's number and reason in strError.
    bool run(std::istream& input, std::string& strError);
    // Writes what each terminal was sent into <folder>/<name>.received.
    bool storeReceived(const std::string& strFolder, std::string& strError);
    CTerminal* terminal(const std::string& strName);
    CLanTerminal* lanTerminal(const std::string& strName);

private:
    bool step(const std::vector<std::string>& words, const std::string& strLine, std::string& strError);
    // The terminal-command steps (CScriptCommands.cpp); bHandled tells
    // whether the line was one of them.
    bool commandStep(const std::vector<std::string>& words, bool& bHandled, std::string& strError);
    // The LAN-role steps (CScriptLan.cpp).
    bool lanStep(const std::vector<std::string>& words, bool& bHandled, std::string& strError);
    bool addLanTerminal(const std::string& strName, const std::vector<std::string>& options, std::string& strError);
    bool startLoginService(const std::vector<std::string>& words, std::string& strError);
    bool addTerminal(const std::string& strName, const std::vector<std::string>& options, std::string& strError);
    bool addTerminals(const std::vector<std::string>& words, std::string& strError);
    std::vector<CTerminal*> select(const std::string& strWhich, std::string& strError);
    bool forEach(const std::string& strWhich, const char* pWhat, const std::function<bool(CTerminal&)>& action,
                 std::string& strError);
    void write(const std::string& strLine);

    std::ostream& m_log;
    std::mutex m_logMutex;
    STerminalConfig m_defaults;
    std::vector<std::string> m_vecOrder;
    std::map<std::string, std::unique_ptr<CTerminal>> m_mapTerminals;
    size_t m_nWorkers = 1; // terminals acting at once in a step for several (the parallel command)
    std::map<std::string, std::unique_ptr<CDirectLoginService>> m_mapLoginServices; // by terminal name
    SLanTerminalConfig m_lanDefaults;
    std::vector<std::string> m_vecLanOrder;
    std::map<std::string, std::unique_ptr<CLanTerminal>> m_mapLanTerminals;
};

// Splits a line into words; the rest of the line after the nth word is kept whole.
std::vector<std::string> splitWords(const std::string& strLine, size_t nWholeAfter);
bool parseHexKey(const std::string& strHex, uplinqwire::SessionKey& key);
bool parseHexBytes(const std::string& strHex, uplinqwire::Bytes& out);

} // namespace termsim
