/*
 * Floods one endpoint with Presence datagrams from many sockets, pacing them with markers. open()
 * must come first, since send() walks the sockets it made; each full batch then ends in mark(),
 * which blocks in the caller's wait. The first step that fails ends the call with its message, and
 * the remaining datagrams stay unsent.
 */
#include "CAnswerFlood.h"

#include <Uplinqwire/Discovery.h>

using namespace uplinqwire;

namespace lanprobetest {

::testing::AssertionResult CAnswerFlood::open(size_t nSenders)
{
    std::string strError;
    if (!m_marker.open("127.0.0.99", 0, false, strError))
        return ::testing::AssertionFailure() << strError;
    for (size_t n = 0; n < nSenders; ++n) {
        auto pSender = std::make_unique<CDatagramSocket>();
        if (!pSender->open("127.0.2." + std::to_string(n + 1), 0, false, strError))
            return ::testing::AssertionFailure() << strError;
        m_senders.push_back(std::move(pSender));
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CAnswerFlood::mark(const SEndpoint& library,
                                              const std::function<bool(const std::string&)>& wait)
{
    SPresence presence;
    presence.eReason = EPresenceReason::Hello;
    presence.nType = 0x9820;
    presence.texts[kTextSerial] = "MARK";
    presence.texts[kTextMac] = "02-4C-00-00-00-63";
    presence.texts[kTextIpv4] = "127.0.0.99";
    // The counter moves on even when the send or the wait fails, so a late report of an old
    // version cannot satisfy a later wait.
    presence.texts[kTextVersion] = "M" + std::to_string(m_nMarker++);
    if (!m_marker.sendTo(library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence))))
        return ::testing::AssertionFailure() << "the marker cannot send";
    if (!wait(presence.texts[kTextVersion]))
        return ::testing::AssertionFailure() << "marker " << presence.texts[kTextVersion] << " never reported";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult CAnswerFlood::announceMarker(const SEndpoint& library,
                                                        const std::function<bool(const std::string&)>& wait)
{
    return mark(library, wait);
}

::testing::AssertionResult CAnswerFlood::send(const SEndpoint& library, uint32_t nRound, size_t nPerSender,
                                              size_t nBatch, bool bActivated,
                                              const std::function<bool(const std::string&)>& wait)
{
    SPresence presence;
    presence.eReason = EPresenceReason::Answer;
    presence.nInquiry = nRound;
    presence.bActivated = bActivated;
    presence.nType = 0x9820;
    presence.texts[kTextMac] = "02-4C-00-00-FF-FF";
    presence.texts[kTextIpv4] = "127.0.2.1";
    size_t nInBatch = 0;
    for (size_t n = 0; n < nPerSender; ++n) {
        for (size_t nSender = 0; nSender < m_senders.size(); ++nSender) {
            // Only the serial varies; the MAC and IPv4 texts stay the same whichever socket sends.
            presence.texts[kTextSerial] = "FLOOD" + std::to_string(nSender) + "-" + std::to_string(n);
            if (!m_senders[nSender]->sendTo(library,
                                            encodeFrame(EFrameType::Presence, nRound, encodePresence(presence))))
                return ::testing::AssertionFailure() << "sender " << nSender << " cannot send";
            // Counts across senders: 3 senders with 4 answers each and nBatch 5 give markers after
            // datagrams 5 and 10.
            if (++nInBatch == nBatch) {
                nInBatch = 0;
                const ::testing::AssertionResult marked = mark(library, wait);
                if (!marked)
                    return marked;
            }
        }
    }
    // Covers the last, partly filled batch (datagrams 11 and 12 in that case).
    return mark(library, wait);
}

} // namespace lanprobetest
