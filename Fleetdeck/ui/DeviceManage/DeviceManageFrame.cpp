// The device page: its form, views, selection, search, reaction to device
// changes and the opening of its panels.
#include "DeviceManageFrame.h"

#include "ui/AlarmInfo/AlarmInfoDetails.h"
#include "ui/DeviceConfig/CDeviceConfigDialog.h"
#include "ui/DeviceOperation/DeviceOperationFrame.h"
#include "ui/DeviceUpgrade/DevicesUpgradeDialog.h"
#include "ui/GeneralAuthentication/GeneralAuthenticationConfig.h"
#include "ui/Lanprobe/LanprobeFrame.h"
#include "ui/RemoteConfig/InputPortScheduleSwitch.h"
#include "ui/RemoteConfig/TerminalConfigurationFrame.h"
#include "ui/RemoteConfig/TimeSwitchSetDialog.h"
#include "ui/RemoteConfig/VolumeSwitchSet.h"
#include "ui/TerminalDetails/ViewTerminalDetails.h"
#include "ui/Thumbnail/CMultiPageThumbnailFrame.h"
#include "model/CDeviceManageFrameModel.h"
#include "model/DeviceRegistries.h"

#include <Datacourt/CModelNoAutoSet.h>
#include <Datacourt/CMultiPageTableView.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/DeviceCategory.h>
#include <Datacourt/DeviceManageRole.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CMoreRightPixmapDelegate.h>
#include <Loomkit/CMutilColumnFilterProxyModel.h>
#include <Loomkit/CSearchLineEdit.h>
#include <Loomkit/CShadeFrame.h>
#include <Loomkit/CTableView.h>
#include <Loomkit/CToolPushButton.h>

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSortFilterProxyModel>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace Fleetdeck {

namespace {

// A screen terminal of the registry that is online; null otherwise.
bool isOnlineScreen(int idDevice, bool* pKnown = nullptr)
{
    // False has two meanings, which pKnown tells apart: not in the registry, or there but offline.
    // Only the screen registry is asked, so an ID of another category means nothing here;
    // countSelection(), collectSelectedKeys() and onUpgradeDevice() check the category first.
    const auto pDevice = screens()->findDeviceByID(idDevice);
    if (pKnown)
        *pKnown = pDevice != nullptr;
    return pDevice && pDevice->isOnline();
}

QFrame* makeFrame(QWidget* pParent, const char* szName)
{
    auto* pFrame = new QFrame(pParent);
    pFrame->setObjectName(QLatin1String(szName));
    pFrame->setFrameShape(QFrame::StyledPanel);
    pFrame->setFrameShadow(QFrame::Raised);
    return pFrame;
}

Loomkit::CToolPushButton* makeToolButton(QWidget* pParent, const char* szName, const QString& strText)
{
    auto* pButton = new Loomkit::CToolPushButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setText(strText);
    pButton->setFixedHeight(32);
    pButton->setMinimumWidth(64);
    pButton->setIconSize(QSize(24, 24));
    pButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return pButton;
}

// Indexed by model column: setUpPage() reads one entry for each of the ColumnCount columns, so a
// new column needs a new entry at the same place.
const int kColumnPercents[] = {5, 8, 15, 14, 10, 14, 10, 10, 10};

} // namespace

// The order matters. The panels take the shade's pointer, so the shade comes before them.
// setUpPage() connects to the configuration dialog, and the slots it connects start the timers, so
// panels and timers must exist before it runs.
DeviceManageFrame::DeviceManageFrame(QWidget* pParent) : CAnimationFrame(pParent)
{
    // DeviceConfigInfo::clear() does not touch the add mode, so this starting value, uplink
    // terminal by device ID, survives a clearing of the record.
    m_deviceInfo.iAddMode = 2;
    setupUi();
    m_pShadeFrame = new Loomkit::CShadeFrame(this);
    m_pShadeFrame->setGeometry(QRect(0, 0, width(), height()));
    m_pShadeFrame->hide();
    createPanels();
    // onDeviceManageEvent() starts this timer only while it is idle, so the first change of a
    // burst fixes the moment of the refresh and a steady stream of changes cannot put it off.
    m_pListRefreshTimer = new QTimer(this);
    m_pListRefreshTimer->setSingleShot(true);
    m_pListRefreshTimer->setInterval(kListRefreshMs);
    connect(m_pListRefreshTimer, &QTimer::timeout, this, &DeviceManageFrame::refreshList);
    // Started without a check, and starting a running timer begins its wait again: clicks at 0,
    // 400 and 800 ms make one settings read at about 1800 ms, for the ticks the last click left.
    m_pSettingsReadTimer = new QTimer(this);
    m_pSettingsReadTimer->setSingleShot(true);
    m_pSettingsReadTimer->setInterval(1000);
    connect(m_pSettingsReadTimer, &QTimer::timeout, this, &DeviceManageFrame::onGetDeviceState);
    // An interval of 0 fires once control is back in the event loop, so any number of row changes
    // handled in one go end in a single followTicks().
    m_pFollowRowsTimer = new QTimer(this);
    m_pFollowRowsTimer->setSingleShot(true);
    m_pFollowRowsTimer->setInterval(0);
    connect(m_pFollowRowsTimer, &QTimer::timeout, this, &DeviceManageFrame::followTicks);
    setUpPage();
}

// The base class deletes the child widgets and timers after this body, when members such as
// m_setTickedShown are already destroyed. A slot reached that late would work on them, so the
// connections are cut here.
DeviceManageFrame::~DeviceManageFrame()
{
    // The page's children outlive this body: a typed volume that the
    // window's closing commits, or a timer, must find no page to act on.
    m_pDeviceOptFrame->disconnect(this);
    m_pSettingsReadTimer->stop();
    // The models go after the views: their last notices find no page.
    if (m_pFilterModel)
        m_pFilterModel->disconnect(this);
    if (m_pModel)
        m_pModel->disconnect(this);
}

int DeviceManageFrame::GetFrameID()
{
    return 7;
}

QString DeviceManageFrame::GetFrameTitle()
{
    return tr("Device Management");
}

QPixmap DeviceManageFrame::GetFramePixmap()
{
    return QPixmap(QStringLiteral(":/VLM/Images/DeviceManage/DeviceManage.png"));
}

void DeviceManageFrame::OnFrameActivated()
{
}

void DeviceManageFrame::setupUi()
{
    setObjectName(QStringLiteral("DeviceManageFrame"));
    setWindowTitle(QStringLiteral("DeviceManageFrame"));
    resize(1068, 698);
    auto* pPageLayout = new QVBoxLayout(this);
    pPageLayout->setObjectName(QStringLiteral("verticalLayout"));
    pPageLayout->setSpacing(0);
    pPageLayout->setContentsMargins(0, 0, 0, 0);
    QFrame* pFrame = makeFrame(this, "frame");
    pPageLayout->addWidget(pFrame);
    auto* pFrameLayout = new QVBoxLayout(pFrame);
    pFrameLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    pFrameLayout->setSpacing(0);
    pFrameLayout->setContentsMargins(0, 0, 0, 0);

    QFrame* pToolbar = makeFrame(pFrame, "frame_2");
    pToolbar->setFixedHeight(48);
    auto* pToolbarLayout = new QHBoxLayout(pToolbar);
    pToolbarLayout->setObjectName(QStringLiteral("horizontalLayout"));
    pToolbarLayout->setSpacing(8);
    pToolbarLayout->setContentsMargins(16, 0, 16, 0);
    m_pToolButtonAdd = makeToolButton(pToolbar, "toolButtonAdd", tr("Add Device"));
    // Terminals that register by themselves are never refused; the limit is the operator's.
    m_pToolButtonAdd->setToolTip(tr("Devices are added here up to %1 in all. Terminals that register with this "
                                    "client by themselves are listed even beyond that number.")
                                     .arg(kMaxDevices));
    m_pToolButtonDelete = makeToolButton(pToolbar, "toolButtonDelete", tr("Delete Device"));
    m_pToolButtonUpgrade = makeToolButton(pToolbar, "toolButtonUpgrade", tr("Upgrade"));
    m_pToolButtonSetting = makeToolButton(pToolbar, "toolButtonSetting", tr("Setting"));
    m_pToolButtonOnline = new QToolButton(pToolbar);
    m_pToolButtonOnline->setObjectName(QStringLiteral("m_pToolButtonOnline"));
    // The text is a translation key, the same one the configuration dialog uses as its title in
    // mode 2; the English translation turns it into "Back Online".
    m_pToolButtonOnline->setText(tr("BackOnlineNTwIMBkgkx"));
    m_pToolButtonOnline->setMinimumWidth(96);
    m_pToolButtonOnline->setMaximumWidth(200);
    m_pToolButtonOnline->setFixedHeight(32);
    m_pToolButtonAuthCode = new QToolButton(pToolbar);
    m_pToolButtonAuthCode->setObjectName(QStringLiteral("toolButtonAuthCode"));
    m_pToolButtonAuthCode->setText(tr("Universal authentication code"));
    m_pToolButtonAuthCode->setFixedHeight(32);
    m_pLineEditQueryFliter = new Loomkit::CSearchLineEdit(pToolbar);
    m_pLineEditQueryFliter->setObjectName(QStringLiteral("lineEditQueryFliter"));
    m_pLineEditQueryFliter->setFixedSize(280, 32);
    m_pToolButtonListShow = new Loomkit::CIconToolButton(pToolbar);
    m_pToolButtonListShow->setObjectName(QStringLiteral("toolButtonListShow"));
    m_pToolButtonListShow->setFixedSize(24, 24);
    m_pToolButtonListShow->setText(QStringLiteral("..."));
    for (QWidget* pButton :
         std::initializer_list<QWidget*>{m_pToolButtonAdd, m_pToolButtonDelete, m_pToolButtonUpgrade,
                                         m_pToolButtonSetting, m_pToolButtonOnline, m_pToolButtonAuthCode})
        pToolbarLayout->addWidget(pButton);
    pToolbarLayout->addStretch(1);
    pToolbarLayout->addWidget(m_pLineEditQueryFliter);
    pToolbarLayout->addWidget(m_pToolButtonListShow);
    pFrameLayout->addWidget(pToolbar);

    auto* pListRow = new QHBoxLayout;
    pListRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    pListRow->setSpacing(8);
    // Replaces the side and bottom margins and keeps the top margin the layout already has.
    pListRow->setContentsMargins(16, pListRow->contentsMargins().top(), 16, 0);
    m_pStackedWidget = new QStackedWidget(pFrame);
    m_pStackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    auto* pWallPage = new QWidget(m_pStackedWidget);
    pWallPage->setObjectName(QStringLiteral("ThumbnailView"));
    auto* pWallLayout = new QGridLayout(pWallPage);
    pWallLayout->setObjectName(QStringLiteral("gridLayout"));
    pWallLayout->setSpacing(0);
    pWallLayout->setContentsMargins(0, 0, 0, 0);
    m_pDeviceListFrame = new CMultiPageThumbnailFrame(pWallPage);
    m_pDeviceListFrame->setObjectName(QStringLiteral("deviceListFrame"));
    m_pDeviceListFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    pWallLayout->addWidget(m_pDeviceListFrame);
    auto* pTablePage = new QWidget(m_pStackedWidget);
    pTablePage->setObjectName(QStringLiteral("TableList"));
    auto* pTableLayout = new QGridLayout(pTablePage);
    pTableLayout->setObjectName(QStringLiteral("gridLayout_2"));
    pTableLayout->setSpacing(0);
    pTableLayout->setContentsMargins(0, 0, 0, 0);
    m_pListDevicePageTableView = new Datacourt::CMultiPageTableView(pTablePage);
    m_pListDevicePageTableView->setObjectName(QStringLiteral("listDevicePageTableView"));
    pTableLayout->addWidget(m_pListDevicePageTableView);
    // The order of these two calls gives the indexes used elsewhere: 0 is the thumbnail wall, 1
    // the table.
    m_pStackedWidget->addWidget(pWallPage);
    m_pStackedWidget->addWidget(pTablePage);
    pListRow->addWidget(m_pStackedWidget, 1);
    m_pDeviceOptFrame = new DeviceOperationFrame(pFrame);
    m_pDeviceOptFrame->setObjectName(QStringLiteral("deviceOptFrame"));
    m_pDeviceOptFrame->setFixedWidth(242);
    pListRow->addWidget(m_pDeviceOptFrame);
    pFrameLayout->addLayout(pListRow, 1);

    m_pBottomStrip = makeFrame(pFrame, "frame_3");
    m_pBottomStrip->setFixedHeight(LanprobeFrame::kCollapsedHeight);
    pFrameLayout->addWidget(m_pBottomStrip);
    m_pStackedWidget->setCurrentIndex(1);
}

void DeviceManageFrame::createPanels()
{
    // Only the width is fixed here. The height follows the page and is set by openPanel() and
    // relayPanels(). The panels sit in no layout, and hide() keeps them from appearing together
    // with the page.
    const auto place = [this](QWidget* pPanel, int iWidth) {
        pPanel->setFixedWidth(iWidth);
        pPanel->hide();
    };
    m_pDeviceConfigDialog = new CDeviceConfigDialog(m_pShadeFrame, this);
    place(m_pDeviceConfigDialog, 500);
    connect(m_pDeviceConfigDialog, &CDeviceConfigDialog::signalSave, this, &DeviceManageFrame::onSaveDeviceInfo);
    m_pTerminalConfigFrame = new TerminalConfigurationFrame(m_pShadeFrame, this);
    place(m_pTerminalConfigFrame, 960);
    m_pUpgradeDialog = new DevicesUpgradeDialog(m_pShadeFrame, this);
    place(m_pUpgradeDialog, 684);
    m_pTerminalDetails = new ViewTerminalDetails(m_pShadeFrame, this);
    place(m_pTerminalDetails, 730);
    m_pPowerPlanEditor = new TimeSwitchSetDialog(m_pShadeFrame, this);
    place(m_pPowerPlanEditor, 810);
    m_pVolumePlanEditor = new VolumeSwitchSet(m_pShadeFrame, this);
    place(m_pVolumePlanEditor, 810);
    m_pInputPlanEditor = new InputPortScheduleSwitch(m_pShadeFrame, this);
    place(m_pInputPlanEditor, 810);
    m_pAlarmDetails = new AlarmInfoDetails(m_pShadeFrame, this);
    place(m_pAlarmDetails, 500);
}

void DeviceManageFrame::setUpPage()
{
    Loomkit::CTableView* pTable = m_pListDevicePageTableView->GetTableView();
    // Rows pass from the model through the search filter and then through the page proxy inside
    // the table view. The ticks live in the model at the bottom, so neither a search nor a change
    // of page loses them.
    m_pModel = new CDeviceManageFrameModel(this);
    m_pFilterModel = new Loomkit::CMutilColumnFilterProxyModel(this);
    // The filter does not sort or filter again by itself when a row's data changes, so a terminal
    // whose state changes stays where it is in the list.
    m_pFilterModel->setDynamicSortFilter(false);
    m_pFilterModel->setSourceModel(m_pModel);
    m_pListDevicePageTableView->SetModel(m_pFilterModel);
    m_pNoAutoSet = new Datacourt::CModelNoAutoSet(m_pModel, Datacourt::DeviceManageRole::RowNumber, this);
    m_pNoAutoSet->UpdateNo(0);
    connect(m_pModel, &CDeviceManageFrameModel::signalDeviceManagerOutEvent, this,
            &DeviceManageFrame::onDeviceManageEvent);
    // A box ticked by the operator, or a row that changed (a terminal going
    // offline keeps its tick; the states follow).
    connect(m_pModel, &QAbstractItemModel::dataChanged, this, &DeviceManageFrame::onRowsChanged);
    // A ticked terminal the search hides that leaves is counted no more (the
    // search's own rows are followed through the filter).
    connect(m_pModel, &QAbstractItemModel::rowsRemoved, this, &DeviceManageFrame::showPanelReach);

    // The selection only shows the ticks of the page (showTicksOnPage); the
    // operator's clicks tick (onTableClicked).
    pTable->setSelectionMode(QAbstractItemView::NoSelection);
    pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pTable->setFocusPolicy(Qt::NoFocus);
    // Mouse events of a scroll area arrive at its viewport, so a filter on the table itself would
    // not see the presses.
    pTable->viewport()->installEventFilter(this);
    // A click on the list or the operation panel takes the keys from the
    // search box: they are not typed into a field the operator left.
    setFocusPolicy(Qt::ClickFocus);
    m_pListDevicePageTableView->SetSortingEnabled(true, 0);
    pTable->horizontalHeader()->setSortIndicator(1, Qt::AscendingOrder);
    connect(pTable, &Loomkit::CTableView::SignalPressed, this, &DeviceManageFrame::onItemMouseClicked);
    m_pDelegate = new Loomkit::CMoreRightPixmapDelegate(pTable);
    m_pDelegate->m_nSpacing = 16;
    pTable->setItemDelegate(m_pDelegate);
    // A click ticks when it is let go (the box ticks then too); the settings
    // read follows the ticks it left.
    connect(pTable, &Loomkit::CTableView::SignalClicked, this, &DeviceManageFrame::onTableClicked);
    // Slots run in the order they were connected. onGetClickRelease() reads m_bAllSelectedOnline,
    // which onTableClicked() has just brought up to date through followTicks(), so it must stay
    // below that connection.
    connect(pTable, &Loomkit::CTableView::SignalClicked, this, &DeviceManageFrame::onGetClickRelease);
    connect(pTable, &Loomkit::CTableView::SignalClicked, this, &DeviceManageFrame::OnOperationEvent);
    connect(pTable, &Loomkit::CTableView::SignalHeaderCheckStateChanged, this,
            &DeviceManageFrame::onHeaderCheckClicked);
    // The search, sorting, the list's changes and the page's own resets move
    // rows but never ticks: the counts, the header box and the page's
    // selection follow.
    using M = QAbstractItemModel;
    connect(m_pFilterModel, &M::rowsInserted, this, &DeviceManageFrame::onSearchedRowsInserted);
    // Needs the "about to be" signal: once the rows are gone, the filter can no longer map them to
    // their device keys. The rowsRemoved connection below then refreshes what depends on the
    // ticks.
    connect(m_pFilterModel, &M::rowsAboutToBeRemoved, this, &DeviceManageFrame::onSearchedRowsAboutToBeRemoved);
    connect(m_pFilterModel, &M::rowsRemoved, this, &DeviceManageFrame::followTicks);
    // A reset or a new layout names no rows that came or went, so the set of ticks is built anew
    // instead of being adjusted.
    connect(m_pFilterModel, &M::modelReset, this, &DeviceManageFrame::recountTicks);
    connect(m_pFilterModel, &M::layoutChanged, this, &DeviceManageFrame::recountTicks);
    QAbstractItemModel* pPage = m_pListDevicePageTableView->GetPageProxyModel();
    connect(pPage, &M::modelReset, this, &DeviceManageFrame::showTicksOnPage);
    connect(pPage, &M::layoutChanged, this, &DeviceManageFrame::showTicksOnPage);
    // The panel says how many of the terminals its values go to are off the page shown.
    connect(pPage, &M::modelReset, this, &DeviceManageFrame::showPanelReach);
    connect(pPage, &M::layoutChanged, this, &DeviceManageFrame::showPanelReach);
    connect(m_pListDevicePageTableView, &Datacourt::CMultiPageTableView::SignalTableHeaderClicked, this,
            &DeviceManageFrame::onRrefreshSceneDatas);
    for (int iColumn = 0; iColumn < CDeviceManageFrameModel::ColumnCount; ++iColumn)
        pTable->SetColumnWidthPercent(iColumn, kColumnPercents[iColumn]);

    connect(m_pToolButtonAdd, &QAbstractButton::clicked, this, &DeviceManageFrame::onAddDevice);
    connect(m_pToolButtonDelete, &QAbstractButton::clicked, this, &DeviceManageFrame::onDeleteDevice);
    connect(m_pToolButtonUpgrade, &QAbstractButton::clicked, this, &DeviceManageFrame::onUpgradeDevice);
    connect(m_pToolButtonSetting, &QAbstractButton::clicked, this, &DeviceManageFrame::onRemoteConfigDevice);
    connect(m_pToolButtonOnline, &QAbstractButton::clicked, this, &DeviceManageFrame::onBackOnline);
    connect(m_pToolButtonAuthCode, &QAbstractButton::clicked, this, &DeviceManageFrame::onModifyGeneralAuthCode);

    // A queued connection stores its arguments by meta type until the slot runs, so the types must
    // be registered before the blocking connections below are used.
    registerDeviceKeyMetaType();
    qRegisterMetaType<Datacourt::DeviceParam>("Datacourt::DeviceParam");
    // The emitting thread waits until the slot has run in the page's thread. These three signals
    // must therefore come from another thread: emitted in the page's own thread, they would wait
    // for themselves forever.
    connect(this, &DeviceManageFrame::signalDeleteDevice, this, &DeviceManageFrame::onSignalDeleteDevice,
            Qt::BlockingQueuedConnection);
    connect(this, &DeviceManageFrame::signalControlDevice, this, &DeviceManageFrame::onSignalControlDevice,
            Qt::BlockingQueuedConnection);
    connect(this, &DeviceManageFrame::signalAddDevice, this, &DeviceManageFrame::onSignalAddDevice,
            Qt::BlockingQueuedConnection);

    connect(m_pToolButtonListShow, &QAbstractButton::clicked, this, &DeviceManageFrame::onDeviceViewChange);
    // The call toggles, so the page starts in the view opposite to the initial value of
    // m_bWallMode. It needs the filter and page models set up above.
    onDeviceViewChange();

    m_pLineEditQueryFliter->setPlaceholderText(tr("Search Device Name"));
    connect(m_pLineEditQueryFliter, &Loomkit::CSearchLineEdit::SignalFilterChanged, this,
            &DeviceManageFrame::onSearchDevice);

    connect(m_pDeviceOptFrame, &DeviceOperationFrame::signalDeviceControl, this, &DeviceManageFrame::onDeviceControl);
    connect(m_pDeviceOptFrame, &DeviceOperationFrame::signalDevicePlayVolumeChanged, this,
            &DeviceManageFrame::onDeviceVolumeChanged);
    connect(m_pDeviceOptFrame, &DeviceOperationFrame::signalVolumeGestureHeld, this,
            &DeviceManageFrame::onVolumeGestureHeld);
    connect(m_pDeviceOptFrame, &DeviceOperationFrame::signalBackLight, this, &DeviceManageFrame::onDeviceLightChanged);
    connect(m_pDeviceOptFrame, &DeviceOperationFrame::signalDeviceControlWithState, this,
            &DeviceManageFrame::onDeviceControlWithState);
    connect(m_pDeviceOptFrame, &DeviceOperationFrame::signalPlanControl, this, &DeviceManageFrame::onPlanControl);
    connect(m_pDeviceOptFrame, &DeviceOperationFrame::signalDefaultPlay, this, &DeviceManageFrame::onDefalutPlayEnable);
    // The panel gets a function and not a text, so the counts are those at the moment it asks.
    m_pDeviceOptFrame->setReachDescriber([this] { return reachText(); });
    // Direct, so the read runs inside the emit and is over when onThumbnailItemSelectChanged()
    // goes on; the table takes the way through the settings timer.
    connect(this, &DeviceManageFrame::signalGetDeviceState, this, &DeviceManageFrame::onGetDeviceState,
            Qt::DirectConnection);

    m_pToolButtonListShow->setIcon(QIcon(QStringLiteral(":/VLM/Images/Common/view nor.png")));
    m_pToolButtonListShow->setIconSize(QSize(24, 24));
    updateToolbarStates();

    m_pLanprobeFrame = new LanprobeFrame(this);
    connect(m_pLanprobeFrame, &LanprobeFrame::signalBeExpand, this, &DeviceManageFrame::onResizeLanprobeFrame);
    connect(m_pLanprobeFrame, &LanprobeFrame::signalCmsRegisterAddDevice, this,
            &DeviceManageFrame::onCmsRegisterAddDevice);
    connect(m_pDeviceConfigDialog, &CDeviceConfigDialog::signalCancel, this, &DeviceManageFrame::onBackOnlineCancelled);

    connect(m_pDeviceListFrame, &CMultiPageThumbnailFrame::signalViewDeviceDetail, this,
            &DeviceManageFrame::onViewDeviceDetail);
    connect(m_pDeviceListFrame, &CMultiPageThumbnailFrame::signalModifyDevice, this,
            &DeviceManageFrame::onModifyDevice);
    connect(m_pDeviceListFrame, &CMultiPageThumbnailFrame::signalItemSelectChanged, this,
            &DeviceManageFrame::onThumbnailItemSelectChanged);
    // Both signals can stand in one list because their signatures are the same; one with other
    // parameters would need a connect of its own.
    for (auto pSignal :
         {&CMultiPageThumbnailFrame::signalPageChanged, &CMultiPageThumbnailFrame::signalPageItemChanged})
        connect(m_pDeviceListFrame, pSignal, this, &DeviceManageFrame::showPanelReach);
}

void DeviceManageFrame::onDeviceViewChange()
{
    // Both views show the ticks; nothing is carried over. Both show the
    // rows the search leaves, so the search box stays in view with either.
    if (m_bWallMode) {
        // m_bWallMode still names the view being left, as it is flipped at the end. Icon and tool
        // tip stand for the view the next click brings, not the one now shown.
        m_pToolButtonListShow->setIcon(QIcon(QStringLiteral(":/VLM/Images/Common/view nor.png")));
        m_pToolButtonListShow->setToolTip(tr("View Show"));
        m_pStackedWidget->setCurrentIndex(1);
        showTicksOnPage();
    } else {
        m_pStackedWidget->setCurrentIndex(0);
        m_pToolButtonListShow->setIcon(QIcon(QStringLiteral(":/VLM/Images/Common/list nor.png")));
        m_pToolButtonListShow->setToolTip(tr("List Show"));
        if (m_pFilterModel) {
            if (m_bWallModelSet) {
                // The list may have been searched or sorted meanwhile.
                if (!m_pDeviceListFrame->refreshPage())
                    m_pDeviceListFrame->refreshScreenShots();
            } else {
                // The wall gets its model when it is first shown. Until then m_bWallModelSet is
                // false, and the other methods use it to leave the wall alone.
                m_pDeviceListFrame->setModel(m_pFilterModel);
                m_bWallModelSet = true;
            }
            m_pDeviceListFrame->showTicks();
        }
    }
    // Must be flipped before updateToolbarStates(), which ends in showPanelReach(): reach() picks
    // the rows of the page shown by this flag and would otherwise count them for the view just
    // left.
    m_bWallMode = !m_bWallMode;
    updateToolbarStates();
}

void DeviceManageFrame::onDeviceManageEvent(const Datacourt::DeviceManagerEvent& event)
{
    switch (event.getEventKind()) {
    case Datacourt::DeviceManagerEvent::DeviceAdded:
    case Datacourt::DeviceManagerEvent::DeviceRemoved:
        // A burst of list changes makes one refresh.
        if (!m_pListRefreshTimer->isActive())
            m_pListRefreshTimer->start();
        break;
    case Datacourt::DeviceManagerEvent::DeviceChanged:
        // A changed device does not alter the list, so the wall updates that one entry and no
        // paging is started.
        if (m_bWallModelSet)
            m_pDeviceListFrame->updateDevice(event.getDeviceId());
        break;
    default: break;
    }
}

void DeviceManageFrame::refreshList()
{
    // The numbering follows each insert and removal by itself, from the
    // first row that moved; what is left is the pages and the wall's page.
    m_pListDevicePageTableView->DoPaging();
    if (m_bWallModelSet)
        m_pDeviceListFrame->refreshPage();
}

// Undoes the two proxies in turn, first the page, then the search. Only an index of the page's
// model may be passed in; an index of the filter needs the second step alone, as in
// searchedRows().
QModelIndex DeviceManageFrame::toModelIndex(const QModelIndex& viewIndex) const
{
    const QModelIndex filterIndex = m_pListDevicePageTableView->GetPageProxyModel()->mapToSource(viewIndex);
    return m_pFilterModel->mapToSource(filterIndex);
}

// The rows the search leaves on all pages, in the filter's order, as indexes of the model. With 50
// terminals of which the search leaves 12, these are 12 rows, whichever page is shown.
QModelIndexList DeviceManageFrame::searchedRows() const
{
    QModelIndexList rows;
    for (int iRow = 0; iRow < m_pFilterModel->rowCount(); ++iRow)
        rows.append(m_pFilterModel->mapToSource(m_pFilterModel->index(iRow, CDeviceManageFrameModel::ColumnCheck)));
    return rows;
}

// Reads the check states from the model and not from m_setTickedShown, because the callers that
// send to several terminals need the list's order, which a hash set does not keep.
std::vector<DeviceKey> DeviceManageFrame::tickedKeys() const
{
    std::vector<DeviceKey> keys;
    for (const QModelIndex& row : searchedRows()) {
        DeviceKey key;
        if (row.data(Qt::CheckStateRole).toInt() == Qt::Checked && CDeviceManageFrameModel::getDeviceKey(row, key))
            keys.push_back(key);
    }
    return keys;
}

void DeviceManageFrame::collectSelectedKeys(bool bOnlineOnly)
{
    m_vecDeviceKeys.clear();
    for (const QModelIndex& row : searchedRows()) {
        DeviceKey key;
        if (row.data(Qt::CheckStateRole).toInt() != Qt::Checked || !CDeviceManageFrameModel::getDeviceKey(row, key))
            continue;
        // bOnlineOnly drops less than its name says: only a device of category 1 that is in the
        // registry and offline. Devices of another category and those the registry does not know
        // stay in the list. bKnown is filled by the isOnlineScreen() call to its left, so the
        // order of the conditions matters.
        bool bKnown = false;
        if (bOnlineOnly && key.iCategory == 1 && !isOnlineScreen(key.iDeviceId, &bKnown) && bKnown)
            continue;
        m_vecDeviceKeys.push_back(key);
    }
}

// Brings m_setTickedShown in line with one row and reports whether that changed anything. Being
// told the same state twice is harmless. The set holds device keys, not rows, so sorting and
// paging do not disturb it.
bool DeviceManageFrame::keepTick(const QModelIndex& row, bool bTicked)
{
    DeviceKey key;
    if (!CDeviceManageFrameModel::getDeviceKey(row, key))
        return false;
    if (bTicked == m_setTickedShown.contains(key))
        return false;
    if (bTicked)
        m_setTickedShown.insert(key);
    else
        m_setTickedShown.remove(key);
    return true;
}

void DeviceManageFrame::onRowsChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    // Ticks live in column 0; a change right of it touches none.
    if (!topLeft.isValid() || topLeft.column() != CDeviceManageFrameModel::ColumnCheck)
        return;
    // Gathered with |=, which calls keepTick() for each row; a short-circuiting || would stop
    // updating the set after the first change.
    bool bTicksChanged = false;
    for (int iRow = topLeft.row(); iRow <= bottomRight.row(); ++iRow) {
        const QModelIndex row = m_pModel->index(iRow, CDeviceManageFrameModel::ColumnCheck);
        // The set covers only ticks the search leaves in view. A hidden row keeps its tick in the
        // model and is taken in again when the filter inserts it.
        if (m_pFilterModel->mapFromSource(row).isValid())
            bTicksChanged |= keepTick(row, row.data(Qt::CheckStateRole).toInt() == Qt::Checked);
    }
    followRows(bTicksChanged);
}

// Changed ticks are followed at once. Other changes, such as a terminal going offline, correct the
// header box now and leave the rest to the zero timer, so 200 changed rows cost one full pass.
// While setTicks() is at work neither branch has an effect, as it follows up itself.
void DeviceManageFrame::followRows(bool bTicksChanged)
{
    if (bTicksChanged) {
        followTicks();
    } else if (m_iTicking == 0) {
        updateHeaderCheck(); // the rows counted against the ticks changed
        m_pFollowRowsTimer->start();
    }
}

void DeviceManageFrame::onSearchedRowsInserted(const QModelIndex& parent, int iFirst, int iLast)
{
    if (parent.isValid())
        return;
    bool bTicksChanged = false;
    for (int iRow = iFirst; iRow <= iLast; ++iRow) {
        const QModelIndex row =
            m_pFilterModel->mapToSource(m_pFilterModel->index(iRow, CDeviceManageFrameModel::ColumnCheck));
        // A row can arrive ticked: when a search is widened, terminals it had hidden come back
        // with the tick the model kept. Unticked rows need no entry in the set, but they still
        // change the total the header box compares with.
        if (row.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            bTicksChanged |= keepTick(row, true);
    }
    followRows(bTicksChanged);
}

void DeviceManageFrame::onSearchedRowsAboutToBeRemoved(const QModelIndex& parent, int iFirst, int iLast)
{
    if (parent.isValid())
        return;
    // The result of keepTick() is not needed, since rowsRemoved calls followTicks() in any case.
    // Only the set is changed: the model's check state stays, so the tick returns with the row.
    for (int iRow = iFirst; iRow <= iLast; ++iRow)
        keepTick(m_pFilterModel->mapToSource(m_pFilterModel->index(iRow, CDeviceManageFrameModel::ColumnCheck)), false);
}

void DeviceManageFrame::recountTicks()
{
    m_setTickedShown.clear();
    for (const DeviceKey& key : tickedKeys())
        m_setTickedShown.insert(key);
    followTicks();
}

void DeviceManageFrame::setTicks(const QModelIndexList& rows, Qt::CheckState eState)
{
    // Each setData() comes back through onRowsChanged(), which updates the set at once, while
    // followTicks() returns early as long as the count is above zero. Ticking 100 rows thus
    // refreshes the page once. It is a count and not a flag because onTableClicked() wraps two
    // calls of this method in a count of its own.
    ++m_iTicking;
    for (const QModelIndex& row : rows) {
        if (row.isValid() && row.data(Qt::CheckStateRole).toInt() != eState)
            m_pModel->setData(row, eState, Qt::CheckStateRole);
    }
    --m_iTicking;
    followTicks();
}

// The common end of the tick changes: the table's selection, the header box, the wall, the toolbar
// and the settings terminal are brought up to date here. It relies on m_setTickedShown being
// correct already.
void DeviceManageFrame::followTicks()
{
    if (m_iTicking > 0)
        return;
    // This pass does what the waiting timer would have done, so a second one is not needed.
    m_pFollowRowsTimer->stop();
    showTicksOnPage();
    updateHeaderCheck();
    if (m_bWallModelSet)
        m_pDeviceListFrame->showTicks();
    updateToolbarStates();
    followSettingsTerminal();
}

void DeviceManageFrame::showTicksOnPage()
{
    Loomkit::CTableView* pTable = m_pListDevicePageTableView->GetTableView();
    QAbstractItemModel* pPage = pTable->model();
    // The ranges are collected first and applied in one call that replaces the old selection, so
    // there is no moment with half of it. NoSelection bars only the user's own clicks; the
    // selection model still takes changes from code.
    QItemSelection ticked;
    for (int iRow = 0; iRow < pPage->rowCount(); ++iRow) {
        const QModelIndex box = pPage->index(iRow, CDeviceManageFrameModel::ColumnCheck);
        if (box.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            ticked.select(box, pPage->index(iRow, CDeviceManageFrameModel::ColumnCount - 1));
    }
    pTable->selectionModel()->select(ticked, QItemSelectionModel::ClearAndSelect);
}

void DeviceManageFrame::updateHeaderCheck()
{
    // Zero is tested first, so an empty list gives an unchecked box although 0 ticks also equal 0
    // rows. With 20 rows, 7 ticks show the partial state and 20 the full one.
    const int nTicked = tickedCount();
    const Qt::CheckState eState = nTicked == 0  ? Qt::Unchecked
        : nTicked == m_pFilterModel->rowCount() ? Qt::Checked
                                                : Qt::PartiallyChecked;
    // Written only when it differs, so the header is not told of a change that is none.
    if (m_pModel->headerData(CDeviceManageFrameModel::ColumnCheck, Qt::Horizontal, Qt::CheckStateRole).toInt() !=
        eState)
        m_pModel->setHeaderData(CDeviceManageFrameModel::ColumnCheck, Qt::Horizontal, int(eState), Qt::CheckStateRole);
}

void DeviceManageFrame::onHeaderCheckClicked()
{
    // The box wrote its own guess; the rows decide.
    const bool bAllTicked = tickedCount() == m_pFilterModel->rowCount();
    // With 3 of 10 rows ticked the first click ticks all ten and the next clears them. It works on
    // the rows of all pages, but not on those the search hides, which keep their ticks.
    setTicks(searchedRows(), bAllTicked ? Qt::Unchecked : Qt::Checked);
    updateHeaderCheck();
}

bool DeviceManageFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    Loomkit::CTableView* pTable = m_pListDevicePageTableView->GetTableView();
    if (pWatched == pTable->viewport() && pEvent->type() == QEvent::MouseButtonPress) {
        const auto* pMouse = static_cast<QMouseEvent*>(pEvent);
        const QModelIndex viewIndex = pTable->indexAt(pMouse->pos());
        // A Shift range may start from the row pressed before.
        if (m_indexPressed.isValid())
            m_indexLastRow = m_indexPressed;
        // The filter sees the press before the table does, so row and tick are recorded as they
        // were before the click had any effect; onTableClicked() compares them on release. A press
        // on the empty area leaves no valid row, and the one from the press before stays in
        // m_indexLastRow.
        m_indexPressed = toModelIndex(viewIndex.sibling(viewIndex.row(), CDeviceManageFrameModel::ColumnCheck));
        m_iPressedTick = m_indexPressed.data(Qt::CheckStateRole).toInt();
        m_ePressModifiers = pMouse->modifiers();
        // The busy dialog of a job this press started took its release (a
        // press that comes after it finds the button held).
        if (m_bReleaseLost && !(QGuiApplication::mouseButtons() & pMouse->button())) {
            // Reset first, so the lost release is made up for only once.
            m_bReleaseLost = false;
            // Posted, not sent, so the release arrives after the table has handled this press. The
            // event must come from the heap, because postEvent() takes ownership of it. Its
            // buttons are given as none, since nothing is held after the release.
            QCoreApplication::postEvent(pWatched,
                                        new QMouseEvent(QEvent::MouseButtonRelease, pMouse->localPos(),
                                                        pMouse->windowPos(), pMouse->screenPos(), pMouse->button(),
                                                        Qt::NoButton, pMouse->modifiers()));
        }
    }
    return CAnimationFrame::eventFilter(pWatched, pEvent);
}

void DeviceManageFrame::onTableClicked(const QModelIndex& index, Loomkit::CItemDataRole eRole)
{
    // An action icon is no row click; a click that the row's box took has
    // ticked already.
    const QModelIndex row = toModelIndex(index.sibling(index.row(), CDeviceManageFrameModel::ColumnCheck));
    // A press on one row let go over another is ignored. A changed tick means that the box has
    // toggled itself: pressed as unchecked and now checked, the row would be treated a second time
    // below, and with Ctrl held the tick would be undone.
    if (eRole != Loomkit::ItemNoneRole || !row.isValid() || row != m_indexPressed ||
        row.data(Qt::CheckStateRole).toInt() != m_iPressedTick)
        return;
    if (m_ePressModifiers & Qt::ControlModifier) {
        setTicks({row}, m_iPressedTick == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        return;
    }
    QAbstractItemModel* pPage = m_pListDevicePageTableView->GetTableView()->model();
    if (m_ePressModifiers & Qt::ShiftModifier) {
        tickRangeOnPage(index.row());
        return;
    }
    // The row becomes the page's only tick; other pages keep theirs.
    QModelIndexList others;
    for (int iRow = 0; iRow < pPage->rowCount(); ++iRow) {
        const QModelIndex other = toModelIndex(pPage->index(iRow, CDeviceManageFrameModel::ColumnCheck));
        if (other != row)
            others.append(other);
    }
    // setTicks() ends in followTicks(). The outer count holds both of those back, so toolbar and
    // settings terminal do not see the moment between the calls when the page has lost its other
    // ticks and the clicked row may not have one yet.
    ++m_iTicking;
    setTicks(others, Qt::Unchecked);
    setTicks({row}, Qt::Checked);
    --m_iTicking;
    followTicks();
}

void DeviceManageFrame::tickRangeOnPage(int iClickedRow)
{
    // From the nearest ticked row of the page (else the row pressed before,
    // when the page shows it, else the clicked row alone) to the clicked
    // row; ticks elsewhere stay.
    QAbstractItemModel* pPage = m_pListDevicePageTableView->GetTableView()->model();
    const auto rowAt = [&](int iRow) { return toModelIndex(pPage->index(iRow, CDeviceManageFrameModel::ColumnCheck)); };
    int iFrom = iClickedRow;
    // -1 means that no other ticked row has been found yet.
    int iDistance = -1;
    for (int iRow = 0; iRow < pPage->rowCount(); ++iRow) {
        const QModelIndex row = rowAt(iRow);
        const int iThis = std::abs(iRow - iClickedRow);
        // The row pressed before is only a fallback: it counts while no ticked row has been found,
        // and one found further down replaces it.
        if (iDistance < 0 && row == m_indexLastRow)
            iFrom = iRow;
        // With rows 2 and 9 ticked and a click on row 5, row 2 is 3 away and row 9 is 4 away, so
        // rows 2 to 5 get ticked. At equal distance the upper row wins, because a later one must
        // be strictly nearer.
        if (iRow != iClickedRow && row.data(Qt::CheckStateRole).toInt() == Qt::Checked &&
            (iDistance < 0 || iThis < iDistance)) {
            iDistance = iThis;
            iFrom = iRow;
        }
    }
    QModelIndexList range;
    // The start may lie above or below the clicked row, so the two ends are put in order first.
    for (int iRow = std::min(iFrom, iClickedRow); iRow <= std::max(iFrom, iClickedRow); ++iRow)
        range.append(rowAt(iRow));
    setTicks(range, Qt::Checked);
}

void DeviceManageFrame::countSelection(int& iSelected, int& iOnline, bool& bAnyOffline) const
{
    iSelected = tickedCount();
    iOnline = 0;
    bAnyOffline = false;
    // A screen missing from the registry counts as neither, like a hologram device. Both still
    // count as selected, so with three online screens and one hologram device ticked iSelected is
    // 4 and iOnline 3, and the actions that need all online stay off.
    for (const DeviceKey& key : m_setTickedShown) {
        if (key.iCategory != Datacourt::DeviceCategory::ScreenDevice)
            continue; // a hologram device counts neither as online nor as offline
        bool bKnown = false;
        if (isOnlineScreen(key.iDeviceId, &bKnown))
            ++iOnline;
        else if (bKnown)
            bAnyOffline = true;
    }
}

DeviceManageFrame::SReach DeviceManageFrame::reach() const
{
    // The terminals reached are those every action acts on; only the page shown is looked up here.
    QModelIndexList pageRows;
    if (m_bWallMode) {
        // The wall's pages count from 1. Page 3 with 12 items per page starts at row 24 and would
        // end before row 36; with 30 rows it ends before row 30. The loop starts at 0 at the
        // lowest, in case the wall reports page 0.
        const int iPerPage = m_pDeviceListFrame->itemsPerPage();
        const int iFirst = (m_pDeviceListFrame->currentPage() - 1) * iPerPage;
        const int iEnd = std::min(iFirst + iPerPage, m_pFilterModel->rowCount());
        for (int iRow = std::max(iFirst, 0); iRow < iEnd; ++iRow)
            pageRows.append(
                m_pFilterModel->mapToSource(m_pFilterModel->index(iRow, CDeviceManageFrameModel::ColumnCheck)));
    } else {
        QAbstractItemModel* pPage = m_pListDevicePageTableView->GetTableView()->model();
        for (int iRow = 0; iRow < pPage->rowCount(); ++iRow)
            pageRows.append(toModelIndex(pPage->index(iRow, CDeviceManageFrameModel::ColumnCheck)));
    }
    // Compared by device key, so it makes no difference that the two lists are built in different
    // ways.
    QSet<DeviceKey> pageKeys;
    for (const QModelIndex& row : pageRows) {
        DeviceKey key;
        if (CDeviceManageFrameModel::getDeviceKey(row, key))
            pageKeys.insert(key);
    }
    const std::vector<DeviceKey> reached = tickedKeys();
    const int iReached = int(reached.size());
    const int iHere = int(
        std::count_if(reached.begin(), reached.end(), [&](const DeviceKey& key) { return pageKeys.contains(key); }));
    const auto isTicked = [](const QModelIndex& row) { return row.data(Qt::CheckStateRole).toInt() == Qt::Checked; };
    // Counts the ticks of the whole model, hidden rows included. If 5 terminals are ticked and the
    // search leaves 3 of them, nReached is 3 and nHidden 2.
    int iTicked = 0;
    for (int iRow = 0; iRow < m_pModel->rowCount(); ++iRow)
        iTicked += isTicked(m_pModel->index(iRow, CDeviceManageFrameModel::ColumnCheck)) ? 1 : 0;
    return SReach{iReached, iHere, std::max(iTicked - iReached, 0)};
}

QString DeviceManageFrame::reachText() const
{
    const SReach r = reach();
    // With 7 terminals reached and 4 of them on the page shown, the text says 7, 4 and 3. The line
    // on hidden terminals is added only when there are some.
    QString strText = tr("Terminals to act on: %1 (%2 on this page, %3 on other pages).")
                          .arg(r.nReached)
                          .arg(r.nHere)
                          .arg(r.nReached - r.nHere);
    if (r.nHidden > 0)
        strText += QStringLiteral("\n") + tr("Ticked terminals hidden by the search, not acted on: %1.").arg(r.nHidden);
    return strText;
}

void DeviceManageFrame::showPanelReach()
{
    const SReach r = reach();
    m_pDeviceOptFrame->showReach(r.nReached, r.nReached - r.nHere, r.nHidden);
}

void DeviceManageFrame::updateToolbarStates()
{
    int iSelected = 0;
    int iOnline = 0;
    bool bAnyOffline = false;
    countSelection(iSelected, iOnline, bAnyOffline);
    // Zero ticks must be excluded, as 0 online would equal 0 selected. With two online screens and
    // one offline ticked, Delete and Back Online are enabled, while Upgrade, Setting and the
    // operation panel are not; Setting also wants exactly one terminal.
    const bool bAllOnline = iSelected != 0 && iOnline == iSelected;
    m_pToolButtonDelete->setEnabled(iSelected != 0);
    m_pToolButtonOnline->setEnabled(iSelected != 0 && bAnyOffline);
    m_pToolButtonUpgrade->setEnabled(bAllOnline);
    m_pToolButtonSetting->setEnabled(bAllOnline && iSelected == 1);
    m_pDeviceOptFrame->show();
    m_pDeviceOptFrame->setOperationEnabled(bAllOnline);
    // Kept for the click and search handlers, which start a settings read only if it is true; they
    // must run after this method to see the current ticks.
    m_bAllSelectedOnline = bAllOnline;
    showPanelReach();
}

void DeviceManageFrame::onSearchDevice(const QString& strText)
{
    // Remembered so that the read at the end starts only when the search has changed the terminal
    // whose settings are shown, and not for each further letter that leaves the same one.
    const std::optional<DeviceKey> before = m_settingsTerminal;
    // FixedString takes the typed text literally, so "." or "*" find just these characters. The
    // pattern is set before setFilterRegExp(), which makes the proxy filter its rows again and so
    // needs the new one in place.
    m_pFilterModel->SetCoustomFilter(QRegExp(strText, Qt::CaseInsensitive, QRegExp::FixedString));
    m_pFilterModel->setFilterRegExp(QRegExp());
    m_pFilterModel->setFilterKeyColumn(CDeviceManageFrameModel::ColumnName);
    // The number of rows has changed, so the table must be divided into pages anew before the
    // ticks are shown on the current page.
    m_pListDevicePageTableView->DoPaging();
    // The wall shown shows the rows the search leaves, as the table does
    // (a hidden wall follows when it is shown).
    if (m_bWallMode)
        m_pDeviceListFrame->refreshPage();
    followTicks();
    // A search that leaves one ticked terminal shows its settings, as a click on its row would.
    if (m_settingsTerminal && m_settingsTerminal != before && m_bAllSelectedOnline)
        m_pSettingsReadTimer->start();
}

// Runs on the press, not on the release, and only for the work status column. Work state 0 alone
// opens the alarm details; an offline terminal then gets a message instead.
void DeviceManageFrame::onItemMouseClicked(const QModelIndex& index)
{
    if (index.column() != CDeviceManageFrameModel::ColumnWorkStatus)
        return;
    const QModelIndex modelIndex = toModelIndex(index);
    Datacourt::DeviceParam param;
    DeviceKey key;
    if (!CDeviceManageFrameModel::getDeviceParamByIndex(param, modelIndex) ||
        !CDeviceManageFrameModel::getDeviceKey(modelIndex, key))
        return;
    if (param.nWorkState == 0)
        onViewAlarmInfoDetail(key.iDeviceId);
}

void DeviceManageFrame::onGetClickRelease(const QModelIndex&)
{
    if (m_bAllSelectedOnline)
        m_pSettingsReadTimer->start();
}

void DeviceManageFrame::onThumbnailItemSelectChanged()
{
    // Comes first, since it refreshes m_bAllSelectedOnline through updateToolbarStates(). The
    // signal is connected directly, so the settings read follows without the table's delay of a
    // second.
    followTicks();
    if (m_bAllSelectedOnline)
        emit signalGetDeviceState();
}

void DeviceManageFrame::onRrefreshSceneDatas()
{
    // The wall takes its rows from the same filter model as the table, so a click on a table
    // header that sorts it changes the wall's page too.
    if (m_bWallModelSet)
        m_pDeviceListFrame->refreshPage();
    followTicks();
}

void DeviceManageFrame::OnOperationEvent(const QModelIndex& index, Loomkit::CItemDataRole eRole)
{
    if (!index.isValid())
        return;
    DeviceKey key;
    if (!CDeviceManageFrameModel::getDeviceKey(toModelIndex(index), key))
        return;
    if (eRole == Loomkit::ItemEditRole) {
        // The terminal is remembered by its key, not its row, which may move while the dialog is
        // open. The data are fetched afresh by that key, and no dialog opens if the terminal
        // cannot be found any more.
        m_keyModify = key;
        Datacourt::DeviceParam param;
        if (CDeviceManageFrameModel::getDeviceParamByKey(param, key))
            openModifyDialog(param);
    } else if (eRole == Loomkit::ItemPreviewRole) {
        onViewDeviceDetail(key.iDeviceId);
    }
}

void DeviceManageFrame::onViewDeviceDetail(int idDevice)
{
    // Checked at the click, whatever the row showed: an offline terminal and one the registry no
    // longer knows get the same message.
    if (!isOnlineScreen(idDevice)) {
        toast(tr("Device is offline."));
        return;
    }
    m_pTerminalDetails->setDeviceId(idDevice);
    openPanel(m_pTerminalDetails);
}

void DeviceManageFrame::onViewAlarmInfoDetail(int idDevice)
{
    if (!isOnlineScreen(idDevice)) {
        toast(tr("Device is offline."));
        return;
    }
    m_pAlarmDetails->setDeviceId(idDevice);
    openPanel(m_pAlarmDetails);
}

void DeviceManageFrame::onRemoteConfigDevice()
{
    collectSelectedKeys(false);
    if (m_vecDeviceKeys.empty())
        return;
    // Takes the first ticked terminal only. The button is enabled for exactly one, so there is
    // normally no other; the check above covers a list that has become empty since.
    m_pTerminalConfigFrame->setDeviceId(m_vecDeviceKeys.front().iDeviceId);
    openPanel(m_pTerminalConfigFrame);
}

void DeviceManageFrame::onPlanControl(int iType)
{
    CPlanEditorFrame* pEditor = nullptr;
    switch (iType) {
    case 1: pEditor = m_pPowerPlanEditor; break;
    case 2: pEditor = m_pVolumePlanEditor; break;
    case 3: pEditor = m_pInputPlanEditor; break;
    // An unknown type ends here, before m_vecDeviceKeys is touched, so pEditor is set from here
    // on.
    default: return;
    }
    // The table's order, top down: the editor reads the first terminal's
    // plan and lists the results in this order.
    collectSelectedKeys(false);
    std::vector<unsigned int> ids;
    for (const DeviceKey& key : m_vecDeviceKeys)
        ids.push_back(static_cast<unsigned int>(key.iDeviceId));
    if (ids.empty())
        return;
    // The editor needs the IDs first, because onGetData() at the end reads for the terminals set
    // here.
    pEditor->setDeviceIdList(ids);
    openPanel(pEditor);
    pEditor->onGetData();
}

void DeviceManageFrame::onUpgradeDevice()
{
    // The online screen terminals ticked, in the table's order.
    std::vector<unsigned int> ids;
    // The online state is asked again although the button is enabled only when all are online: a
    // terminal may have dropped out since the toolbar was last updated.
    for (const DeviceKey& key : tickedKeys()) {
        if (key.iCategory == Datacourt::DeviceCategory::ScreenDevice && isOnlineScreen(key.iDeviceId))
            ids.push_back(static_cast<unsigned int>(key.iDeviceId));
    }
    if (ids.empty())
        return;
    m_pUpgradeDialog->setDevices(ids);
    openPanel(m_pUpgradeDialog);
}

void DeviceManageFrame::onModifyGeneralAuthCode()
{
    // Created on first use and then kept, so the code typed last time would still be there;
    // clearCode() empties it at each opening.
    if (!m_pAuthCodeConfig) {
        m_pAuthCodeConfig = new GeneralAuthenticationConfig(m_pShadeFrame, this);
        m_pAuthCodeConfig->setFixedWidth(500);
    }
    m_pAuthCodeConfig->clearCode();
    openPanel(m_pAuthCodeConfig);
}

void DeviceManageFrame::onResizeLanprobeFrame(bool)
{
    if (!m_pLanprobeFrame)
        return;
    // The panel's own height decides, not the signal's argument, so show, resize and expand can
    // share this method. On a page 698 high, a panel of 200 is placed at y = 498.
    const int iHeight = m_pLanprobeFrame->height();
    m_pLanprobeFrame->setGeometry(0, height() - iHeight, width(), iHeight);
    // The page's bottom strip is as high as the panel, collapsed or
    // expanded: the list with its page bar and the operation column end
    // above it, and none of their controls lies under the panel.
    m_pBottomStrip->setFixedHeight(iHeight);
}

void DeviceManageFrame::openPanel(Datacourt::CAnimationBaseFrame* pPanel)
{
    // Panels have no height of their own that fits the page, so they get it at each opening; x is
    // left as it is for onShowFrame() to slide from.
    pPanel->setGeometry(QRect(pPanel->x(), 0, pPanel->width(), height()));
    pPanel->onShowFrame();
}

void DeviceManageFrame::relayPanels()
{
    m_pShadeFrame->setGeometry(QRect(0, 0, width(), height()));
    bool bAnyVisible = false;
    for (QWidget* pPanel : std::initializer_list<QWidget*>{m_pDeviceConfigDialog, m_pTerminalConfigFrame,
                                                           m_pUpgradeDialog, m_pTerminalDetails, m_pPowerPlanEditor,
                                                           m_pVolumePlanEditor, m_pInputPlanEditor}) {
        if (!pPanel->isVisible())
            continue;
        // Keeps an open panel at the right edge while the page is resized: at a width of 1068, a
        // panel of 500 starts at x = 568. Hidden panels are skipped, as openPanel() gives them
        // their height when they open.
        pPanel->setGeometry(width() - pPanel->width(), 0, pPanel->width(), height());
        bAnyVisible = true;
    }
    if (bAnyVisible)
        m_pShadeFrame->show();
}

void DeviceManageFrame::showEvent(QShowEvent* pEvent)
{
    // Must be shown explicitly: hideEvent() hides it by a call of its own, and a child hidden that
    // way does not come back with its parent. Its geometry and that of the panels are set before
    // offerBackOnline() runs.
    m_pLanprobeFrame->show();
    onResizeLanprobeFrame();
    relayPanels();
    CAnimationFrame::showEvent(pEvent);
    offerBackOnline();
}

void DeviceManageFrame::hideEvent(QHideEvent* pEvent)
{
    m_pLanprobeFrame->hide();
    CAnimationFrame::hideEvent(pEvent);
}

void DeviceManageFrame::resizeEvent(QResizeEvent* pEvent)
{
    onResizeLanprobeFrame();
    relayPanels();
    CAnimationFrame::resizeEvent(pEvent);
}

void DeviceManageFrame::toast(const QString& strText)
{
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, this, false, false, false, false);
}

} // namespace Fleetdeck
