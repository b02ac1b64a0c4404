// Shared pieces of the storage server: log macros, its error codes and the
// small text helpers every handler uses. Private to the library.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <Uplinqstore/ComInterfaceCoreBase.h>

#define USS_LOG_ERR(...) CoreBase_WriteLogStr(1, __FILE__, __LINE__, __VA_ARGS__)
#define USS_LOG_INF(...) CoreBase_WriteLogStr(2, __FILE__, __LINE__, __VA_ARGS__)
#define USS_LOG_DBG(...) CoreBase_WriteLogStr(3, __FILE__, __LINE__, __VA_ARGS__)

namespace NETUplinq {

enum EUssError : int
{
    USS_ERR_SUCCESS = 0,
    USS_ERR_NOT_INIT = 3,
    USS_ERR_STATE = 12,
    USS_ERR_PARAM = 17,
    USS_ERR_EMPTY_FILE = 35,
    USS_ERR_RESOURCE = 41,
    USS_ERR_BUFFER = 43,
    USS_ERR_KMS_TOKEN = 3601,
    USS_ERR_KMS_UPLOAD = 3602,
    USS_ERR_CLOUD_POOL = 3603,
    USS_ERR_CLOUD_NODE = 3604,
    USS_ERR_INDEX_INSERT = 8002,
    USS_ERR_INDEX_QUERY = 8003,
};

constexpr size_t kFileIdLength = 32;
constexpr size_t kTokenLength = 32;
constexpr size_t kMaxPlainNameLength = 200;

inline void SetUssLastError(int iCode)
{
    CoreBase_SetLastError(iCode);
}

// Two hexadecimal digits per byte and a terminator (2 * count + 1 bytes).
void BytesToHex(const unsigned char *pBytes, size_t uCount, bool bUpper, char *szOut);

// 32 upper-case hexadecimal characters from the system's secure random source
// and a terminator (33 bytes). Ids and tokens must never be guessable or repeat.
bool MakeFileId(char *szOut);

// Finds szKey in szText and copies what follows, up to szStop (when given and
// found) or the end, at most uMax bytes, into szOut (zeroed by the caller with
// room for one more byte). False when the key does not occur.
bool CopyFieldText(const char *szText, const char *szKey, const char *szStop, char *szOut, size_t uMax);

// Reduces a name sent by a device to a plain file name: its last path
// component, without "..", separators, ":" or control characters, at most
// kMaxPlainNameLength bytes. Empty when nothing usable is left.
void ReducePlainFileName(const char *szName, char *szOut, size_t uOutSize);

// Copies the text of one fixed-size record field into another: it reads no
// further than the source field, is cut to fit and is always terminated.
template<size_t uOut, size_t uIn>
inline void CopyRecordText(char (&szOut)[uOut], const char (&szIn)[uIn])
{
    const size_t uLen = strnlen(szIn, std::min(uIn, uOut - 1));
    memcpy(szOut, szIn, uLen);
    szOut[uLen] = '\0';
}

// Equal when both byte ranges are equal; takes the same time for every content.
bool ConstantTimeEqual(const char *pA, size_t uA, const char *pB, size_t uB);

} // namespace NETUplinq
