// Per-thread last error: each thread sees only what it stored itself.
#pragma once
#include <Keel/KeelExport.h>

namespace Keel {
namespace Error {

// {category, code}. Category 0 with code 0 means no error. Categories in
// use: 1 = device SDK error code, 11 = release management, 14 = an XML text
// refused before parsing (XmlGuard.h).
struct KEEL_EXPORT ErrorCode
{
    int m_nCategory = 0;
    int m_nCode = 0;

    ErrorCode() = default;
    constexpr ErrorCode(int nCategory, int nCode) : m_nCategory(nCategory), m_nCode(nCode) { }
    bool operator==(const ErrorCode& other) const
    {
        return m_nCategory == other.m_nCategory && m_nCode == other.m_nCode;
    }
    bool operator!=(const ErrorCode& other) const { return !(*this == other); }
};

KEEL_EXPORT void SetLastError(const ErrorCode& errorCode);
KEEL_EXPORT ErrorCode GetLastError();
KEEL_EXPORT void ClearLastError();

} // namespace Error
} // namespace Keel
