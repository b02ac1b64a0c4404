// One HTTP request on a listener: its raw target, method, body and
// multipart parts while they arrive (on the listener's event thread that
// serves the connection), then the answer that the request callback sets
// (from any thread while the callback runs) and, when the callback ran on a
// callback worker, the answer it made until the event thread sends it
// (guarded by the request's own lock).
#pragma once

#include "CMultipartCollector.h"
#include "CSpillBuffer.h"

#include <Fieldutil/NetHttpServer.h>

#include <microhttpd.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Fieldutil {

class CConnectionWatch;

class CHttpRequest
{
public:
    CHttpRequest(uint32_t dwRequestNo, std::string strRawUrl);
    ~CHttpRequest();
    CHttpRequest(const CHttpRequest &) = delete;
    CHttpRequest &operator=(const CHttpRequest &) = delete;

    uint32_t RequestNo() const { return m_dwRequestNo; }
    uint64_t ConnectionId() const { return m_qwConnectionId; }

    // Arrival, on the event thread. Begin answers 0 to go on, else the status
    // of the error answer to give at once (413, 414, 400). The watch (which
    // outlives the request's callback) learns when the callback replies.
    unsigned int Begin(MHD_Connection *pConnection, uint64_t qwConnectionId, CConnectionWatch *pWatch,
                       const char *pMethod, const NET_UTILS_LIMITS &limits);
    bool HasBegun() const { return m_bBegun; }
    void Receive(const char *pData, size_t nSize);
    // 0 when the request is complete and sound, else the error status.
    unsigned int Complete();
    const std::string &ErrorText() const { return m_strError; }
    NET_HTTPSERVER_DATA DataRecord() const;

    // The headers event's window: reading the request and setting a body
    // receiver are accepted between Open and Close.
    void OpenForHeaders();
    void CloseForHeaders();
    // The callback's window: calls are accepted between Open and Close.
    void OpenForCallback();
    // Ends the window; answers the response to queue (null: nothing replied),
    // its status and whether to close the connection after it.
    MHD_Response *CloseForCallback(unsigned int &nStatus, bool &bCloseAfter);
    // Whether the headers event said that the callback never waits.
    bool IsQuick();

    // The hand-over of an answer made on a callback worker to the event
    // thread (null: the callback did not reply). The request owns a kept
    // answer until it is taken.
    void KeepAnswer(MHD_Response *pResponse, unsigned int nStatus);
    bool HasKeptAnswer();
    MHD_Response *TakeAnswer(unsigned int &nStatus);

    int GetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, void *pOut, uint32_t dwOutSize);
    int SetParam(uint32_t dwType, const char *pName, uint32_t dwNameLength, const void *pValue, uint32_t dwValueLength);
    int Reply(uint32_t dwFlag);

    // A short text answer for an error status, closing the connection.
    static MHD_Response *ErrorResponse(const std::string &strText);

private:
    int GetHeader(const char *pName, uint32_t dwNameLength, void *pOut, uint32_t dwOutSize);
    void Refuse(unsigned int nStatus, const char *pText);
    // Refuses a request whose multipart body failed (its form, or its receiver).
    void RefuseMultipart();
    int SetFile(const void *pValue, uint32_t dwValueLength);
    void DropFile();
    MHD_Response *BodyResponse();

    const uint32_t m_dwRequestNo;
    const std::string m_strRawUrl;
    uint64_t m_qwConnectionId = 0;
    MHD_Connection *m_pConnection = nullptr;
    CConnectionWatch *m_pWatch = nullptr;
    bool m_bBegun = false;
    uint8_t m_byMethod = NET_HTTP_METHOD_OTHER;
    std::string m_strMethod;
    std::string m_strPeer;
    uint64_t m_qwMaxBody = 0;
    std::unique_ptr<CSpillBuffer> m_pBody;
    std::unique_ptr<CMultipartCollector> m_pMultipart;
    unsigned int m_nErrorStatus = 0;
    std::string m_strError;

    std::mutex m_mutex;
    bool m_bInCallback = false;
    bool m_bInHeaders = false;
    // Takes the body as it arrives when set (in the headers window).
    NET_HTTPSERVER_BODY_RECEIVER m_receiver{};
    // Takes the multipart parts as they arrive when set (in the headers window).
    NET_HTTPSERVER_PART_RECEIVER m_partReceiver{};
    uint64_t m_qwReceived = 0;
    bool m_bQuick = false;
    bool m_bAnswerKept = false;
    MHD_Response *m_pKeptAnswer = nullptr;
    unsigned int m_nKeptStatus = 0;
    bool m_bReplied = false;
    bool m_bCloseAfter = false;
    int m_nStatus = 200;
    std::string m_strAnswerBody;
    // Body from a file (our duplicate descriptor, -1 when the body is bytes).
    int m_nAnswerFd = -1;
    uint64_t m_qwFileOffset = 0;
    uint64_t m_qwFileLength = 0;
    std::vector<std::pair<std::string, std::string>> m_vecAnswerHeaders;
};

} // namespace Fieldutil
