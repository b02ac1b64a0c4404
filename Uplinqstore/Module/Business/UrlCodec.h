// Url text codec of the stored-file urls and the index.
#pragma once

#include <string>

namespace NETUplinq {

// Letters, digits, "-", "_", "." and "~" stay, a blank becomes "+", every
// other byte "%XX" (upper-case digits).
std::string UrlEncode(const std::string &strText);
// "+" becomes a blank, "%XX" one byte; an incomplete escape at the end is kept
// as it stands.
std::string UrlDecode(const std::string &strText);

} // namespace NETUplinq
