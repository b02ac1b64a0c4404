#include "CSpoofer.h"

#include <Uplinqwire/Seal.h>

#include <openssl/evp.h>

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

namespace {

template<typename T>
Bytes bytesOf(const T& value)
{
    return Bytes(value.begin(), value.end());
}

CCpaceParty retainedRun(const SCapturedExchange& contact)
{
    return CCpaceParty(CCpaceParty::ERole::Responder, bytesOf(contact.strGuess),
                       lanCpaceChannel(contact.offer.nOperation), bytesOf(contact.offer.nonce),
                       bytesOf(contact.accept.nonce), contact.scalar);
}

} // namespace

void CSpoofer::accept(SCapturedExchange& contact)
{
    contact.eMove = m_eMove;
    if (m_bRandom)
        contact.eMove = static_cast<EShareMove>(m_random() % 3); // X25519 aside: the old exchange's move
    // The empty secret where the operation proves none, as a terminal would.
    if (operationProvesSecret(static_cast<ELanOperation>(contact.offer.nOperation)) && !m_guesses.empty())
        contact.strGuess = m_bRandom ? m_guesses[m_random() % m_guesses.size()] : m_guesses.front();
    contact.accept.nonce = makeNonce();
    switch (contact.eMove) {
    case EShareMove::Guess:
        // A scalar below 2^252, so below the group's order.
        randomBytes(contact.scalar.data(), contact.scalar.size());
        contact.scalar.back() &= 0x0f;
        contact.accept.share = retainedRun(contact).share();
        break;
    case EShareMove::Neutral: contact.accept.share = CpaceShare{}; break;
    case EShareMove::Reflect: contact.accept.share = contact.offer.share; break;
    case EShareMove::X25519: {
        EVP_PKEY* pKey = nullptr;
        EVP_PKEY_CTX* pCtx = EVP_PKEY_CTX_new_id(EVP_PKEY_X25519, nullptr);
        size_t nPublic = contact.accept.share.size();
        size_t nPrivate = 32;
        contact.x25519Private.assign(32, 0);
        if (pCtx && EVP_PKEY_keygen_init(pCtx) == 1 && EVP_PKEY_keygen(pCtx, &pKey) == 1) {
            EVP_PKEY_get_raw_public_key(pKey, contact.accept.share.data(), &nPublic);
            EVP_PKEY_get_raw_private_key(pKey, contact.x25519Private.data(), &nPrivate);
        }
        EVP_PKEY_free(pKey);
        EVP_PKEY_CTX_free(pCtx);
        break;
    }
    }
}

Bytes CSpoofer::answerProof(SCapturedExchange& contact, uint32_t nSequence)
{
    STerminalProof answer;
    answer.nOperation = contact.clientProof.nOperation;
    switch (contact.eMove) {
    case EShareMove::Guess: {
        CCpaceParty party = retainedRun(contact);
        if (party.receive(contact.offer.share, clientAdOf(contact)))
            answer.tag = party.ownTag();
        break;
    }
    case EShareMove::Neutral: answer.tag = neutralTerminalTag(contact); break;
    case EShareMove::Reflect: answer.tag = contact.clientProof.tag; break;
    case EShareMove::X25519: break;
    }
    return encodeFrame(EFrameType::TerminalProof, nSequence, encodeTerminalProof(answer));
}

bool CSpoofer::sealKey(const SCapturedExchange& contact, Digest& key) const
{
    if (contact.eMove == EShareMove::Neutral) {
        key = neutralSealKey(contact);
        return true;
    }
    if (contact.eMove != EShareMove::Guess)
        return false;
    CCpaceParty party = retainedRun(contact);
    if (!party.receive(contact.offer.share, clientAdOf(contact)))
        return false;
    key = lanSealKey(party, clientAdOf(contact));
    return true;
}

void CSpoofer::onSealedRequest(const SFrame& frame, const SEndpoint& from)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_mapContacts.find(frame.nSequence);
    if (it == m_mapContacts.end())
        return;
    ++it->second.nSealed;
    SSealedMessage sealed;
    Bytes plain;
    SLanRequest request;
    Digest key{};
    if (!it->second.bClientProof || !decodeSealedMessage(frame.payload, sealed) || !sealKey(it->second, key) ||
        !openRecord(key, ESealDirection::ToTerminal, sealed.nOperation, sealed.sealed, plain) ||
        !decodeLanRequest(plain, request))
        return;
    m_vecOpened.emplace_back(request.strTarget, request.strPassword);
    const SSealedMessage reply{
        sealed.nOperation, sealRecord(key, ESealDirection::ToClient, sealed.nOperation, encodeLanAnswer(SLanAnswer()))};
    m_socket.sendTo(from, encodeFrame(EFrameType::SealedAnswer, frame.nSequence, encodeSealedMessage(reply)));
}

void CSpoofer::run()
{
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
        if (frame.eType == EFrameType::SealedRequest) {
            ++m_nSealedRequests;
            onSealedRequest(frame, from);
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapContacts.find(frame.nSequence);
        if (frame.eType == EFrameType::KeyOffer) {
            if (it == m_mapContacts.end()) {
                SCapturedExchange contact;
                if (!decodeKeyOffer(frame.payload, contact.offer))
                    continue;
                ++m_nExchanges;
                contact.nSequence = frame.nSequence;
                accept(contact);
                it = m_mapContacts.emplace(frame.nSequence, contact).first;
                m_vecOrder.push_back(frame.nSequence);
            }
            m_socket.sendTo(from,
                            encodeFrame(EFrameType::KeyAccept, frame.nSequence, encodeKeyAccept(it->second.accept)));
        } else if (frame.eType == EFrameType::ClientProof && it != m_mapContacts.end()) {
            Bytes& answer = m_mapProofAnswers[frame.nSequence];
            if (answer.empty()) {
                if (!decodeClientProof(frame.payload, it->second.clientProof))
                    continue;
                it->second.bClientProof = true;
                answer = answerProof(it->second, frame.nSequence);
            }
            m_socket.sendTo(from, answer); // a repeated proof gets the same
        }
    }
}

} // namespace lanprobetest
