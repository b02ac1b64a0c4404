#pragma once
#include "ui/DeviceConfig/DeviceConfigInfo.h"
#include "model/DeviceKey.h"

#include <Datacourt/CAnimationFrame.h>
#include <Datacourt/DeviceManagerEvent.h>
#include <Datacourt/DeviceRecords.h>
#include <Datacourt/TerminalRecords.h>
#include <Loomkit/CItemDataRole.h>
#include <Uplinqrecords/UplinqCommandRecords.h>

#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

class QStackedWidget;
class QTimer;
class QToolButton;

namespace Datacourt {
class CAnimationBaseFrame;
class CModelNoAutoSet;
class CMultiPageTableView;
} // namespace Datacourt

namespace Loomkit {
class CIconToolButton;
class CMoreRightPixmapDelegate;
class CMutilColumnFilterProxyModel;
class CSearchLineEdit;
class CShadeFrame;
class CToolPushButton;
} // namespace Loomkit

namespace Fleetdeck {

class AlarmInfoDetails;
class CDeviceConfigDialog;
class CDeviceManageFrameModel;
class CMultiPageThumbnailFrame;
class DeviceOperationFrame;
class DevicesUpgradeDialog;
class GeneralAuthenticationConfig;
class InputPortScheduleSwitch;
class LanprobeFrame;
class TerminalConfigurationFrame;
class TimeSwitchSetDialog;
class ViewTerminalDetails;
class VolumeSwitchSet;

// The device management page (page 7, "Device Management"): every terminal
// of both registries as a paged table or a paged wall of screenshots, the
// toolbar (add, delete, upgrade, setting, back online, universal
// authentication code, search, view switch), the operation panel beside
// the list and the LAN discovery panel docked at the bottom. Its dialogs
// and detail panels slide in at the right edge, at full height, over a
// shade. Owns its models, panels and form. GUI thread.
//
// The page follows the registries through the models only: a change of a
// registry's list re-pages the table and the wall once per burst (the
// notices of one burst are coalesced), and the wall builds its tiles anew
// only when its page then shows other terminals; the running numbers follow
// each insert and removal from the first row that moved; a change of one
// device updates only its row and its tile.
//
// Work on terminals runs as jobs on Qt's global pool behind the toolkit's
// busy overlay; what a job does to a device object it hands to the GUI
// thread, one terminal at a time, through signalAddDevice,
// signalDeleteDevice and signalControlDevice (blocking-queued connections:
// the job waits until the GUI thread ran the slot). Registrations on this
// client run as tasks on the plug-in's work group of eight workers;
// m_listAddMessage, which they append to, is guarded by m_mutexMessage.
// signalGetDeviceState (direct) reads one terminal's settings into the
// operation panel. Each job works on its own copy of its terminals; a job
// asked for while one runs (a timer or a focus change in the overlay's
// event loop) waits until it has ended.
//
// Settings on the panel: the panel stands for the ticked terminals the
// search leaves, and reads the settings of the only one; with none or
// several it shows only what the operator sets for them. It turns unknown
// the moment the ticked set becomes another one, whatever set it was; a
// search that leaves one ticked terminal reads it; and a settings read
// shows its result only when the panel still stands for the terminal read,
// with what the operator set while it ran (sent after it) shown over it.
// So whatever the panel sends was set by the operator, for the terminals
// ticked then, over that terminal's own values or over none.
//
// Ticks: a tick belongs to the terminal. The column model's check state of a
// row is the one truth; it survives paging, rows per page, sorting, the wall
// and back, and a search and its clearing, and goes with a terminal that
// leaves. Only the operator's input changes ticks: a row's check box, a click
// on a row (the row becomes the only tick of the page; with Ctrl it toggles;
// with Shift it ticks the page's rows from the nearest ticked one, or the
// one pressed before, to it; a click on "Abnormal" is such a click), the header box, the wall's tiles
// and its "Select All", and the back-online offer (whose Cancel gives the
// ticks before it back). Filtering, paging, resets and sorting never do, nor
// does looking: a row's action icon (modify, details) is no row click. The
// table's selection only shows the ticks of its page (it is never read).
//
// The selection that every action and the toolbar states use is tickedKeys:
// the ticked terminals among those the search leaves, on every page, in the
// table's order. A ticked terminal hidden by the search is neither counted
// nor acted on. The header box stands for the same rows: checked when all
// are ticked, partly when some are; a click ticks them all unless all are
// ticked, then unticks them all.
//
// The toolbar, the header box and the wall follow the ticks at every row
// event of a registration burst, so what they need is kept as it changes:
// the keys of the ticked rows the search leaves (m_setTickedShown), updated
// from the rows that change, come and go, and counted anew only when the
// search or the order changes. Only the actions read every row.
class DeviceManageFrame : public Datacourt::CAnimationFrame
{
    Q_OBJECT
public:
    explicit DeviceManageFrame(QWidget* pParent = nullptr);
    ~DeviceManageFrame() override;

    // The ticked terminals the search leaves, as kept for the toolbar and the header box.
    int tickedCount() const { return m_setTickedShown.size(); }

    int GetFrameID() override;
    QString GetFrameTitle() override;
    QPixmap GetFramePixmap() override;
    void OnFrameActivated() override;

    // The most terminals the page adds.
    static constexpr int kMaxDevices = 50;
    // Notices of a registry's list changes within this time make one refresh.
    static constexpr int kListRefreshMs = 100;

signals:
    void signalDeleteDevice(Fleetdeck::DeviceKey key);
    void signalAddDevice(Datacourt::DeviceParam param);
    void signalControlDevice(Fleetdeck::DeviceKey key);
    void signalGetDeviceState();

public slots:
    // View, selection, search, device changes and panels.
    void onDeviceViewChange();
    void onDeviceManageEvent(const Datacourt::DeviceManagerEvent& event);
    void onSearchDevice(const QString& strText);
    void onItemMouseClicked(const QModelIndex& index);
    void onGetClickRelease(const QModelIndex& index);
    void onThumbnailItemSelectChanged();
    void onRrefreshSceneDatas();
    void OnOperationEvent(const QModelIndex& index, Loomkit::CItemDataRole eRole);
    void onViewDeviceDetail(int idDevice);
    void onViewAlarmInfoDetail(int idDevice);
    void onUpgradeDevice();
    void onRemoteConfigDevice();
    void onPlanControl(int iType);
    void onModifyGeneralAuthCode();
    void onResizeLanprobeFrame(bool bExpanded = false);

    // Add, modify, delete, batch operations and the settings read.
    void onAddDevice();
    void onModifyDevice(int idDevice);
    void onBackOnline();
    void onSaveDeviceInfo(int iOptMode);
    void onDeleteDevice();
    void onSignalAddDevice(const Datacourt::DeviceParam& param);
    void onSignalDeleteDevice(Fleetdeck::DeviceKey key);
    void onDeviceControl(int iControlType);
    void onDeviceControlWithState(int iControlType, bool bState);
    void onDeviceVolumeChanged(int iVolume);
    void onVolumeGestureHeld(bool bHeld);
    void onDeviceLightChanged(bool& bAutoLight, int& iLightMode, int& iLevel);
    void onDefalutPlayEnable(bool bState);
    void onSignalControlDevice(Fleetdeck::DeviceKey key);
    void onGetDeviceState();

    // Registration on this client of a terminal the discovery panel registers.
    void onCmsRegisterAddDevice(const std::string& strAddress);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    // Notes the row and the modifiers of a press in the table.
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // Construction and layout.
    void setupUi();
    void createPanels();
    void setUpPage();
    void relayPanels();
    void openPanel(Datacourt::CAnimationBaseFrame* pPanel);

    // Ticks and the selection.
    QModelIndex toModelIndex(const QModelIndex& viewIndex) const;
    // The ticked terminals the search leaves, in the table's order.
    std::vector<DeviceKey> tickedKeys() const;
    // The rows (column 0 of the column model) that the search leaves, in the table's order.
    QModelIndexList searchedRows() const;
    void collectSelectedKeys(bool bOnlineOnly);
    // Keep m_setTickedShown: rows of the column model that changed (their
    // ticks or their terminals' states), rows the search gains or is about
    // to lose, and a count anew after a reset or a new order; each follows.
    void onRowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);
    void onSearchedRowsInserted(const QModelIndex& parent, int iFirst, int iLast);
    void onSearchedRowsAboutToBeRemoved(const QModelIndex& parent, int iFirst, int iLast);
    void recountTicks();
    // Notes a row of the column model in m_setTickedShown as ticked or not;
    // true when that changed the kept ticks.
    bool keepTick(const QModelIndex& row, bool bTicked);
    // After rows changed or came: follows at once when the ticks changed,
    // else once this turn of the event loop ends (a burst of terminals
    // arriving or changing state costs one pass over the page, not one each).
    void followRows(bool bTicksChanged);
    // Sets the check state of rows of the column model, then follows once.
    void setTicks(const QModelIndexList& rows, Qt::CheckState eState);
    // The table's selection, the header box, the wall and the toolbar after the ticks changed.
    void followTicks();
    void showTicksOnPage();
    void updateHeaderCheck();
    void onHeaderCheckClicked();
    void onTableClicked(const QModelIndex& index, Loomkit::CItemDataRole eRole);
    // Shift-click: ticks a range of the current page's rows (view rows).
    void tickRangeOnPage(int iClickedRow);
    void countSelection(int& iSelected, int& iOnline, bool& bAnyOffline) const;
    // Whom an action or the panel's values reach: the terminals of
    // tickedKeys, how many of them the page shown (the table's or the
    // wall's) holds, and how many ticked ones the search hides, which are
    // left alone.
    struct SReach
    {
        int nReached = 0;
        int nHere = 0;
        int nHidden = 0;
    };
    SReach reach() const;
    // The lines under an action's question, from reach.
    QString reachText() const;
    // The panel shows reach (after the ticks, the search, the page or the view changed).
    void showPanelReach();
    void updateToolbarStates();
    void refreshList();

    // Operations (jobs run on Qt's pool behind the busy overlay).
    void openConfigDialog(int iMode);
    void openModifyDialog(const Datacourt::DeviceParam& param);
    void modifyDevice();
    void runJob(void (DeviceManageFrame::*pJob)());
    // Runs a job behind the busy overlay; false when the page went meanwhile.
    bool runPageJob(const std::function<void()>& job);
    void addJob();
    void deleteJob();
    // One operation of the panel for the ticked terminals.
    struct SBatch
    {
        int iKind = 0;
        int iControlType = 0;
        int iValue = 0;
        bool bState = false;
        // The terminals it goes to; none given: those ticked when it runs.
        std::optional<std::vector<DeviceKey>> optKeys;
    };
    void runBatch(const SBatch& batch);
    void runQueuedBatches();
    // The panel follows the terminal it stands for (followTicks).
    void followSettingsTerminal();
    void applyDefaultParam(bool bRead, const QString& strError);
    // Shows on the panel a setting the operator set while the read ran
    // (queued, sent after it); bRead: the read gave the terminal's values.
    void showQueuedSetting(const SBatch& batch, bool bRead);
    void toast(const QString& strText);
    QStringList takeAddMessages();

    // Registration on this client.
    void registerJob();
    // GUI thread: collects the selected offline terminals, the password
    // and the settings for backOnlineJob, which must not read the page.
    void prepareBackOnline();
    void backOnlineJob();
    void fillTerminalRegister(bool bAdded);
    void appendAddMessage(const QString& strLine);
    // At the first showing only: after a server network change with a
    // terminal offline, ticks every row and opens back online.
    void offerBackOnline();
    // Cancel of the offer's dialog: the ticks before the offer come back.
    void onBackOnlineCancelled();

    // The form (object names as in the page's design).
    QStackedWidget* m_pStackedWidget = nullptr;
    Loomkit::CToolPushButton* m_pToolButtonAdd = nullptr;
    Loomkit::CToolPushButton* m_pToolButtonDelete = nullptr;
    Loomkit::CToolPushButton* m_pToolButtonUpgrade = nullptr;
    Loomkit::CToolPushButton* m_pToolButtonSetting = nullptr;
    QToolButton* m_pToolButtonOnline = nullptr;
    QToolButton* m_pToolButtonAuthCode = nullptr;
    Loomkit::CSearchLineEdit* m_pLineEditQueryFliter = nullptr;
    Loomkit::CIconToolButton* m_pToolButtonListShow = nullptr;
    CMultiPageThumbnailFrame* m_pDeviceListFrame = nullptr;
    Datacourt::CMultiPageTableView* m_pListDevicePageTableView = nullptr;
    DeviceOperationFrame* m_pDeviceOptFrame = nullptr;
    QFrame* m_pBottomStrip = nullptr; // "frame_3": the room of the discovery panel

    CDeviceManageFrameModel* m_pModel = nullptr;
    bool m_bWallModelSet = false;
    Loomkit::CMutilColumnFilterProxyModel* m_pFilterModel = nullptr;
    Datacourt::CModelNoAutoSet* m_pNoAutoSet = nullptr;
    Loomkit::CMoreRightPixmapDelegate* m_pDelegate = nullptr;
    bool m_bWallMode = true;
    DeviceConfigInfo m_deviceInfo;
    std::shared_mutex m_mutexMessage;
    QStringList m_listAddMessage;
    Datacourt::TerminalRegister m_terminalRegister;
    // Back online's registrations (terminal address, task), made by prepareBackOnline.
    std::vector<std::pair<std::string, std::function<bool()>>> m_vecBackOnline;
    // The keys of the ticked rows the search leaves.
    QSet<DeviceKey> m_setTickedShown;
    // Nesting of setTicks: the rows' notices wait for its end.
    int m_iTicking = 0;
    // The last press in the table: its row (column model) and tick, and its modifiers.
    QPersistentModelIndex m_indexPressed;
    int m_iPressedTick = Qt::Unchecked;
    Qt::KeyboardModifiers m_ePressModifiers = Qt::NoModifier;
    // The row (column model) of the press before it.
    QPersistentModelIndex m_indexLastRow;
    // The back-online offer's dialog is open; the ticks before it.
    bool m_bOfferOpen = false;
    std::vector<DeviceKey> m_vecTicksBeforeOffer;
    QStringList m_listFailedInfo;
    std::vector<DeviceKey> m_vecDeviceKeys;
    int m_iControlType = 0;
    int m_iAddCategory = 3;
    LanprobeFrame* m_pLanprobeFrame = nullptr;
    int m_iBatchKind = 0;
    int m_iBatchValue = 0;
    bool m_bBatchState = false;
    CDeviceConfigDialog* m_pDeviceConfigDialog = nullptr;
    TerminalConfigurationFrame* m_pTerminalConfigFrame = nullptr;
    DevicesUpgradeDialog* m_pUpgradeDialog = nullptr;
    ViewTerminalDetails* m_pTerminalDetails = nullptr;
    Loomkit::CShadeFrame* m_pShadeFrame = nullptr;
    TimeSwitchSetDialog* m_pPowerPlanEditor = nullptr;
    VolumeSwitchSet* m_pVolumePlanEditor = nullptr;
    InputPortScheduleSwitch* m_pInputPlanEditor = nullptr;
    AlarmInfoDetails* m_pAlarmDetails = nullptr;
    GeneralAuthenticationConfig* m_pAuthCodeConfig = nullptr;
    tagNET_UPLINQ_DEV_DEFAULT_PARAM m_defaultParam{};
    // The terminal the panel's settings stand for; none with none or several ticked.
    std::optional<DeviceKey> m_settingsTerminal;
    // The ticked terminals the panel's values were read or set for.
    QSet<DeviceKey> m_setSettingsTicks;
    // The settings read a second after a click in the table.
    QTimer* m_pSettingsReadTimer = nullptr;
    bool m_bJobRunning = false;
    // A job's busy dialog took the release of the press that started it.
    bool m_bReleaseLost = false;
    // Operations asked for while a job ran, in order.
    std::vector<SBatch> m_vecQueuedBatches;
    // The terminals ticked when the panel's volume gesture began, while it lasts.
    std::optional<std::vector<DeviceKey>> m_optGestureKeys;
    bool m_bAllSelectedOnline = false;
    // The device the modify dialog was opened for, from the list or the wall:
    // by key, since rows come, go and move while the dialog is open.
    DeviceKey m_keyModify{1, -1};
    bool m_bFirstShow = true; // the back-online offer is still to be considered
    // Names the rows showed when the delete started, by key.
    std::vector<std::pair<DeviceKey, std::string>> m_vecDeleteNames;
    QTimer* m_pListRefreshTimer = nullptr;
    QTimer* m_pFollowRowsTimer = nullptr; // followRows: one pass per event-loop turn
};

} // namespace Fleetdeck
