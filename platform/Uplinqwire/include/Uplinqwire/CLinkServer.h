// A TCP listener that serves each accepted connection on a thread of its
// own. The accept loop runs on its own thread; the handler runs on the
// connection's thread; the link closes when the handler and every other
// holder have let it go. stop() closes the
// listener, shuts every open link down and joins every thread; it must not be
// called from one of this server's threads (insideServerThread tells).
#pragma once

#include <Uplinqwire/CFrameLink.h>
#include <Uplinqwire/CWireLog.h>

#include <condition_variable>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace uplinqwire {

class CLinkServer
{
public:
    using Handler = std::function<void(const std::shared_ptr<CFrameLink>& link)>;

    // pLog (may be null; must outlive the server) receives what a handler threw.
    explicit CLinkServer(Handler handler, CWireLog* pLog = nullptr);
    ~CLinkServer();
    CLinkServer(const CLinkServer&) = delete;
    CLinkServer& operator=(const CLinkServer&) = delete;

    // Binds ip:port (port 0 picks one) and starts accepting; false with the
    // reason in strError.
    bool start(const std::string& strIp, uint16_t nPort, std::string& strError);
    void stop();
    uint16_t port() const { return m_nPort; }
    size_t openLinks();

    // True on any thread that runs a handler or the accept loop of any server.
    static bool insideServerThread();

private:
    struct SConnection
    {
        std::shared_ptr<CFrameLink> link;
        std::thread thread;
        bool bFinished = false;
    };

    void acceptLoop();
    void serve(SConnection* pConnection);
    void reapFinished();

    Handler m_handler;
    CWireLog* m_pLog;
    int m_nListenSocket = -1;
    int m_wakePipe[2] = {-1, -1};
    uint16_t m_nPort = 0;
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<SConnection> m_listConnections;
    bool m_bStopping = false;
};

} // namespace uplinqwire
