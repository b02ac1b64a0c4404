#pragma once
// The direct device logins of this process (docs/terminal-protocols.md,
// section 7), keyed by handle. A login runs CPace on the terminal's
// password and checks the terminal's confirmation before it sends anything
// more; its operations run one at a time per login, each step within
// kTerminalTimeoutMs. Any thread; a silent terminal blocks only its caller.
#include "Datacourt/TerminalRecords.h"

#include <Keel/Error.h>
#include <Uplinqwire/DeviceLogin.h>

#include <map>
#include <memory>
#include <mutex>

namespace Datacourt {

class CDeviceLoginTable
{
public:
    static CDeviceLoginTable& instance();

    bool login(long& lHandle, const LoginParam& param, Keel::Error::ErrorCode& error);
    bool logout(long lHandle, Keel::Error::ErrorCode& error);
    // One operation; the body and the answer are sealed under the login's
    // link key when bSealed. False with the calling thread's last error.
    bool request(long lHandle, uplinqwire::EDeviceOperation eOperation, const uplinqwire::Bytes& body, bool bSealed,
                 uplinqwire::Bytes& answer);

private:
    struct SSession;
    std::shared_ptr<SSession> session(long lHandle);

    std::mutex m_mutex;
    std::map<long, std::shared_ptr<SSession>> m_mapSessions;
    long m_lNextHandle = 1;
};

} // namespace Datacourt
