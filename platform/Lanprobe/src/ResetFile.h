// Reads a reset file named by a caller: outside input, so only a regular
// file of at most LANPROBE_MAX_RESET_FILE bytes is read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Lanprobe {

// 0 with the content, or LANPROBE_ERR_RESET_FILE_MISSING / _NOT_REGULAR / _TOO_LARGE.
uint32_t readResetFile(const std::string& strPath, std::vector<uint8_t>& content);

} // namespace Lanprobe
