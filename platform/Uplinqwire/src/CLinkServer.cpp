/*
 * Listens on a TCP port and runs the handler for each accepted connection on a thread of its own.
 * The accept thread adds connections to a list, serve() marks its entry finished, and the accept
 * thread later joins and drops such entries. m_mutex guards the list and the stopping flag, and a
 * pipe wakes the accept thread when stop() is called. stop() waits for all these threads, so it
 * must not run on one of them.
 */
#include <Uplinqwire/CLinkServer.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <stdexcept>
#include <unistd.h>

namespace uplinqwire {

namespace {

// Set at the top of the accept loop and of each connection thread. insideServerThread() lets a
// caller find out that stop() would have it wait for itself.
thread_local bool t_bServerThread = false;

// How often the accept loop joins the threads of finished connections.
constexpr int kReapPeriodMs = 500;

} // namespace

CLinkServer::CLinkServer(Handler handler, CWireLog* pLog) : m_handler(std::move(handler)), m_pLog(pLog)
{
}

CLinkServer::~CLinkServer()
{
    stop();
}

bool CLinkServer::insideServerThread()
{
    return t_bServerThread;
}

bool CLinkServer::start(const std::string& strIp, uint16_t nPort, std::string& strError)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(nPort);
    if (inet_pton(AF_INET, strIp.c_str(), &address.sin_addr) != 1) {
        strError = "bad listen address '" + strIp + "'";
        return false;
    }
    m_nListenSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int nOne = 1;
    // SO_REUSEADDR allows binding again while connections of an earlier run linger in TIME_WAIT.
    // The conditions run in order, so the first failing call leaves its errno for the message.
    if (m_nListenSocket < 0 || setsockopt(m_nListenSocket, SOL_SOCKET, SO_REUSEADDR, &nOne, sizeof(nOne)) != 0 ||
        ::bind(m_nListenSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_nListenSocket, 128) != 0 || ::pipe2(m_wakePipe, O_CLOEXEC) != 0) {
        strError = "cannot listen on " + strIp + ":" + std::to_string(nPort) + ": " + std::strerror(errno);
        if (m_nListenSocket >= 0)
            ::close(m_nListenSocket);
        m_nListenSocket = -1;
        return false;
    }
    socklen_t nLen = sizeof(address);
    // Asks for the bound port because nPort 0 lets the kernel choose one.
    getsockname(m_nListenSocket, reinterpret_cast<sockaddr*>(&address), &nLen);
    m_nPort = ntohs(address.sin_port);
    m_acceptThread = std::thread(&CLinkServer::acceptLoop, this);
    return true;
}

void CLinkServer::acceptLoop()
{
    t_bServerThread = true;
    for (;;) {
        pollfd fds[2] = {{m_nListenSocket, POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        const int nReady = ::poll(fds, 2, kReapPeriodMs);
        // Runs on each pass, so finished threads are joined within about half a second even when
        // nobody connects.
        reapFinished();
        if (nReady < 0 && errno != EINTR)
            break;
        if (fds[1].revents)
            break;
        if (nReady <= 0 || !(fds[0].revents & POLLIN))
            continue;
        const int nSocket = ::accept4(m_nListenSocket, nullptr, nullptr, SOCK_CLOEXEC);
        if (nSocket < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        // stop() sets the flag and shuts the listed links under this same lock. A socket accepted
        // around that moment is therefore either already listed and shut there, or closed here.
        if (m_bStopping) {
            ::close(nSocket);
            break;
        }
        m_listConnections.emplace_back();
        // The thread keeps this pointer. List elements stay at their address while others come and
        // go, and even when spliced into another list.
        SConnection* pConnection = &m_listConnections.back();
        pConnection->link = std::make_shared<CFrameLink>(nSocket);
        // Started under the lock, which serve() needs to set bFinished, so an entry cannot look
        // finished before its thread member is assigned.
        pConnection->thread = std::thread(&CLinkServer::serve, this, pConnection);
    }
}

void CLinkServer::serve(SConnection* pConnection)
{
    t_bServerThread = true;
    try {
        m_handler(pConnection->link);
    } catch (const std::exception& e) {
        // Only a failed random source throws here; that connection ends.
        if (m_pLog)
            m_pLog->write(kLogError, "connection on port %u ended: %s", m_nPort, e.what());
    } catch (...) {
        if (m_pLog)
            m_pLog->write(kLogError, "connection on port %u ended: unknown exception", m_nPort);
    }
    pConnection->link->shutdown(); // the peer learns at once, not when the thread is reaped
    // Marking the entry comes last: from then on the accept thread may take it out of the list and
    // join this thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    pConnection->bFinished = true;
}

void CLinkServer::reapFinished()
{
    // Entries move here under the lock and are joined after it is released, so a slow thread exit
    // does not block openLinks() or stop().
    std::list<SConnection> finished;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_listConnections.begin(); it != m_listConnections.end();) {
            auto next = std::next(it);
            if (it->bFinished)
                finished.splice(finished.end(), m_listConnections, it);
            it = next;
        }
    }
    for (SConnection& connection : finished)
        connection.thread.join();
}

size_t CLinkServer::openLinks()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t nOpen = 0;
    for (const SConnection& connection : m_listConnections)
        nOpen += connection.bFinished ? 0 : 1;
    return nOpen;
}

void CLinkServer::stop()
{
    // Covers a server that did not start and a second stop(), the destructor's included.
    if (m_nListenSocket < 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStopping = true;
        // Ends blocked reads and writes on the links, so the handlers can return.
        for (SConnection& connection : m_listConnections)
            connection.link->shutdown();
    }
    // The accept loop checks m_bStopping only after accepting a socket, so without this byte it
    // would go on polling.
    const char cWake = 1;
    (void)::write(m_wakePipe[1], &cWake, 1);
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    // With the accept thread gone nobody else changes the list. The lock must stay free here,
    // because serve() takes it before it ends.
    for (SConnection& connection : m_listConnections)
        connection.thread.join();
    m_listConnections.clear();
    ::close(m_nListenSocket);
    ::close(m_wakePipe[0]);
    ::close(m_wakePipe[1]);
    m_nListenSocket = -1;
}

} // namespace uplinqwire
