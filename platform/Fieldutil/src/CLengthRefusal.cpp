/*
 * Finds the connection whose Content-Length made the library log, and answers it directly on its
 * socket. NoteRequestLine and Forget maintain a list per thread, which therefore needs no lock but
 * requires all three calls for a connection to come from the same thread. OnLibraryLog walks that
 * list, lets JudgeLength rate the headers and deals with at most one connection per log call.
 */
#include "CLengthRefusal.h"

#include "CLog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <strings.h>
#include <sys/socket.h>
#include <vector>

namespace Fieldutil {

namespace {

// Connections of this event thread whose headers are arriving.
thread_local std::vector<MHD_Connection *> t_vecAwaitingHeaders;

// The worst verdict over the Content-Length headers: 0 sound, else the status to answer.
MHD_Result JudgeLength(void *pCls, MHD_ValueKind, const char *pKey, const char *pValue)
{
    auto *pStatus = static_cast<unsigned int *>(pCls);
    if (!pKey || strcasecmp(pKey, MHD_HTTP_HEADER_CONTENT_LENGTH) != 0)
        return MHD_YES;
    const std::string strValue = pValue ? pValue : "";
    uint64_t qwLength = 0;
    // An empty value has no digit for the loop to reject, so it is marked as malformed beforehand.
    unsigned int nStatus = strValue.empty() ? MHD_HTTP_BAD_REQUEST : 0;
    for (const char c : strValue) {
        if (c < '0' || c > '9') {
            nStatus = MHD_HTTP_BAD_REQUEST;
            break;
        }
        const unsigned int nDigit = static_cast<unsigned int>(c - '0');
        // Asks whether the next digit would pass 64 bits before it is added. 18446744073709551615
        // just fits; with a final 6 the limit is 1844674407370955160, the value so far ends in
        // 161, and the status becomes 413. The loop runs on, so a later letter still makes it 400.
        if (qwLength > (UINT64_MAX - nDigit) / 10)
            nStatus = MHD_HTTP_CONTENT_TOO_LARGE;
        qwLength = qwLength * 10 + nDigit;
    }
    // Malformed outranks too large, and a sound header never clears an earlier verdict: 413
    // followed by 0 stays 413.
    if (nStatus == MHD_HTTP_BAD_REQUEST || *pStatus == 0)
        *pStatus = nStatus;
    return MHD_YES;
}

// The Date header's value (RFC 9110 IMF-fixdate), free of the locale.
std::string HttpDate()
{
    static const char *const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const time_t now = time(nullptr);
    tm utc{};
    gmtime_r(&now, &utc);
    char szDate[40];
    snprintf(szDate, sizeof(szDate), "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[utc.tm_wday], utc.tm_mday,
             kMonths[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return szDate;
}

// The same bytes as the listener's own error answers.
std::string ErrorAnswer(unsigned int nStatus, const std::string &strText)
{
    return "HTTP/1.1 " + std::to_string(nStatus) + " " + MHD_get_reason_phrase_for(nStatus) +
        "\r\nDate: " + HttpDate() + "\r\nConnection: close\r\nContent-Type: text/plain; charset=utf-8\r\n" +
        "Content-Length: " + std::to_string(strText.size()) + "\r\n\r\n" + strText;
}

} // namespace

void CLengthRefusal::NoteRequestLine(MHD_Connection *pConnection)
{
    // A connection is listed once however often it is noted.
    if (std::find(t_vecAwaitingHeaders.begin(), t_vecAwaitingHeaders.end(), pConnection) == t_vecAwaitingHeaders.end())
        t_vecAwaitingHeaders.push_back(pConnection);
}

void CLengthRefusal::Forget(MHD_Connection *pConnection)
{
    t_vecAwaitingHeaders.erase(std::remove(t_vecAwaitingHeaders.begin(), t_vecAwaitingHeaders.end(), pConnection),
                               t_vecAwaitingHeaders.end());
}

void CLengthRefusal::OnLibraryLog(bool bTls)
{
    for (MHD_Connection *pConnection : t_vecAwaitingHeaders) {
        // A connection whose headers are still arriving has no header size yet.
        if (!MHD_get_connection_info(pConnection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE))
            continue;
        unsigned int nStatus = 0;
        MHD_get_connection_values(pConnection, MHD_HEADER_KIND, &JudgeLength, &nStatus);
        const MHD_ConnectionInfo *pSocket = MHD_get_connection_info(pConnection, MHD_CONNECTION_INFO_CONNECTION_FD);
        if (nStatus == 0 || !pSocket)
            continue;
        const std::string strText =
            nStatus == MHD_HTTP_BAD_REQUEST ? "Malformed Content-Length header." : "Request body too large.";
        FU_LOG_INFO("a request was refused with %u: %s", nStatus, strText.c_str());
        if (bTls) {
            shutdown(pSocket->connect_fd, SHUT_RDWR);
        } else {
            const std::string strAnswer = ErrorAnswer(nStatus, strText);
            // MSG_NOSIGNAL keeps a peer that has already gone from raising SIGPIPE, which would
            // end the process by default.
            send(pSocket->connect_fd, strAnswer.data(), strAnswer.size(), MSG_NOSIGNAL);
            shutdown(pSocket->connect_fd, SHUT_WR);
        }
        // Forget erases from the vector that this loop is walking, which invalidates the
        // iterators, so the return has to follow at once.
        Forget(pConnection);
        return;
    }
}

} // namespace Fieldutil
