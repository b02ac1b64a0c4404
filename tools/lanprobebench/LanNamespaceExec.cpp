/*
 * Starts the running program again in a network namespace of its own, with an environment variable
 * to tell the two runs apart. A caller asks insideLanNamespace first and calls execInLanNamespace
 * only on false, or each run would start another.
 */
#include "LanNamespaceExec.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace lanprobebench {

bool insideLanNamespace(const char* szMarker)
{
    return std::getenv(szMarker) != nullptr;
}

int execInLanNamespace(const char* szMarker, const char* szProgram, char* argv[])
{
    // The && chain starts the program only when every ip command has succeeded.
    const std::string strSetup = std::string("ip link set lo up && ip link set lo multicast on && "
                                             "ip route add 224.0.0.0/4 dev lo && ") +
        szMarker + "=1 exec \"$0\" \"$@\"";
    // readlink writes no terminator; the zeroed buffer and the byte held back supply it.
    char szSelf[4096] = {};
    if (readlink("/proc/self/exe", szSelf, sizeof(szSelf) - 1) <= 0) {
        std::cerr << szProgram << ": cannot read /proc/self/exe: " << std::strerror(errno) << "\n";
        return 1;
    }
    // The first argument after the script becomes the shell's $0, here the program's path, and the
    // rest become $@.
    std::vector<char*> arguments = {const_cast<char*>("unshare"),
                                    const_cast<char*>("-rn"),
                                    const_cast<char*>("sh"),
                                    const_cast<char*>("-c"),
                                    const_cast<char*>(strSetup.c_str()),
                                    szSelf};
    for (int i = 1; argv[i]; ++i)
        arguments.push_back(argv[i]);
    arguments.push_back(nullptr);
    execvp("unshare", arguments.data());
    std::cerr << szProgram << ": needs unshare and user network namespaces: " << std::strerror(errno) << "\n";
    return 1;
}

} // namespace lanprobebench
