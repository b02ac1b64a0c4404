// File operations through the host: finds the listener of a handle and calls
// its save, read or delete callback. Made on a request handler's stack.
#pragma once

#include <cstdint>
#include <string>

namespace NETUplinq {

class CStorageBase
{
public:
    explicit CStorageBase(int32_t lListenHandle) : m_lListenHandle(lListenHandle) { }
    virtual ~CStorageBase() = default;

    bool DoSaveFile(const char *szName, const void *pData, uint32_t *pLength, char *szPathOut, const char *szUrl);
    bool DoReadFile(std::string &strData, const char *szUrl);
    bool DoDeleteFile(const char *szUrl);
    // True when the host keeps files itself (extended file callback).
    bool HostKeepsFiles();

private:
    int32_t m_lListenHandle;
};

} // namespace NETUplinq
