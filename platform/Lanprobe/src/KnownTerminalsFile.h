// The known terminals' file: this client's "known hosts" of the LAN. One
// line per serial that this client activated or changed, or that said it is
// activated, with where it answers and its activation, so that what LAN
// traffic can never make the library forget also outlives a restart. The
// file is read as hostile (bounded size and count, malformed lines skipped
// and logged once) and written whole to a temporary file of mode 0600 that
// then replaces it. Plain functions, any thread; the caller serialises them.
#pragma once

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/CWireLog.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Lanprobe {

// Known terminals the library keeps: twenty times the 50 terminals the
// device page registers, and twice the 500 of the discovery benchmark.
constexpr size_t kMaxKnownTerminals = 1024;
// Bytes read of the file: every line of kMaxKnownTerminals at its longest.
constexpr size_t kMaxKnownFileBytes = kMaxKnownTerminals * 256;

struct SKnownTerminal
{
    std::string strSerial;
    uplinqwire::SEndpoint endpoint; // of its latest accepted Presence
    bool bActivated = false;
    uint32_t nActivatedAddress = 0; // network order; the address that said it is activated
    bool bByClient = false;         // this client activated or changed it (else: it said it is activated)
};

// The entries of the file, at most nMax; a missing file is empty. A file that
// is not a regular file, or lines that do not read, are logged once each.
std::vector<SKnownTerminal> readKnownTerminals(const std::string& strPath, size_t nMax, uplinqwire::CWireLog& log);
// Replaces the file with these entries; false (logged) when it cannot.
bool writeKnownTerminals(const std::string& strPath, const std::vector<SKnownTerminal>& terminals,
                         uplinqwire::CWireLog& log);

} // namespace Lanprobe
