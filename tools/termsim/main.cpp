// termsim: plays one or many terminals against the client's uplink listeners.
// Driven by a script (--script) or by options that build the usual script;
// see docs/termsim.md.
#include "src/CScript.h"

#include <sys/resource.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

const char* const kUsage = "usage: termsim --script FILE [--log FILE] [--store DIR]\n"
                           "       termsim --key-file FILE [--server IP] [--cms-port N] [--alarm-port N] [--count N]\n"
                           "               [--prefix NAME] [--first-ip IP] [--version C] [--alarms N] [--stay MS]\n"
                           "               [--parallel N] [--role uplink|hologram] [--content FILE] [--folder DIR]\n"
                           "               [--log FILE] [--store DIR]\n";

// Values stay text because buildScript() pastes them into script lines; only the alarm count is
// turned into a number. An empty string means that the option was not given, and the defaults
// alone describe one uplink terminal on the loopback address.
struct SOptions
{
    std::string strScript, strLog, strStore, strKeyFile;
    std::string strServer = "127.0.0.1", strCmsPort = "7660", strAlarmPort = "56660";
    std::string strCount = "1", strPrefix = "SIM", strFirstIp = "127.0.0.2", strVersion = "5";
    std::string strAlarms = "1", strStay = "0", strParallel = "1";
    std::string strRole = "uplink", strContent, strFolder; // the hologram role's content file and folder
};

// Looks each argument up in a table that pairs an option name with the member it fills, so a new
// option needs a member and a table row. False makes main() print the usage and exit with 2.
bool readOptions(int argc, char* argv[], SOptions& options)
{
    const std::pair<const char*, std::string SOptions::*> kNames[] = {{"--script", &SOptions::strScript},
                                                                      {"--log", &SOptions::strLog},
                                                                      {"--store", &SOptions::strStore},
                                                                      {"--key-file", &SOptions::strKeyFile},
                                                                      {"--server", &SOptions::strServer},
                                                                      {"--cms-port", &SOptions::strCmsPort},
                                                                      {"--alarm-port", &SOptions::strAlarmPort},
                                                                      {"--count", &SOptions::strCount},
                                                                      {"--prefix", &SOptions::strPrefix},
                                                                      {"--first-ip", &SOptions::strFirstIp},
                                                                      {"--version", &SOptions::strVersion},
                                                                      {"--alarms", &SOptions::strAlarms},
                                                                      {"--stay", &SOptions::strStay},
                                                                      {"--parallel", &SOptions::strParallel},
                                                                      {"--role", &SOptions::strRole},
                                                                      {"--content", &SOptions::strContent},
                                                                      {"--folder", &SOptions::strFolder}};
    for (int i = 1; i < argc; ++i) {
        bool bKnown = false;
        for (const auto& name : kNames) {
            // An option that stands last without a value fails the second test, stays unknown and
            // ends in the usage text.
            if (std::strcmp(argv[i], name.first) == 0 && i + 1 < argc) {
                options.*(name.second) = argv[++i];
                bKnown = true;
            }
        }
        if (!bKnown)
            return false;
    }
    // Content and folder belong to hologram devices; script words hold no spaces.
    const bool bHologram = options.strRole == "hologram";
    // Joining the two texts lets one search cover both. For example, "--content a.txt" without
    // "--role hologram" is refused, and so is a content path such as "my file.txt" in either role.
    if ((!bHologram && options.strRole != "uplink") ||
        (!bHologram && !(options.strContent.empty() && options.strFolder.empty())) ||
        (options.strContent + options.strFolder).find_first_of(" \t") != std::string::npos)
        return false;
    // One source is enough. When both are given, main() runs the script file and never opens the
    // key file.
    return !options.strScript.empty() || !options.strKeyFile.empty();
}

// The script the options stand for: register every terminal, hand over its
// session key, ask the address, send state alarms, stay, go offline.
bool buildScript(const SOptions& options, std::string& strScript)
{
    // Only the first line counts as the key. A missing file and an empty first line both return
    // false, which main() reports as a key that cannot be read.
    std::ifstream keyFile(options.strKeyFile);
    std::string strKey;
    if (!keyFile || !std::getline(keyFile, strKey) || strKey.empty())
        return false;
    std::ostringstream script;
    script << "parallel " << options.strParallel << "\n"
           << "server " << options.strServer << " " << options.strCmsPort << " " << options.strAlarmPort << "\n"
           << "terminals " << options.strCount << " " << options.strPrefix << " first-ip=" << options.strFirstIp
           << " key=" << strKey << " version=" << options.strVersion;
    // These words continue the "terminals" line, which is why its line break is written only after
    // this block.
    if (options.strRole == "hologram") {
        script << " role=hologram";
        if (!options.strContent.empty())
            script << " content=" << options.strContent;
        if (!options.strFolder.empty())
            script << " folder=" << options.strFolder;
    }
    script << "\n"
           << "register *\nsession-key *\naddress *\n";
    // Writes one line per alarm: "--alarms 3" gives three, and 0 gives none.
    for (int n = std::stoi(options.strAlarms); n > 0; --n)
        script << "alarm-state *\n";
    script << "stay " << options.strStay << "\noffline *\n";
    strScript = script.str();
    return true;
}

// Each terminal holds a socket or two: take every descriptor the hard limit allows.
void raiseDescriptorLimit()
{
    // Raises the soft limit to the hard one, which needs no extra rights. A failure is only
    // reported, since a run with few terminals can still fit the old limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        std::cerr << "termsim: cannot raise the descriptor limit: " << std::strerror(errno) << "\n";
}

} // namespace

// Exit codes: 2 for bad options or an input that cannot be read, 1 for a script that failed while
// running, 0 for success.
int main(int argc, char* argv[])
{
    raiseDescriptorLimit();
    SOptions options;
    if (!readOptions(argc, argv, options)) {
        std::cerr << kUsage;
        return 2;
    }
    std::string strScript;
    if (!options.strScript.empty()) {
        std::ifstream file(options.strScript);
        if (!file) {
            std::cerr << "termsim: cannot read " << options.strScript << "\n";
            return 2;
        }
        // The file is read whole so that a given script and a built one both reach run() as the
        // same kind of text stream.
        strScript.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } else if (!buildScript(options, strScript)) {
        std::cerr << "termsim: cannot read a key from " << options.strKeyFile << "\n";
        return 2;
    }

    std::ofstream logFile;
    // Append mode keeps the log of earlier runs. Without "--log" the stream stays closed and the
    // script gets standard output instead.
    if (!options.strLog.empty())
        logFile.open(options.strLog, std::ios::app);
    termsim::CScript script(options.strLog.empty() ? std::cout : logFile);
    std::istringstream input(strScript);
    std::string strError;
    const bool bOk = script.run(input, strError);
    if (!bOk)
        std::cerr << "termsim: " << strError << "\n";
    std::string strStoreError;
    // Runs after a failed script too, so what had arrived by then can still be stored. It has its
    // own error text, and its failure does not change the exit code.
    if (!options.strStore.empty() && !script.storeReceived(options.strStore, strStoreError))
        std::cerr << "termsim: " << strStoreError << "\n";
    return bOk ? 0 : 1;
}
