#pragma once
// A host on its own 127.0.0.x address for the direct-login attack tests: it
// serves each connection with a script on the connection's thread and keeps
// what crossed the link as a contact. A contact is complete once the client
// closed its link or fell silent for the host's wait.
#include <CDirectLoginService.h>

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CLinkServer.h>
#include <Uplinqwire/Messages.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace logincapture {

// What crossed one connection, as the host saw it.
struct SCapture
{
    std::vector<uplinqwire::SFrame> fromClient; // every frame the client sent, in order
    std::vector<uplinqwire::SFrame> toClient;   // every frame the client got
    bool bClosed = false;                       // the client closed the link
};

// termsim's login service as the real terminal named strName on strIp (any
// free port) with the password; its serial strSerial unless that is empty. Not started.
std::unique_ptr<termsim::CDirectLoginService> makeLoginService(const std::string& strIp, const std::string& strPassword,
                                                               const std::string& strName,
                                                               const std::string& strSerial = std::string());

// The frames of one type, in order.
std::vector<uplinqwire::SFrame> framesOf(const std::vector<uplinqwire::SFrame>& frames, uplinqwire::EFrameType eType);

// The host's end of one connection; what it sends and receives lands in the
// capture under the host's mutex.
class CCaptureSide
{
public:
    CCaptureSide(uplinqwire::CFrameLink& link, SCapture& capture, std::mutex& mutex, int nWaitMs);
    // The client's next frame; false once the link closed, broke or the wait ended.
    bool receive(uplinqwire::SFrame& frame);
    void send(uplinqwire::EFrameType eType, const uplinqwire::Bytes& payload);
    // A frame as it is, its sequence number kept.
    void forward(const uplinqwire::SFrame& frame);
    // Bytes no encoder would send: the start of a frame, then the end of the link.
    void sendTruncated(uplinqwire::EFrameType eType, const uplinqwire::Bytes& payload, size_t nKeep);
    // Ends the host's direction of the link; what the client still sends is recorded.
    void endSending();
    uplinqwire::CFrameLink& link() { return m_link; }
    // False when the client only fell silent.
    bool clientClosed() const;

protected:
    std::mutex& mutex() { return m_mutex; }

private:
    uplinqwire::ERecv m_eLast = uplinqwire::ERecv::Ok;
    uplinqwire::CFrameLink& m_link;
    SCapture& m_capture;
    std::mutex& m_mutex;
    const int m_nWaitMs;
};

// TContact is an SCapture with what a test keeps beside it (the host's runs).
template<typename TContact>
class CCaptureHost
{
public:
    class CSide : public CCaptureSide
    {
    public:
        CSide(uplinqwire::CFrameLink& link, TContact& contact, std::mutex& mutex, int nWaitMs)
            : CCaptureSide(link, contact, mutex, nWaitMs), m_contact(contact)
        {
        }
        // Changes the contact under the host's mutex.
        template<typename F>
        void update(F change)
        {
            std::lock_guard<std::mutex> lock(mutex());
            change(m_contact);
        }

    private:
        TContact& m_contact;
    };
    using Script = std::function<void(CSide&)>;

    CCaptureHost(std::string strIp, int nWaitMs, Script script = Script())
        : m_strIp(std::move(strIp)), m_nWaitMs(nWaitMs), m_script(std::move(script)),
          m_server([this](const std::shared_ptr<uplinqwire::CFrameLink>& link) { serve(*link); })
    {
    }
    ~CCaptureHost() { m_server.stop(); }

    bool start()
    {
        std::string strError;
        return m_server.start(m_strIp, 0, strError);
    }
    // The script for the connections to come.
    void setScript(Script script)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_script = std::move(script);
    }
    uint16_t port() const { return m_server.port(); }
    const std::string& ip() const { return m_strIp; }
    // Waits until nCount contacts are complete; a copy of all begun.
    std::vector<TContact> waitContacts(size_t nCount)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_condition.wait_for(lock, std::chrono::milliseconds(m_nWaitMs), [&] { return m_nDone >= nCount; });
        return std::vector<TContact>(m_listContacts.begin(), m_listContacts.end());
    }
    size_t begun()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_listContacts.size();
    }

private:
    void serve(uplinqwire::CFrameLink& link)
    {
        Script script;
        TContact* pContact = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            script = m_script;
            m_listContacts.emplace_back();
            pContact = &m_listContacts.back();
        }
        CSide side(link, *pContact, m_mutex, m_nWaitMs);
        script(side);
        // Whatever the client still sends, until it closes or falls silent.
        uplinqwire::SFrame frame;
        while (side.receive(frame)) { }
        std::lock_guard<std::mutex> lock(m_mutex);
        pContact->bClosed = side.clientClosed();
        ++m_nDone;
        m_condition.notify_all();
    }

    const std::string m_strIp;
    const int m_nWaitMs;
    Script m_script;
    uplinqwire::CLinkServer m_server;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::list<TContact> m_listContacts;
    size_t m_nDone = 0;
};

} // namespace logincapture
