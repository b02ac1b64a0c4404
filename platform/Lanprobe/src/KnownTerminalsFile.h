// The known terminals' file: this client's "known hosts" of the LAN. One
// line per serial that this client activated, or whose parameters or
// password it changed, with the address its commands go to (where it did,
// or where the operator picked since) and the MAC that address last said
// when the line was written (optional: lines of earlier versions have
// none), so that what LAN
// traffic can never make the library forget also outlives a restart. The
// file is read as hostile (bounded size and count, malformed lines skipped
// and logged once; lines of claims, which an earlier version wrote for
// serials that only said they are activated, are dropped). Writers merge:
// under a lock file beside it they read it, put their entries in and
// replace it by a temporary file of mode 0600, so that clients sharing the
// file lose none of each other's entries. Plain functions, any thread.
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
    uplinqwire::SEndpoint endpoint; // where its commands go: where this client reached it, or the operator picked
    std::string strMac;             // what that address last said; empty when unknown
};

// Whether the text is a MAC as the file keeps it: six pairs of hexadecimal
// digits (either letter case) separated by '-' or ':', the same throughout.
bool isFileMac(const std::string& strMac);

// The entries of the file, at most nMax; a missing file is empty. A file that
// is not a regular file, or lines that do not read, are logged once each.
std::vector<SKnownTerminal> readKnownTerminals(const std::string& strPath, size_t nMax, uplinqwire::CWireLog& log);
// Merges these entries into the file (an entry replaces the file's of its
// serial; the file's others stay, at most kMaxKnownTerminals in all) under
// the file's lock; pMerged (optional) gets what the file holds afterwards.
// False (logged) when it cannot.
bool writeKnownTerminals(const std::string& strPath, const std::vector<SKnownTerminal>& terminals,
                         uplinqwire::CWireLog& log, std::vector<SKnownTerminal>* pMerged = nullptr);

} // namespace Lanprobe
