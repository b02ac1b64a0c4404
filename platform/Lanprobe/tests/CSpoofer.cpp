#include "CSpoofer.h"

#include <Uplinqwire/Seal.h>

#include <map>

#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

using namespace uplinqwire;

namespace lanprobetest {

bool CSpoofer::announceAs(const SEndpoint& source, const SEndpoint& library, const SPresence& presence)
{
    const Bytes frame = encodeFrame(EFrameType::Presence, 0, encodePresence(presence));
    Bytes packet(sizeof(iphdr) + sizeof(udphdr) + frame.size(), 0);
    auto* pIp = reinterpret_cast<iphdr*>(packet.data());
    pIp->version = 4;
    pIp->ihl = sizeof(iphdr) / 4;
    pIp->ttl = 64;
    pIp->protocol = IPPROTO_UDP;
    pIp->saddr = source.nAddress;
    pIp->daddr = library.nAddress; // the kernel fills in the length, identity and checksum
    auto* pUdp = reinterpret_cast<udphdr*>(packet.data() + sizeof(iphdr));
    pUdp->source = htons(source.nPort);
    pUdp->dest = htons(library.nPort);
    pUdp->len = htons(static_cast<uint16_t>(sizeof(udphdr) + frame.size()));
    pUdp->check = 0; // none: optional over IPv4
    std::memcpy(packet.data() + sizeof(iphdr) + sizeof(udphdr), frame.data(), frame.size());
    const int nFd = ::socket(AF_INET, SOCK_RAW, IPPROTO_RAW);
    if (nFd < 0)
        return false;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = library.nAddress;
    const bool bSent = ::sendto(nFd, packet.data(), packet.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                                sizeof(to)) == static_cast<ssize_t>(packet.size());
    ::close(nFd);
    return bSent;
}

void CSpoofer::run()
{
    std::map<uint32_t, SCapturedProof> sessions; // by sequence
    while (!m_bStopping) {
        Bytes data;
        SEndpoint from;
        if (!m_socket.receive(data, from, 50))
            continue;
        ++m_nReceived; // before any answer: the sender's call returns only after it
        m_vecCaptured.push_back(data);
        SFrame frame;
        if (!decodeDatagram(data.data(), data.size(), frame))
            continue;
        if (frame.eType == EFrameType::KeyOffer) {
            SCapturedProof& session = sessions[frame.nSequence];
            if (!session.pKeyPair) {
                ++m_nExchanges;
                decodeKeyMessage(frame.payload, session.offer);
                session.pKeyPair = std::make_shared<CExchangeKeyPair>();
                session.accept.publicKey = session.pKeyPair->publicKey();
                session.accept.nonce = makeNonce();
            }
            m_socket.sendTo(from,
                            encodeFrame(EFrameType::KeyAccept, frame.nSequence, encodeKeyMessage(session.accept)));
        } else if (frame.eType == EFrameType::ClientProof && sessions.count(frame.nSequence)) {
            SCapturedProof& session = sessions[frame.nSequence];
            if (!session.answer.empty()) {
                m_socket.sendTo(from, session.answer); // a repeated proof
                continue;
            }
            if (!decodeClientProof(frame.payload, session.proof))
                continue;
            // Its best try: the keys of a guessed secret.
            const std::string strGuess = "Guess#1";
            SExchangeKeys keys;
            STerminalProof answer;
            answer.nOperation = session.proof.nOperation;
            const bool bSecret = operationProvesSecret(static_cast<ELanOperation>(session.proof.nOperation));
            session.pKeyPair->deriveKeys(session.offer, session.accept, false, session.proof.nOperation,
                                         session.proof.strSerial, session.proof.strMac,
                                         bSecret ? reinterpret_cast<const uint8_t*>(strGuess.data()) : nullptr,
                                         bSecret ? strGuess.size() : 0, keys);
            answer.proof = keys.terminalProof;
            session.keys = keys;
            session.answer = encodeFrame(EFrameType::TerminalProof, frame.nSequence, encodeTerminalProof(answer));
            m_vecProofs.push_back(session);
            m_socket.sendTo(from, session.answer);
        } else if (frame.eType == EFrameType::SealedRequest) {
            ++m_nSealedRequests;
            SSealedMessage sealed;
            Bytes plain;
            SLanRequest request;
            if (sessions.count(frame.nSequence) && decodeSealedMessage(frame.payload, sealed) &&
                openRecord(sessions[frame.nSequence].keys.seal, ESealDirection::ToTerminal, sealed.nOperation,
                           sealed.sealed, plain) &&
                decodeLanRequest(plain, request)) {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_vecOpened.emplace_back(request.strTarget, request.strPassword);
                }
                const SSealedMessage reply{sealed.nOperation,
                                           sealRecord(sessions[frame.nSequence].keys.seal, ESealDirection::ToClient,
                                                      sealed.nOperation, encodeLanAnswer(SLanAnswer()))};
                m_socket.sendTo(from,
                                encodeFrame(EFrameType::SealedAnswer, frame.nSequence, encodeSealedMessage(reply)));
            }
        }
    }
}

} // namespace lanprobetest
