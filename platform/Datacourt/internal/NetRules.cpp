#include "NetRules.h"

#include <arpa/inet.h>

namespace Datacourt {
namespace NetRules {

bool isValidIPv4(const QString& strAddress)
{
    in_addr address{};
    // inet_pton accepts exactly four decimal parts of 0..255 for AF_INET.
    return inet_pton(AF_INET, strAddress.toLatin1().constData(), &address) == 1;
}

} // namespace NetRules
} // namespace Datacourt
