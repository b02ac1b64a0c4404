// A host of the publish server for the fuzz tests: it offers the package of
// the entries it is given, a document and one material file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include <Uplinqstore/UplinqInfoPublish.h>

namespace uipstest {

// The publish callback: pUser is the std::vector<NET_UIPS_FILE_ENTRY> offered.
inline int OfferEntries(int, uint32_t dwType, void *, uint32_t, void *pOut, uint32_t, void *pUser)
{
    if (dwType == NET_UIPS_CB_PUBLISH) {
        auto *pDesc = static_cast<NET_UIPS_PUBLISH_DESC *>(pOut);
        auto *pEntries = static_cast<std::vector<NET_UIPS_FILE_ENTRY> *>(pUser);
        pDesc->wCount = static_cast<uint16_t>(pEntries->size());
        pDesc->pEntries = pEntries->data();
    }
    return 1;
}

// A document ("docs") and material 20 of dwLength bytes at szMaterial.
inline std::vector<NET_UIPS_FILE_ENTRY> DocumentAndMaterial(const char *szMaterial, uint32_t dwLength)
{
    std::vector<NET_UIPS_FILE_ENTRY> entries(2);
    entries[0].dwKind = 1;
    entries[0].dwLength = 4;
    entries[0].pData = "docs";
    entries[1].dwKind = 4;
    entries[1].dwId = 20;
    entries[1].dwLength = dwLength;
    std::snprintf(entries[1].szPath, sizeof(entries[1].szPath), "%s", szMaterial);
    return entries;
}

// Listening on loopback with the callback.
inline NET_UIPS_LISTEN_PARAM LoopbackParam(NET_UIPS_PUBLISH_CALLBACK fnCallback, void *pUser)
{
    NET_UIPS_LISTEN_PARAM param{};
    param.fnCallback = fnCallback;
    param.pUserData = pUser;
    std::snprintf(param.szListenAddr, sizeof(param.szListenAddr), "127.0.0.1");
    return param;
}

} // namespace uipstest
