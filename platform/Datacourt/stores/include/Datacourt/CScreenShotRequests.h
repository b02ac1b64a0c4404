#pragma once
#include <Datacourt/DatacourtExport.h>
// The screenshot commands still waiting for their picture: request index
// (0..127) -> the address of the terminal the command went to. The command
// layer records a request when a terminal took the command; the public
// listener admits an upload only for a pending index and only from that
// address, and one upload per request: the first to begin takes it, later
// ones are refused. A request waits kPendingSeconds for its upload to
// begin; one that began stays until its picture comes or a newer command
// for its index replaces it (the publish server's minimum rate bounds how
// long the upload may take). One per process (Keel::CSingleton); thread-safe.
#include <chrono>
#include <map>
#include <mutex>
#include <string>

namespace Datacourt {

class DATACOURT_EXPORT CScreenShotRequests
{
public:
    // A request whose upload has not begun is forgotten after this long.
    static constexpr int kPendingSeconds = 30;

    // A newer command for the same index replaces the older one.
    void add(int nIndex, const std::string& strTerminalAddress);
    // An upload from strPeerAddress begins for nIndex (its command, before
    // the picture): when the request is pending for that address and no
    // upload has begun for it, the request goes to this upload (true); else
    // false (logged), and a pending request stays.
    bool begin(int nIndex, const std::string& strPeerAddress);
    // The picture of an upload that began for nIndex from strPeerAddress has
    // come: true, and the request is done; false (logged) otherwise.
    bool take(int nIndex, const std::string& strPeerAddress);
    // True while a request for nIndex waits for its upload to begin.
    bool isPending(int nIndex);
    // Forgets the request for nIndex when it is the one for that address (a command the terminal refused).
    void remove(int nIndex, const std::string& strTerminalAddress);
    void clear();

private:
    struct SRequest
    {
        std::string strAddress;
        std::chrono::steady_clock::time_point tSent;
        bool bBegun = false;
    };
    void dropExpired();
    // Under the lock: the request for nIndex from strPeerAddress whose upload
    // has begun (bBegun) or not, else the end (logged).
    std::map<int, SRequest>::iterator findFor(int nIndex, const std::string& strPeerAddress, bool bBegun);

    std::mutex m_mutex;
    std::map<int, SRequest> m_mapPending;
};

} // namespace Datacourt
