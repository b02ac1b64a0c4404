/*
 * Sends a discovery library a flood of Presences over loopback addresses and supplies what a bench
 * needs around it. findLibrary yields the endpoint that floodPresences then sends to, and
 * residentKiB can be read before and after. Nothing is kept between calls, so a caller that wants
 * new serials in a second flood has to move nFirst on itself.
 */
#include "LanFlood.h"

#include <Uplinqwire/Discovery.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace uplinqwire;

namespace lanprobebench {

namespace {

constexpr size_t kClaimantsPerSerial = 4; // LANPROBE_MAX_CLAIMANTS: every place of a serial held

// The text at its longest: padded to its field's width, terminator excluded.
std::string longest(std::string strText, EPresenceText eText)
{
    // Also cuts a text that is longer than its field allows.
    strText.resize(kPresenceTextWidth[eText] - 1, 'X');
    return strText;
}

} // namespace

size_t floodPresences(const SEndpoint& library, size_t nFirst, size_t nCount, int nSources, EFloodKind eKind)
{
    std::vector<std::unique_ptr<CDatagramSocket>> sources;
    for (int i = 0; i < nSources; ++i) {
        auto pSocket = std::make_unique<CDatagramSocket>();
        std::string strError;
        // The last byte runs from 1 to 250 and then starts over. A source that does not open is
        // left out, so there may be fewer than nSources.
        if (pSocket->open("127.0.3." + std::to_string(1 + i % 250), 0, false, strError))
            sources.push_back(std::move(pSocket));
    }
    // The choice of a source below takes a remainder by this count, which must not be zero.
    if (sources.empty())
        return 0;
    SPresence presence;
    presence.eReason = EPresenceReason::Hello;
    presence.nType = 0x9820;
    presence.texts[kTextMac] = "02-4C-00-00-FF-FF";
    presence.texts[kTextIpv4] = "127.0.3.1";
    presence.texts[kTextDescription] = "DS-FLOOD";
    const bool bClaimed = eKind == EFloodKind::ClaimedSerials;
    if (bClaimed) {
        for (size_t i = 0; i < kPresenceTexts; ++i)
            presence.texts[i] = longest(presence.texts[i], static_cast<EPresenceText>(i));
    }
    const size_t nPerSerial = bClaimed ? kClaimantsPerSerial : 1;
    size_t nSent = 0;
    for (size_t n = 0; n < nCount; ++n) {
        // The claimants of a serial are consecutive addresses (nSources > nPerSerial: all differ).
        const size_t nSerial = nFirst + n / nPerSerial;
        presence.texts[kTextSerial] = "FLOOD" + std::to_string(nSerial);
        // The padding is no digit, so padded serials still differ: FLOOD1X... and FLOOD12X...
        if (bClaimed)
            presence.texts[kTextSerial] = longest(presence.texts[kTextSerial], kTextSerial);
        // Claimed serials take a window of four sources that moves on by one: n = 0 to 3 use
        // sources 0 to 3, n = 4 to 7 use 1 to 4. With one Presence per serial the sources simply
        // take turns.
        const size_t nSource = (n / nPerSerial + n % nPerSerial) % sources.size();
        if (sources[nSource]->sendTo(library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence))))
            ++nSent;
        if (n % 1000 == 999)
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    return nSent;
}

bool findLibrary(CDatagramSocket& listener, SEndpoint& library)
{
    // A library started again (the panel's rebuild) asks from a new port:
    // the sender of the latest inquiry queued is the one that listens now.
    const auto isInquiry = [](const Bytes& data) {
        SFrame frame;
        size_t nConsumed = 0;
        return decodeFrame(data.data(), data.size(), frame, nConsumed) == EParse::Ok &&
            frame.eType == EFrameType::Inquiry;
    };
    // One deadline covers the whole wait, so other datagrams on the group do not prolong it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Bytes data;
    SEndpoint from;
    bool bFound = false;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Once an inquiry is found the timeout is 0: the loop only empties the queue, and the
        // first receive that gets nothing ends it with true.
        if (!listener.receive(data, from, bFound ? 0 : static_cast<int>(std::max<long>(0, left.count()))))
            return bFound;
        if (isInquiry(data)) {
            library = from;
            bFound = true;
        }
    }
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine)) {
        // The number starts after the six characters of the label; stol skips the blanks before it
        // and stops at the unit.
        if (strLine.rfind("VmRSS:", 0) == 0)
            return std::stol(strLine.substr(6));
    }
    return -1;
}

} // namespace lanprobebench
