#pragma once
#include <QString>

namespace Datacourt {
namespace NetRules {

constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;

inline bool isValidPort(int nPort)
{
    return nPort >= kMinPort && nPort <= kMaxPort;
}
// Dotted-quad IPv4 text, four decimal parts of 0..255 ("0.0.0.0" included).
bool isValidIPv4(const QString& strAddress);

} // namespace NetRules
} // namespace Datacourt
