#pragma once
// What the discovery benches share for their floods: a neighbour that sends
// Presences of invented serials to the library, the library's address
// learnt from its inquiry, and the process's resident memory.
#include <Uplinqwire/CDatagramSocket.h>

#include <cstddef>
#include <string>

namespace lanprobebench {

enum class EFloodKind
{
    NewSerials,    // each Presence a new serial from the next address, short texts
    ClaimedSerials // each serial from four addresses in turn, every text at its longest: the book's largest records
};

// Sends nCount Presences of serials "FLOOD<n>" (from n = nFirst, type
// 0x9820, hello) to the library, spread over nSources source addresses
// 127.0.3.1 and on, in batches of 1000 a few milliseconds apart (the
// socket's buffer would otherwise drop most of them); the number sent.
size_t floodPresences(const uplinqwire::SEndpoint& library, size_t nFirst, size_t nCount, int nSources,
                      EFloodKind eKind = EFloodKind::NewSerials);
// The sender of the latest inquiry on the group the listener joined: waits
// (at most 10 s) for one, then takes every datagram queued; false when no
// inquiry came.
bool findLibrary(uplinqwire::CDatagramSocket& listener, uplinqwire::SEndpoint& library);
// VmRSS of this process in KiB, -1 when unknown.
long residentKiB();

} // namespace lanprobebench
