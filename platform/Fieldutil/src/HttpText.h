// Checks of header names and values set by callers, so that nothing they
// pass can split or forge HTTP header lines.
#pragma once

#include <string>

namespace Fieldutil {

const size_t kMaxHeaderName = 256;
const size_t kMaxHeaderValue = 8192;

// An HTTP token (RFC 9110), 1 to kMaxHeaderName characters.
bool IsHeaderName(const std::string &strName);
// Visible characters, blanks and tabs only; at most kMaxHeaderValue.
bool IsHeaderValue(const std::string &strValue);
bool EqualsNoCase(const std::string &strA, const std::string &strB);

} // namespace Fieldutil
