#pragma once
#include <Datacourt/CAnimationBaseFrame.h>
#include <Datacourt/PublicScheduleData.h>

#include <QStringList>

#include <vector>

class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace Datacourt {
class PublicScheduleBaseFrame;
class PublicScheduleDayPlanFrame;
class PublicScheduleDaySelect;
class PublicScheduleFrame;
} // namespace Datacourt

namespace Loomkit {
class CComboBox;
class CIconToolButton;
} // namespace Loomkit

namespace Fleetdeck {

struct SPlanView;

// The panel the power, volume and input-source plan editors share: it
// slides in over the device page's shade, reads a day or week plan from the
// first selected terminal that is online, shows it in the day or week
// schedule widget for editing, and writes it to every selected terminal.
// Reads and writes run on the global thread pool behind the busy dialog;
// their texts are shown afterwards in one toast, one line each. Each read
// starts from an empty plan, so a read that fails shows no plan left over
// from an earlier one, and no mode. After such a read Confirm writes only a
// plan the operator set up (a segment drawn, or "Remove All" confirmed);
// an empty editor writes nothing and says so.
//
// Owns its form, both schedule widgets and the "Copy To" pop-up; an editor
// (derived class) owns the record and its terminal commands. GUI thread,
// except readPlan and writePlan, which run on the pool thread while the GUI
// thread waits.
//
// signalDeleteSelectItem: both schedule widgets remove their selected segment.
class CPlanEditorFrame : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    ~CPlanEditorFrame() override;

    // The terminals to read from (the first online one) and write to (all);
    // ~0u marks an unusable entry.
    void setDeviceIdList(const std::vector<unsigned int>& vecDeviceIds);
    const std::vector<unsigned int>& deviceIdList() const { return m_vecDeviceId; }

public slots:
    void onTimeRemove();
    void onTimeRemoveAll();
    void onTimeCopy();
    void onScreenWorkTimeTypeChanged(int iIndex);
    void onScenceSelected(bool bSel);
    void onDelBtnEnable(bool bEnable);
    void onGetData();
    void onClickOK();

signals:
    void signalDeleteSelectItem();

protected:
    // What tells the three editors apart on the panel.
    struct SEditorKind
    {
        const char* szObjectName; // also the window title
        const char* szTitle;      // translated in the editor's context
        bool bShowVolume;         // segments carry a volume
        bool bKeepInterval;       // segments of a day keep 120 s apart
        int iIndent;              // left indent of the header rows, 00:00 of the widgets
    };

    CPlanEditorFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent, const SEditorKind& kind);

    // Rows above the tool buttons; the mode row is the first.
    QVBoxLayout* headerRows() const { return m_pHeaderRows; }
    QPushButton* cancelButton() const { return m_pCancelButton; }
    Loomkit::CIconToolButton* closeButton() const { return m_pCloseButton; }
    Datacourt::PublicScheduleFrame* weekWidget() const { return m_pScheduleFrame; }
    Datacourt::PublicScheduleDayPlanFrame* dayWidget() const { return m_pDayframe; }

    // The editor's record: zeroed, read from and written to the terminal of
    // a login id (false with the thread's last error), shown, and built from
    // the days of a mode (false with the segment that refused the plan).
    virtual void clearPlan() = 0;
    virtual bool readPlan(long lLoginId) = 0;
    virtual bool writePlan(long lLoginId) = 0;
    virtual SPlanView planView() const = 0;
    virtual bool buildPlan(int iMode, const Datacourt::PublicScheduleMap& mapDays,
                           Datacourt::PublicScheduleData& refused) = 0;

private:
    void buildForm(const SEditorKind& kind);
    QWidget* buildPage(const char* szPage, const char* szUpLabel, const char* szShortLine, const char* szLongLine,
                       Datacourt::PublicScheduleBaseFrame* pSchedule, const SEditorKind& kind, QWidget* pDownLabel);
    void setUpSchedule(Datacourt::PublicScheduleBaseFrame* pSchedule, const SEditorKind& kind);
    void loadFromDevice();
    void applyToDevices();
    void planToView();
    bool viewToPlan();
    void showMessages();
    // The shown page holds a segment, or the operator removed all.
    bool operatorSetAPlan() const;

    Datacourt::PublicScheduleDaySelect* m_pDaySelect = nullptr;
    int m_iWorkType = 0;
    std::vector<unsigned int> m_vecDeviceId;
    QStringList m_listMessage;
    bool m_bPlanRead = false;
    // "Remove All" was confirmed since the last read.
    bool m_bCleared = false;

    QVBoxLayout* m_pHeaderRows = nullptr;
    Loomkit::CIconToolButton* m_pCloseButton = nullptr;
    Loomkit::CComboBox* m_pComboxWorkType = nullptr;
    QToolButton* m_pToolButtonRemove = nullptr;
    QToolButton* m_pToolButtonRemoveAll = nullptr;
    QToolButton* m_pToolButtonCopy = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    Datacourt::PublicScheduleFrame* m_pScheduleFrame = nullptr;
    Datacourt::PublicScheduleDayPlanFrame* m_pDayframe = nullptr;
    QPushButton* m_pConfirmButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};

} // namespace Fleetdeck
