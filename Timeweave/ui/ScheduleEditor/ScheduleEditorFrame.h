#pragma once
#include <ovixhub/IAbstractWidget.h>
#include <ovixhub/ID.h>

#include <QFrame>

#include <memory>

class QGridLayout;

namespace Datacourt {
class CProgramResourceWidget;
}

namespace Timeweave {

class CScheduleEditorFrameForm;

// The schedule editor page that the Control Panel embeds: a header with the
// title and the Exit and Release buttons, the stored programs on the left
// (dragged from there) and the play-time settings in the centre
// (frameCenter). Created without a parent by the app-UI object; once placed
// it belongs to the host's widget tree. Owns its form, the program list and
// its layout. GUI thread only.
//
// Signals (the host connects them by signature):
// - signalReturnClicked(false) after the operator confirmed leaving;
// - signalScheduleEditorID(id) after a successful save, with the id the save wrote.
class ScheduleEditorFrame : public QFrame, public ovixhub::IAbstractWidget
{
    Q_OBJECT
public:
    explicit ScheduleEditorFrame(QWidget* pParent = nullptr);
    ~ScheduleEditorFrame() override;

    QString name() override;
    QString title() override;
    QPixmap icon() override;
    QWidget* widget() override;
    // Back to a fresh page: Day, "10 minutes", an empty calendar, nothing
    // selected in the program list.
    void refresh() override;

signals:
    void signalReturnClicked(bool bShowTip);
    void signalScheduleEditorID(ovixhub::ID iID);

public slots:
    void onPushButtonRelease();
    void onExit();

private:
    // Stores the schedule of the centre; false when nothing was stored.
    bool saveSchedule(ovixhub::ID& iWrittenId);
    void clearPrograms();

    std::unique_ptr<CScheduleEditorFrameForm> m_pForm;
    Datacourt::CProgramResourceWidget* m_pResourceWidget = nullptr;
    QGridLayout* m_pResourceLayout = nullptr;
};

} // namespace Timeweave
