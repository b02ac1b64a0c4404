#include "CRelay.h"

using namespace uplinqwire;

namespace lanprobetest {

bool CRelay::start(const std::string& strIp, const SEndpoint& terminal, std::string& strError)
{
    m_terminal = terminal;
    if (!m_socket.open(strIp, 0, false, strError))
        return false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void CRelay::stop()
{
    m_bStopping = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CRelay::announce(const SEndpoint& library, const SPresence& presence)
{
    m_socket.sendTo(library, encodeFrame(EFrameType::Presence, 0, encodePresence(presence)));
}

void CRelay::hold(EFrameType eType)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bHolding = true;
    m_eHeld = eType;
}

void CRelay::release()
{
    std::vector<std::pair<SEndpoint, Bytes>> held;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bHolding = false;
        held.swap(m_vecHeld);
    }
    for (const auto& datagram : held)
        m_socket.sendTo(datagram.first, datagram.second);
}

size_t CRelay::held() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_vecHeld.size();
}

std::vector<SCapturedExchange> CRelay::contacts() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<SCapturedExchange> all;
    for (uint32_t nSequence : m_vecOrder)
        all.push_back(m_mapContacts.at(nSequence));
    return all;
}

size_t CRelay::fromTerminal(EFrameType eType) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_mapFromTerminal.find(eType);
    return it == m_mapFromTerminal.end() ? 0 : it->second;
}

void CRelay::capture(const SFrame& frame, bool bFromTerminal)
{
    if (!m_mapContacts.count(frame.nSequence))
        m_vecOrder.push_back(frame.nSequence);
    SCapturedExchange& contact = m_mapContacts[frame.nSequence];
    contact.nSequence = frame.nSequence;
    if (bFromTerminal) {
        ++m_mapFromTerminal[frame.eType];
        contact.bTerminalSeen = true;
        if (frame.eType == EFrameType::KeyAccept)
            decodeKeyAccept(frame.payload, contact.terminalAccept);
        else if (frame.eType == EFrameType::TerminalProof)
            decodeTerminalProof(frame.payload, contact.terminalProof);
        return;
    }
    if (frame.eType == EFrameType::KeyOffer)
        decodeKeyOffer(frame.payload, contact.offer);
    else if (frame.eType == EFrameType::ClientProof)
        contact.bClientProof = decodeClientProof(frame.payload, contact.clientProof);
    else if (frame.eType == EFrameType::SealedRequest)
        ++contact.nSealed;
}

void CRelay::run()
{
    while (!m_bStopping) {
        Bytes data;
        SEndpoint from;
        SFrame frame;
        if (!m_socket.receive(data, from, 50) || !decodeDatagram(data.data(), data.size(), frame))
            continue;
        const bool bFromTerminal = from == m_terminal;
        SEndpoint to = m_terminal;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            capture(frame, bFromTerminal);
            if (bFromTerminal) {
                const auto client = m_mapClients.find(frame.nSequence);
                if (client == m_mapClients.end())
                    continue;
                to = client->second;
                if (m_bHolding && frame.eType == m_eHeld) {
                    m_vecHeld.emplace_back(to, data);
                    continue;
                }
            } else {
                m_mapClients[frame.nSequence] = from;
            }
        }
        auto drop = m_mapDrops.find(frame.eType);
        if (drop != m_mapDrops.end() && drop->second > 0) {
            --drop->second;
            continue;
        }
        m_socket.sendTo(to, data);
    }
}

} // namespace lanprobetest
