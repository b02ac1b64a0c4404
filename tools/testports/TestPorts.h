// Loopback ports for tests that start a server on a port they pick.
//
// A port found by binding port 0 and letting it go again lies in the range
// the system hands out to every socket on the machine, and another test
// process may be given it before the server binds it. These ports lie below
// that range, and each process searches from a place of its own (by its
// process id). A port handed out is also reserved for the process's life
// (a lock on a file of the port in a folder of the user's under /tmp), so
// two test processes running at once never get the same port, however their
// search places meet and however long the machine's load keeps a server
// from binding its port. A server of another program may still take it.
//
// Any thread; a process never hands out the same port twice.
#pragma once

namespace vlmtest {

// A TCP port that no socket holds on any address and that no other test
// process was handed; 0 when none is.
int freeLoopbackPort();

} // namespace vlmtest
