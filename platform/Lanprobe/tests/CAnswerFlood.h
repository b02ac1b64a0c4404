// A crowd of neighbours that floods the library with Presences of new
// serials, each claiming to answer a round of the test's choice: the
// library's current one, which every host on the LAN reads in the
// multicast inquiry. Each neighbour sends from an address of its own
// (127.0.2.1 and up). After every batch a marker on 127.0.0.99 announces
// serial "MARK" with a new software version ("M1", "M2", ...); the caller's
// wait returns once that version was reported, so the library read all
// before it and its socket never overflows. Test thread only.
#pragma once

#include <Uplinqwire/CDatagramSocket.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lanprobetest {

class CAnswerFlood
{
public:
    // nSenders addresses; their serials are "FLOOD<sender>-<n>".
    ::testing::AssertionResult open(size_t nSenders);
    // Announces the marker (version "M0") before the flood, so that it is
    // in the book; wait(version) answers whether the marker was reported with it.
    ::testing::AssertionResult announceMarker(const uplinqwire::SEndpoint& library,
                                              const std::function<bool(const std::string&)>& wait);
    // nPerSender answers from each sender, round robin, nBatch datagrams
    // before each marker; bActivated: they say they are activated.
    ::testing::AssertionResult send(const uplinqwire::SEndpoint& library, uint32_t nRound, size_t nPerSender,
                                    size_t nBatch, bool bActivated,
                                    const std::function<bool(const std::string&)>& wait);

private:
    ::testing::AssertionResult mark(const uplinqwire::SEndpoint& library,
                                    const std::function<bool(const std::string&)>& wait);

    std::vector<std::unique_ptr<uplinqwire::CDatagramSocket>> m_senders;
    uplinqwire::CDatagramSocket m_marker;
    size_t m_nMarker = 0;
};

} // namespace lanprobetest
