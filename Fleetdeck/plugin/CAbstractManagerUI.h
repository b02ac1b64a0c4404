#pragma once
#include <ovixhub/IAbstractManagerUI.h>

namespace Fleetdeck {

class DeviceManageFrame;

// Hands the device page to the host. Keeps the page without owning it:
// deleting the adapter leaves the page (in the host's widget tree) alone.
// The constructor gives the page the style sheet
// ":/VLM/Qss/Fleetdeck/Fleetdeck.qss". GUI thread only.
class CAbstractManagerUI : public ovixhub::IAbstractManagerUI
{
public:
    explicit CAbstractManagerUI(DeviceManageFrame* pPage);
    ~CAbstractManagerUI() override;

    QWidget* widget() override;
    QString title() override;
    int pageId() override;
    QPixmap icon() override;
    void resetPage() override;
    // No commands: answers 0.
    int handleCommand(int iType, int iId) override;
    void showDetail(int iId) override;

private:
    DeviceManageFrame* m_pPage = nullptr;
};

} // namespace Fleetdeck
