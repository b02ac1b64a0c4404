// The hologram page as the host sees it: an adapter around the page widget
// that styles it with ":/VLM/Qss/Tapsuite/Tapsuite.qss". Deleting the
// adapter leaves the page (the host's widget tree owns it). GUI thread.
#pragma once
#include <ovixhub/IAbstractManagerUI.h>

namespace Tapsuite {

class CTapsuiteManageFrame;

class CAbstractManagerUI : public ovixhub::IAbstractManagerUI
{
public:
    explicit CAbstractManagerUI(CTapsuiteManageFrame* pFrame);
    ~CAbstractManagerUI() override;

    QWidget* widget() override;
    QString title() override;
    int pageId() override;
    QPixmap icon() override;
    void resetPage() override;
    int handleCommand(int type, int id) override;
    // The hologram page has no details to show.
    void showDetail(int id) override;

private:
    CTapsuiteManageFrame* m_pFrame;
};

} // namespace Tapsuite
