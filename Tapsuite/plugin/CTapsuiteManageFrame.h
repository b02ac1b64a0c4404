// The hologram page shown in the main window's tab "Holographic Material
// Management" (page id 8): a stack of the device-select page (0) and the
// content-update page (1). Choosing devices switches to page 1 before that
// page receives their ids; its back button returns to page 0, whose panel
// then reads the ticked device's content again. Revisiting
// the tab keeps whichever page was current. GUI thread.
#pragma once
#include <pageframe/CBaseFrame.h>

class QStackedWidget;

namespace Tapsuite {

class ContentUpdateFrame;
class DeviceSelectFrame;

class CTapsuiteManageFrame : public Velmora::CBaseFrame
{
    Q_OBJECT
public:
    explicit CTapsuiteManageFrame(QWidget* pParent = nullptr);
    ~CTapsuiteManageFrame() override;

    int GetFrameID() override;
    QString GetFrameTitle() override;
    QPixmap GetFramePixmap() override;
    void OnFrameActivated() override;

    QStackedWidget* stack() const { return m_mainStackFrame; }
    DeviceSelectFrame* deviceSelectPage() const { return m_pDeviceSelect; }
    ContentUpdateFrame* contentUpdatePage() const { return m_pContentUpdate; }

private:
    QStackedWidget* m_mainStackFrame = nullptr;
    DeviceSelectFrame* m_pDeviceSelect = nullptr;
    ContentUpdateFrame* m_pContentUpdate = nullptr;
};

} // namespace Tapsuite
