#pragma once
#include <ovixhub/IAbstractManagerUI.h>

namespace dispatchly {

class ReleaseManageFrame;

// Hands the release page to the host and carries the host's release
// commands to it. Keeps the page without owning it: deleting the adapter
// leaves the page (in the host's widget tree) alone. The constructor gives
// the page the style sheet ":/VLM/Qss/Dispatchly/Dispatchly.qss". GUI
// thread only.
class CAbstractManagerUI : public ovixhub::IAbstractManagerUI
{
public:
    explicit CAbstractManagerUI(ReleaseManageFrame* pPage);
    ~CAbstractManagerUI() override;

    QWidget* widget() override;
    QString title() override;
    int pageId() override;
    QPixmap icon() override;
    void resetPage() override;
    // 1 a saved schedule, 2 a quick-release schedule, 3 a program to cut
    // in, 4 a caption, 5 a default-program schedule: opens the creation
    // page in that mode for the id. Any other type does nothing. Answers 0.
    int handleCommand(int iType, int iId) override;
    void showDetail(int iId) override;

private:
    ReleaseManageFrame* m_pPage = nullptr;
};

} // namespace dispatchly
