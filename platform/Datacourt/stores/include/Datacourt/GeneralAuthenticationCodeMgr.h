#pragma once
#include <Datacourt/DatacourtExport.h>
#include <memory>
#include <mutex>
#include <string>

namespace Datacourt {

class CSqliteDb;

// The client's general authentication code, with which terminals without a
// key of their own prove themselves; stored in the "Velmo" database. A
// first start draws a random code, so no built-in code exists. One per
// process (Keel::CSingleton); any thread. The code is never logged.
class DATACOURT_EXPORT GeneralAuthenticationCodeMgr
{
public:
    GeneralAuthenticationCodeMgr();
    ~GeneralAuthenticationCodeMgr();

    bool InitManager();
    bool UnInitManager();

    // Empty before InitManager succeeded.
    std::string getGeneralAuthCode() const;
    // Stores a new, non-empty code.
    bool updateGeneralAuthCode(std::string strCode);

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<CSqliteDb> m_pDb;
    std::string m_strCode;
};

} // namespace Datacourt
