#pragma once
#include <hostglue/CManagerPageUI.h>

namespace Dispatchly {

class ReleaseManageFrame;

// The release page's adapter: hostglue's page adapter (the page is kept, not
// owned; style sheet ":/VLM/Qss/Dispatchly/Dispatchly.qss") that also carries
// the host's release commands to the page. GUI thread only.
class CAbstractManagerUI : public hostglue::CManagerPageUI
{
public:
    explicit CAbstractManagerUI(ReleaseManageFrame* pPage);
    ~CAbstractManagerUI() override;

    // 1 a saved schedule, 2 a quick-release schedule, 3 a program to cut
    // in, 4 a caption, 5 a default-program schedule: opens the creation
    // page in that mode for the id. Any other type does nothing. Answers 0.
    int handleCommand(int iType, int iId) override;
    void showDetail(int iId) override;

private:
    // The page, or nullptr once the host has deleted it.
    ReleaseManageFrame* releasePage() const;
};

} // namespace Dispatchly
