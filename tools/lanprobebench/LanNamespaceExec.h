#pragma once
// The discovery benches' way into a private network namespace: the program
// runs itself again, with the same arguments, under `unshare -rn` (a user
// namespace, no root needed) where the loopback link carries multicast and
// a route for 224.0.0.0/4, so nothing reaches the machine's network.

namespace lanprobebench {

// True in the program run again inside the namespace (szMarker is set in its environment).
bool insideLanNamespace(const char* szMarker);
// Replaces this process with its run inside the namespace; returns only on
// failure (said on stderr under szProgram), with the exit status 1.
int execInLanNamespace(const char* szMarker, const char* szProgram, char* argv[]);

} // namespace lanprobebench
