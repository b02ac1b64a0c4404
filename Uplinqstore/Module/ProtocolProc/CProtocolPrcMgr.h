// Picks the handler of a request by method and path, runs it and leaves the
// answer set on the request. One per request, on the thread that Fieldutil
// runs the request's callback on (an event thread for requests marked quick
// at their headers, else a callback worker).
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
    // At a request's headers (on an event thread): lets a handler whose
    // dialect allows it take the body as it arrives (VRB uploads into the
    // server's own file folder), and marks quick the requests whose handling
    // never waits for the host (those uploads, and downloads from the
    // server's own files without a signature to check), so they skip the
    // hand-over to a callback worker.
    static void OnHeaders(NET_HTTPSERVER_CONNECTION hConnection, uint32_t dwRequestNo, int32_t lListenHandle);
};

} // namespace NETUplinq
