#pragma once
#include <Datacourt/DatacourtExport.h>
#include <atomic>

namespace Datacourt {

// Start and stop state shared by the data managers whose content comes
// with later work; each manager names its own start and stop calls.
class DATACOURT_EXPORT CManagerShell
{
public:
    virtual ~CManagerShell();
    bool isManagerStarted() const { return m_bStarted.load(); }

protected:
    explicit CManagerShell(const char* szName);
    // True; a second start or a stop without a start is harmless.
    bool startManager();
    bool stopManager();

private:
    const char* m_szName;
    std::atomic<bool> m_bStarted{false};
};

} // namespace Datacourt
