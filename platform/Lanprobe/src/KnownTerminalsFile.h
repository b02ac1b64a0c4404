// The known terminals' file: this client's "known hosts" of the LAN. One
// line per serial that this client activated, or whose parameters or
// password it changed, with the address its commands go to (where it did,
// or where the operator picked since) and the MACs its targets said, the
// latest first (optional: lines of earlier versions have none), so that
// what LAN traffic can never make the library forget also outlives a
// restart. The
// file is read as hostile (bounded size and count, malformed lines skipped
// and logged once; lines of claims, which an earlier version wrote for
// serials that only said they are activated, are dropped). Writers merge:
// under a lock file beside it they read it, put their entries in and
// replace it by a temporary file of mode 0600, so that clients sharing the
// file lose none of each other's entries or MACs. Plain functions, any
// thread.
#pragma once

#include <Uplinqwire/CDatagramSocket.h>
#include <Uplinqwire/CWireLog.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Lanprobe {

// Known terminals the library keeps: twenty times the 50 terminals the
// device page registers, and twice the 500 of the discovery benchmark.
constexpr size_t kMaxKnownTerminals = 1024;
// Bytes read of the file: every line of kMaxKnownTerminals at its longest.
constexpr size_t kMaxKnownFileBytes = kMaxKnownTerminals * 256;
// MACs kept per known terminal: its current one and the last few it had,
// so that a terminal whose MAC changes (a new network card, a neighbour at
// its address) keeps its old MACs from serials that are not known.
constexpr size_t kMaxKnownMacs = 4;

struct SKnownTerminal
{
    std::string strSerial;
    uplinqwire::SEndpoint endpoint; // where its commands go: where this client reached it, or the operator picked
    // The MACs its targets said, the current first, at most kMaxKnownMacs; empty when unknown.
    std::vector<std::string> macs;
    // Written: only its MACs go into the file's entry of the serial, which
    // keeps its target (the whole entry when the file has none).
    bool bMacsOnly = false;
};

// Whether the text is a MAC as the file keeps it: six pairs of hexadecimal
// digits (either letter case) separated by '-' or ':', the same throughout.
bool isFileMac(const std::string& strMac);

// The lines of the file that a write keeps as they were, and where: the
// operator's comments (lines starting with '#', but for the header this
// client writes) and the lines that do not read.
struct SKeptLines
{
    std::vector<std::string> top;                           // comments before the file's first other line
    std::map<std::string, std::vector<std::string>> before; // comments just before an entry's line, by serial
    std::vector<std::string> after;                         // lines that do not read, and the other comments
};

// The entries of the file, at most nMax; a missing file is empty. A file that
// is not a regular file, or lines that do not read, are logged once each;
// pKept (optional) gets the lines a write keeps, as they are.
std::vector<SKnownTerminal> readKnownTerminals(const std::string& strPath, size_t nMax, uplinqwire::CWireLog& log,
                                               SKeptLines* pKept = nullptr);
// Merges these entries into the file (an entry replaces the file's of its
// serial, its MACs first and then those of the file's entry that it lacks,
// at most kMaxKnownMacs; the file's others stay, at most kMaxKnownTerminals
// in all) under the file's lock; the file's comments and lines that do not
// read stay as they were (a comment before an entry stays before it, the
// lines that do not read come after the entries) while the file stays
// within kMaxKnownFileBytes. pMerged (optional) gets what the file holds
// afterwards. False (logged) when it cannot.
// The MACs of first, then those of second that first lacks (sameMac), at most kMaxKnownMacs.
std::vector<std::string> mergeMacs(const std::vector<std::string>& first, const std::vector<std::string>& second);
bool writeKnownTerminals(const std::string& strPath, const std::vector<SKnownTerminal>& terminals,
                         uplinqwire::CWireLog& log, std::vector<SKnownTerminal>* pMerged = nullptr);

} // namespace Lanprobe
