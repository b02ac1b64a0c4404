// The IPv4 addresses of the local interfaces an inquiry can leave by.
#pragma once

#include <string>
#include <vector>

namespace Lanprobe {

// Every interface that is up and multicast-capable (getifaddrs).
std::vector<std::string> multicastInterfaces();

} // namespace Lanprobe
