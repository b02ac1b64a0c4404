// A zero-terminated copy of a text that ends at the last byte of a readable
// page, followed by an unreadable page: reading past its end crashes.
#pragma once
#include <cstddef>

class CGuardedText
{
public:
    explicit CGuardedText(const char* szText);
    ~CGuardedText();
    CGuardedText(const CGuardedText&) = delete;
    CGuardedText& operator=(const CGuardedText&) = delete;

    const char* text() const { return m_pText; }

private:
    char* m_pPages = nullptr;
    size_t m_nPageSize = 0;
    const char* m_pText = nullptr;
};
