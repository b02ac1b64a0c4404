#pragma once

#include <string>

namespace CplusplusX {

// Each form replaces the first occurrence (searching from the start) in
// place and returns strText; nothing changes when there is none. An empty
// string to find never occurs.
std::string& replaceFirst(std::string& strText, const std::string& strFind, const std::string& strPut);
std::string& replaceFirst(std::string& strText, const std::string& strFind, char cPut);
std::string& replaceFirst(std::string& strText, char cFind, const std::string& strPut);
std::string& replaceFirst(std::string& strText, char cFind, char cPut);

// printf-style formatting into strOut, of any length. On a formatting error
// or when no buffer can be allocated strOut is left empty (and the reason
// written to stderr).
std::string& formatString(std::string& strOut, const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

} // namespace CplusplusX
