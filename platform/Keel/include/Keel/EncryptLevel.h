// Password-strength rating.
#pragma once
#include <Keel/KeelExport.h>

#include <string>

namespace Keel {
namespace EncryptLevel {

enum Level
{
    LEVEL_RISK = 0, // not acceptable
    LEVEL_WEAK = 1,
    LEVEL_MEDIUM = 2,
    LEVEL_STRONG = 3,
};

// Rates a UTF-8 password. 0 unless it has 8 to 16 characters with at least
// two kinds among digits, lower-case letters, upper-case letters and other
// characters (anything else, non-ASCII included); then 1, 2 or 3 for two,
// three or four kinds. Invalid UTF-8 rates 0. The user name does not enter
// the rating.
KEEL_EXPORT int GetEnCryptLevel(const std::string& strUserName, const std::string& strPassword);

} // namespace EncryptLevel
} // namespace Keel
