// Answers once, and closes, a request whose Content-Length the HTTP library
// refuses. libmicrohttpd (0.9.75) answers a length that is not a number or
// does not fit 64 bits with its status line and headers written twice
// before its body, and calls nothing of ours on the way but its logger. So
// each event thread notes its connections whose request line came and whose
// request has not begun yet; when the library logs, the one among them whose
// headers are complete and whose length is malformed gets our own answer
// on its socket, which is then shut down for writing: the library's answer
// fails to go out and it closes the connection. Over TLS, where only the
// library writes on the socket, the connection is closed without an answer.
// Runs on the event threads only (the notes are per thread).
#pragma once

#include <microhttpd.h>

namespace Fieldutil {

class CLengthRefusal
{
public:
    // The request line came: the headers follow.
    static void NoteRequestLine(MHD_Connection *pConnection);
    // The request began, ended or its connection closed.
    static void Forget(MHD_Connection *pConnection);
    // The library logs on this event thread: refuses the connection whose
    // Content-Length is malformed, if there is one.
    static void OnLibraryLog(bool bTls);
};

} // namespace Fieldutil
