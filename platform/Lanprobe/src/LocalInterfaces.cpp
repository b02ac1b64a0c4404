/*
 * Walks the system's interface list once and returns the matching addresses as text, or an empty
 * list when the system gives none.
 */
#include "LocalInterfaces.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>

namespace Lanprobe {

std::vector<std::string> multicastInterfaces()
{
    std::vector<std::string> result;
    ifaddrs* pList = nullptr;
    if (getifaddrs(&pList) != 0)
        return result;
    for (const ifaddrs* p = pList; p; p = p->ifa_next) {
        // An entry may have no address at all, so the pointer is tested before its family.
        if (!p->ifa_addr || p->ifa_addr->sa_family != AF_INET || !(p->ifa_flags & IFF_UP) ||
            !(p->ifa_flags & IFF_MULTICAST))
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(p->ifa_addr)->sin_addr, text, sizeof(text));
        if (std::find(result.begin(), result.end(), text) == result.end())
            result.emplace_back(text);
    }
    freeifaddrs(pList);
    return result;
}

} // namespace Lanprobe
