#pragma once
#include <Datacourt/DatacourtExport.h>
// The screenshot commands still waiting for their picture: request index
// (0..127) -> the address of the terminal the command went to. The command
// layer records a request when a terminal took the command; the public
// listener accepts a picture only for a pending index and only from that
// address. One per process (Keel::CSingleton); thread-safe.
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace Datacourt {

class DATACOURT_EXPORT CScreenShotRequests
{
public:
    // A request is forgotten after this long without a picture.
    static constexpr int kPendingSeconds = 30;

    // A newer command for the same index replaces the older one.
    void add(int nIndex, const std::string& strTerminalAddress);
    // True, and the request is done, when nIndex is pending for
    // strPeerAddress; false (logged) otherwise, and a pending request stays.
    bool take(int nIndex, const std::string& strPeerAddress);
    // As take, but the request stays pending (a screenshot's command, before its picture).
    bool isPendingFor(int nIndex, const std::string& strPeerAddress);
    bool isPending(int nIndex);
    // Forgets the request for nIndex when it is the one for that address (a command the terminal refused).
    void remove(int nIndex, const std::string& strTerminalAddress);
    void clear();

private:
    struct SRequest
    {
        std::string strAddress;
        std::chrono::steady_clock::time_point tSent;
    };
    void dropExpired();
    // Under the lock: the request for nIndex when it is pending for
    // strPeerAddress, else the end (logged).
    std::map<int, SRequest>::iterator findFor(int nIndex, const std::string& strPeerAddress);

    std::mutex m_mutex;
    std::map<int, SRequest> m_mapPending;
};

} // namespace Datacourt
