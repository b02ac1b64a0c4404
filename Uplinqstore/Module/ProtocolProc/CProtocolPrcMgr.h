// Picks the handler of a request by method and path, runs it and leaves the
// answer set on the request. One per request, on the server's worker thread.
#pragma once

#include <cstdint>

#include <Fieldutil/Fieldutil.h>

namespace NETUplinq {

class CProtocolPrcMgr
{
public:
    CProtocolPrcMgr() = default;
    virtual ~CProtocolPrcMgr() = default;

    // 1 when a handler set the answer; 0 with szError (512 bytes) set or empty.
    int Proc(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, int32_t lListenHandle,
             const NET_HTTPSERVER_DATA *pData, char *szError);
    // At a request's headers: lets a handler whose dialect allows it take the
    // body as it arrives (VRB uploads into the server's own file folder).
    static void OfferBodyReceiver(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, int32_t lListenHandle);
};

} // namespace NETUplinq
