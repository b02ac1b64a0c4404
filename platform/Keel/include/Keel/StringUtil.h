// printf-style text formatting.
#pragma once
#include <Keel/KeelExport.h>

#include <cstdarg>
#include <string>

namespace Keel {
namespace StringUtil {

// Formats like printf and returns the whole text, whatever its length.
// A null or invalid format gives an empty text.
KEEL_EXPORT std::string FormatString(const char* pFormat, ...) __attribute__((format(printf, 1, 2)));
// The same with a va_list; the caller's list is copied, never consumed twice.
KEEL_EXPORT std::string FormatStringV(const char* pFormat, va_list args) __attribute__((format(printf, 1, 0)));

} // namespace StringUtil
} // namespace Keel
