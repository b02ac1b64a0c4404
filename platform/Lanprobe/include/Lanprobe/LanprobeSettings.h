// Settings of the Lanprobe library (defaults documented in
// docs/terminal-protocols.md, section 9.6). They apply from the next
// Lanprobe_Start_V30; tests give their own group, port and interfaces.
#pragma once

#include <Lanprobe/Lanprobe.h>

#include <cstddef>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Lanprobe {

struct SSettings
{
    std::string strGroup = "239.255.76.80"; // multicast group of the inquiry
    uint16_t nPort = 37020;                 // its UDP port
    // IPv4 addresses of the interfaces the inquiry leaves by; empty: every
    // interface that is up and multicast-capable.
    std::vector<std::string> interfaces;
    uint32_t nSpreadMs = 800;             // answers spread over this time
    uint32_t nRepeats = 2;                // repeats of each inquiry for terminals not heard
    uint32_t nRepeatGapMs = 1000;         // from one sending of an inquiry to the next
    uint32_t nGoneAfter = 3;              // inquiries without an answer before a device is gone
    uint32_t nExchangeTimeoutMs = 3000;   // one unicast exchange, retries included
    uint32_t nRetryMs = 400;              // wait before a datagram of an exchange is sent again
    int nReceiveBuffer = 4 * 1024 * 1024; // asked for the inquiry socket (the answer burst)
    // Serials the address book keeps besides the known terminals; a new
    // serial finds room only where one fell silent, else it is dropped.
    uint32_t nMaxDevices = 4096;
    uint32_t nSourceBurst = 256; // new serials one source address may add at once,
    uint32_t nSourceRate = 64;   // then per second (0 in either: no limit)
    std::string strLogFolder;    // daily log "lanprobe_YYYYMMDD.log"; empty: no log
    // The known terminals' file (section 9.2), written by the library with
    // mode 0600; the client gives one in its program folder's data. Empty:
    // the known terminals are kept for the library's lifetime only.
    std::string strKnownFile;
    // The library's clock for what it remembers by time (the book's floods,
    // LANPROBE_CONFIRM_FLOODED); empty: std::chrono::steady_clock. Tests set their own.
    std::function<std::chrono::steady_clock::time_point()> fnNow;
};

LANPROBE_API void setSettings(const SSettings& settings);
LANPROBE_API SSettings settings();
// Datagrams dropped since the last start: failed frame checks, texts that
// do not fit, frames of a kind the client never receives.
LANPROBE_API uint64_t droppedDatagrams();

// What the library holds, for the flood tests and benchmarks.
struct SStatistics
{
    size_t nDevices = 0;        // serials heard since the last clear-up
    size_t nKnown = 0;          // serials the address book remembers (nMaxDevices and the known terminals)
    size_t nKnownTerminals = 0; // of those, the known terminals: never pushed out, kept in the file
    size_t nMostQueued = 0;     // most records waiting for the callback at once since the start
    uint64_t nEvicted = 0;      // serials pushed out of the full book since the start
};
LANPROBE_API SStatistics statistics();

} // namespace Lanprobe
