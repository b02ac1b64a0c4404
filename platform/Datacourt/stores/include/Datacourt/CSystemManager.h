#pragma once
#include <Datacourt/DatacourtExport.h>
#include "Datacourt/CManagerShell.h"

#include <mutex>
#include <string>

namespace Datacourt {

// System-wide facts of the running client, such as the address on which
// its listeners serve terminals. One per process (Keel::CSingleton); any thread.
class DATACOURT_EXPORT CSystemManager : public CManagerShell
{
public:
    CSystemManager() : CManagerShell("CSystemManager") { }
    bool InitManager() { return startManager(); }
    bool UninitManager() { return stopManager(); }

    void setLocalServerIp(std::string strAddress);
    std::string getLocalServerIp() const;

private:
    mutable std::mutex m_mutex;
    std::string m_strLocalServerIp;
};

} // namespace Datacourt
