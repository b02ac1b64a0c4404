#pragma once
#include <ovixhub/ID.h>
#include <pageframe/CBaseFrame.h>

#include <memory>

namespace ovixhub {
class IAbstractManagerUI;
class IClientAppPluginAPI;
class IClientManagerPluginAPI;
class IProgramEditorAbstractWidget;
} // namespace ovixhub

namespace Velmora {

class CControlPanelFrameForm;

// The Control Panel page (page id 9): a stack of the home page (three
// buttons above the program browser) and three host pages into which it
// places the program editor (Canvasmith), the schedule editor (Timeweave)
// and a release page of its own made by Dispatchly. It writes the
// one-program schedules of a quick release and of a set-default and drives
// its release page with handleCommand.
//
// Owns its form, and its release page object (handed back to Dispatchly on
// destruction); the plug-ins and the editor interface are borrowed. The
// placed plug-in widgets belong to this page's widget tree from then on.
// Every plug-in connection is made after a disconnect of the same pair, so
// going back and forth never doubles one. GUI thread only.
class ControlPanelFrame : public CBaseFrame
{
    Q_OBJECT
public:
    // Stack pages.
    enum EPage
    {
        PageHome = 0,
        PageProgramEditor = 1,
        PageScheduleEditor = 2,
        PageRelease = 3
    };

    explicit ControlPanelFrame(QWidget* parent = nullptr);
    ~ControlPanelFrame() override;

    int GetFrameID() override;
    QString GetFrameTitle() override;
    QPixmap GetFramePixmap() override;
    void OnFrameActivated() override;

signals:
    // Relayed from the own release page once it has created a schedule,
    // program or cut-in release task; carries the task id.
    void signalReleaseFinished(int idTask);

private slots:
    void onCreateProgram();
    void onCreateSchedule();
    void onInsertProgram(int idProgram);
    void onProgramQuickRelease(int idProgram);
    void onSetDefaultProgram(int idProgram);
    void onInsertText();
    void onExitBtnClicked();
    void onEditProgram(int idProgram);
    void onReturnClicked(bool bShowTip);
    void onScheduleEditorRelease(ovixhub::ID iId);

private:
    void InitButtons();
    // The program editor placed on page 1 with its connections, or null
    // (the operator has been told) when Canvasmith is missing.
    ovixhub::IProgramEditorAbstractWidget* PlaceProgramEditor();
    // The own release page with its connections, or null (the operator has
    // been told) when Dispatchly or its page is missing.
    ovixhub::IAbstractManagerUI* PrepareReleasePage(bool bRelayReleaseFinished);
    // Sends a command to the own release page, places it on page 3 and
    // shows that page.
    void RunReleaseCommand(int nType, int nId);
    // Writes the one-program schedule of a quick release (bDefault false)
    // or of a set-default (true) and sends the matching command.
    void ShowReleaseFrame(int idProgram, bool bDefault);
    void TellModuleMissing(const QString& strModule);

    std::unique_ptr<CControlPanelFrameForm> m_pForm;
    ovixhub::IClientManagerPluginAPI* m_pReleasePlugin = nullptr;
    ovixhub::IAbstractManagerUI* m_pReleasePage = nullptr;
    ovixhub::IClientAppPluginAPI* m_pEditorPlugin = nullptr;
    ovixhub::IProgramEditorAbstractWidget* m_pProgramEditor = nullptr;
};

} // namespace Velmora
