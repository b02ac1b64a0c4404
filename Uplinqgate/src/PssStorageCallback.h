// The storage callback the gate gives the storage listener: writes one
// uploaded file as "StorageFile//<name>" under the program folder and hands
// back its path. Runs on the storage server's worker threads, several at
// once; each call writes its own file.
#pragma once
#include <cstdint>

namespace uplinqgate {

// Answers 1 with the path (at most 259 characters, system code page) in
// szPathOut, or 0 for bad arguments, a name that is not a plain file name,
// or any file-system failure.
int pssStorageCallback(int32_t lHandle, const char* szFileName, const void* pData, uint32_t dwDataLength,
                       char* szPathOut, void* pUser);

// True for a plain file name: not empty, not "." or "..", no separator,
// colon or control character, at most 255 bytes.
bool isPlainFileName(const char* szName);

constexpr int kMaxStoredPath = 259;

} // namespace uplinqgate
