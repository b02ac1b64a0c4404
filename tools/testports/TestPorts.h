// Loopback ports for tests that start a server on a port they pick.
//
// A port found by binding port 0 and letting it go again lies in the range
// the system hands out to every socket on the machine, and another test
// process may be given it before the server binds it. These ports lie below
// that range, and each process searches from a place of its own (by its
// process id), so test processes running at once do not pick the same ones.
//
// Any thread; a process never hands out the same port twice.
#pragma once

namespace vlmtest {

// A TCP port that no socket holds on any address; 0 when none is.
int freeLoopbackPort();

} // namespace vlmtest
