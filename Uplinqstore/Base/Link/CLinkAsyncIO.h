// Asynchronous part of a client link: binds the link's socket to the library's
// completion queue, requests receives into its own buffer and hands completed
// receives to the user callback on the queue's worker threads. Sends are copied
// and queued in order; each copy is freed when its send has completed.
#pragma once

#include <cstdint>

#include "Base/Link/LinkTypes.h"
#include <Uplinqstore/UplinqstoreExport.h>

namespace Wirekit {

class CSSLTransInterface;
class CLinkAsyncIOPrivate;

class UPLINQSTORE_API CLinkAsyncIO
{
public:
    CLinkAsyncIO();
    virtual ~CLinkAsyncIO();
    CLinkAsyncIO(const CLinkAsyncIO &) = delete;
    CLinkAsyncIO &operator=(const CLinkAsyncIO &) = delete;

    // Binds the socket; no receive is requested until ResumeRecvThread.
    int Start(int iSocket, LinkRecvCallback fnCallback, void *pUser, uint32_t dwBufferSize);
    // Closes the socket, waits (at most 1 s) for outstanding receives and frees the handle.
    int Stop();
    // Requests the next receive of the whole buffer.
    virtual int ResumeRecvThread();
    // Copies the bytes and queues them for sending; 1 when queued.
    int SendData(const char *pData, uint32_t dwLen);
    int AsyncIOPostSend(const char *pData, uint32_t dwLen);

    int IsBindAsync();
    int IsSocketAsync();
    void SetSSLTransInterface(CSSLTransInterface *pTrans);
    CSSLTransInterface *GetSSLTransInterface();
    void SetTcpCloseType(uint8_t byType);
    int CallUserRecvCB(const char *pData, uint32_t dwLen, uint32_t dwStatus);
    int DebugStopStatus();

    // Completion entry of the queue (internal).
    static void AsyncIOCallBack(int iError, unsigned int uBytes, uintptr_t uUser);

private:
    friend class CLinkAsyncIOPrivate;
    CLinkAsyncIOPrivate *m_pPrivate;
};

} // namespace Wirekit
