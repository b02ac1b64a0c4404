#include <Keel/StringUtil.h>

#include <cstdio>

namespace Keel {
namespace StringUtil {

std::string FormatStringV(const char* pFormat, va_list args)
{
    if (pFormat == nullptr) {
        return std::string();
    }
    // Measure with a copy of the list, then format with a second copy: a
    // va_list that vsnprintf has consumed is never used again.
    va_list measureArgs;
    va_copy(measureArgs, args);
    const int nLength = std::vsnprintf(nullptr, 0, pFormat, measureArgs);
    va_end(measureArgs);
    if (nLength <= 0) {
        return std::string();
    }
    std::string strText(static_cast<size_t>(nLength) + 1, '\0');
    va_list formatArgs;
    va_copy(formatArgs, args);
    std::vsnprintf(&strText[0], strText.size(), pFormat, formatArgs);
    va_end(formatArgs);
    strText.resize(static_cast<size_t>(nLength));
    return strText;
}

std::string FormatString(const char* pFormat, ...)
{
    va_list args;
    va_start(args, pFormat);
    std::string strText = FormatStringV(pFormat, args);
    va_end(args);
    return strText;
}

} // namespace StringUtil
} // namespace Keel
