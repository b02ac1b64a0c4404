/*
 * Replaces text in place and formats printf-style into a string. The replace forms reduce to one
 * helper that takes a position and a length, so the not-found and empty cases are settled in a
 * single place. The formatter clears its output first and fills it only from a complete result, so
 * a reported failure leaves no partial text.
 */
#include "TextHelpers.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <new>
#include <vector>

namespace CplusplusX {

namespace {

// An empty search string is found at 0 with length 0; the length test keeps strPut from being
// inserted there.
std::string& replaceAt(std::string& strText, std::string::size_type nPos, std::string::size_type nLength,
                       const std::string& strPut)
{
    if (nPos != std::string::npos && nLength > 0)
        strText.replace(nPos, nLength, strPut);
    return strText;
}

constexpr std::size_t FirstBufferSize = 16;

} // namespace

std::string& replaceFirst(std::string& strText, const std::string& strFind, const std::string& strPut)
{
    return replaceAt(strText, strText.find(strFind), strFind.size(), strPut);
}

std::string& replaceFirst(std::string& strText, const std::string& strFind, char cPut)
{
    return replaceFirst(strText, strFind, std::string(1, cPut));
}

std::string& replaceFirst(std::string& strText, char cFind, const std::string& strPut)
{
    return replaceAt(strText, strText.find(cFind), 1, strPut);
}

std::string& replaceFirst(std::string& strText, char cFind, char cPut)
{
    return replaceAt(strText, strText.find(cFind), 1, std::string(1, cPut));
}

std::string& formatString(std::string& strOut, const char* pszFormat, ...)
{
    strOut.clear();
    if (pszFormat == nullptr) {
        std::cerr << "formatString: no format given" << std::endl;
        return strOut;
    }
    va_list args;
    va_start(args, pszFormat);
    std::vector<char> buffer;
    std::size_t nSize = FirstBufferSize;
    // Two attempts at most: the first tells the full length, the second
    // uses a buffer grown (by doubling) beyond it. Every attempt formats
    // from its own copy of the arguments.
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
        try {
            buffer.resize(nSize);
        } catch (const std::bad_alloc&) {
            std::cerr << "formatString: cannot allocate " << nSize << " bytes" << std::endl;
            break;
        }
        // vsnprintf uses up the list it reads, which is why args itself is never passed.
        va_list attemptArgs;
        va_copy(attemptArgs, args);
        const int nLength = std::vsnprintf(buffer.data(), buffer.size(), pszFormat, attemptArgs);
        va_end(attemptArgs);
        if (nLength < 0) {
            std::cerr << "formatString: cannot format \"" << pszFormat << "\"" << std::endl;
            break;
        }
        // The length excludes the terminating null, so 15 characters fit into 16 bytes and 16 do
        // not.
        if (static_cast<std::size_t>(nLength) < buffer.size()) {
            strOut.assign(buffer.data(), static_cast<std::size_t>(nLength));
            break;
        }
        // For 40 characters the size goes 16, 32, 64, which leaves room for the terminator.
        while (nSize <= static_cast<std::size_t>(nLength))
            nSize *= 2;
    }
    va_end(args);
    return strOut;
}

} // namespace CplusplusX
