/*
 * Lets the operator edit a weekly or daily time plan and sends it to a list of terminals.
 * setDeviceIdList comes first; onGetData then reads the plan of the first online terminal in that
 * list and shows it in one of two schedule widgets. onClickOK builds a plan from the widget of the
 * current mode and writes it to each online terminal listed. Both jobs run behind the wait watcher
 * and hand back their outcome through m_bPlanRead, the plan and m_listMessage, which are shown
 * once the watcher returns. m_iWorkType decides which of the two schedules counts.
 */
#include "CPlanEditorFrame.h"

#include "ConfigPageForm.h"
#include "ui/DevicePanelChrome.h"
#include "PlanConversions.h"

#include <Datacourt/CErrorInfoMgr.h>
#include <Datacourt/CScreenDeviceManager.h>
#include <Datacourt/PublicScheduleDayPlanFrame.h>
#include <Datacourt/PublicScheduleDaySelect.h>
#include <Datacourt/PublicScheduleFrame.h>
#include <Keel/CLog.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CCommandButton.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CInformationDlg.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CWaitWatcher.h>
#include <Loomkit/CWarningDlg.h>
#include <Loomkit/LoomkitText.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Fleetdeck {

namespace {

// The value -1 takes when converted to unsigned. Reading passes over such an id silently, while
// writing reports it.
constexpr unsigned int kUnusableId = ~0u;
// Shared by the labels and long lines of buildPage and by the axis geometry in setUpSchedule,
// which line up because both use this width after the same indent.
constexpr int kAxisWidth = 577;
constexpr int kWidgetWidth = 720;
constexpr int kWidgetHeight = 303;

QString deviceName(const Datacourt::CScreenDevice& device)
{
    return Loomkit::ConvertToUnicode(device.getName().c_str());
}

// Has to be called on the thread whose data-library call failed, and before another such call
// there, since it fetches the last error and not that of a particular call.
QString lastErrorText()
{
    return Datacourt::CErrorInfoMgr::Instance()->GetErrorInfo();
}

QFrame* makeLine(QWidget* pParent, const char* szName, int iWidth, const char* szColour)
{
    auto* pLine = new QFrame(pParent);
    pLine->setObjectName(QLatin1String(szName));
    pLine->setFrameShape(QFrame::HLine);
    pLine->setFrameShadow(QFrame::Sunken);
    pLine->setFixedSize(iWidth, 1);
    // The pattern holds %1 twice; a single arg call fills both places.
    pLine->setStyleSheet(QStringLiteral("background-color: %1;\ncolor: %1;").arg(QLatin1String(szColour)));
    return pLine;
}

QToolButton* makeToolButton(QWidget* pParent, const char* szName, const char* szIcon, const QString& strToolTip)
{
    auto* pButton = new QToolButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setFixedSize(28, 28);
    pButton->setIconSize(QSize(20, 20));
    pButton->setIcon(QIcon(QLatin1String(szIcon)));
    pButton->setToolTip(strToolTip);
    pButton->setAutoRaise(true);
    return pButton;
}

} // namespace

// buildForm has to run first: the set-up and the connections below use the widgets it creates.
CPlanEditorFrame::CPlanEditorFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent, const SEditorKind& kind)
    : CAnimationBaseFrame(pShade, pParent)
{
    buildForm(kind);
    setUpSchedule(m_pScheduleFrame, kind);
    setUpSchedule(m_pDayframe, kind);

    connect(m_pConfirmButton, &QPushButton::clicked, this, &CPlanEditorFrame::onClickOK);
    connect(m_pComboxWorkType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &CPlanEditorFrame::onScreenWorkTimeTypeChanged);
    connect(m_pToolButtonRemove, &QToolButton::clicked, this, &CPlanEditorFrame::onTimeRemove);
    connect(m_pToolButtonRemoveAll, &QToolButton::clicked, this, &CPlanEditorFrame::onTimeRemoveAll);
    connect(m_pToolButtonCopy, &QToolButton::clicked, this, &CPlanEditorFrame::onTimeCopy);
    for (Datacourt::PublicScheduleBaseFrame* pSchedule :
         {static_cast<Datacourt::PublicScheduleBaseFrame*>(m_pScheduleFrame),
          static_cast<Datacourt::PublicScheduleBaseFrame*>(m_pDayframe)}) {
        // A signal chained to a signal: one emit from onTimeRemove reaches both schedules, so the
        // slot needs no choice by mode. In the other direction both schedules report to the same
        // two slots, which set the buttons they share.
        connect(this, &CPlanEditorFrame::signalDeleteSelectItem, pSchedule,
                &Datacourt::PublicScheduleBaseFrame::SignalDeleteSelectItem);
        connect(pSchedule, &Datacourt::PublicScheduleBaseFrame::SignalScenceSelected, this,
                &CPlanEditorFrame::onScenceSelected);
        connect(pSchedule, &Datacourt::PublicScheduleBaseFrame::signalDelBtnEnable, this,
                &CPlanEditorFrame::onDelBtnEnable);
    }

    // Gives m_iWorkType, the visible page, the mode box and the copy button one consistent state
    // before a plan is read.
    onScreenWorkTimeTypeChanged(PlanModeWeek);
    // Nothing is selected yet; the schedules' signals enable these two buttons later. Remove All
    // stays enabled throughout.
    m_pToolButtonCopy->setEnabled(false);
    m_pToolButtonRemove->setEnabled(false);
}

CPlanEditorFrame::~CPlanEditorFrame() = default;

void CPlanEditorFrame::buildForm(const SEditorKind& kind)
{
    setObjectName(QLatin1String(kind.szObjectName));
    setWindowTitle(QLatin1String(kind.szObjectName));
    applyDevicePanelStyle(this);
    // Appends to the sheet applyDevicePanelStyle has just set, because setStyleSheet replaces the
    // whole sheet. The double hyphen is how Qt style sheets spell the :: of a namespace.
    setStyleSheet(styleSheet() + QStringLiteral("\nLoomkit--ScheduleFrame{border-width: 0px;}"));

    auto* pGrid = makePageGrid("gridLayout_4", this);

    QLabel* pTitle = nullptr;
    // The row builder fills in pTitle and m_pCloseButton, which is why both can be used directly
    // after this call.
    pGrid->addLayout(makeDevicePanelTitleRow(this, QString(), pTitle, m_pCloseButton), 0, 0);
    pTitle->setText(tr(kind.szTitle));
    m_pCloseButton->setText(QStringLiteral("..."));

    m_pHeaderRows = new QVBoxLayout;
    m_pHeaderRows->setObjectName(QStringLiteral("verticalLayout"));
    auto* pModeRow = new QHBoxLayout;
    pModeRow->setObjectName(QStringLiteral("horizontalLayout"));
    pModeRow->addSpacing(kind.iIndent);
    auto* pModeLabel = new QLabel(tr("ScreenWorkByTime"), this);
    pModeLabel->setObjectName(QStringLiteral("label_13"));
    pModeRow->addWidget(pModeLabel);
    m_pComboxWorkType = new Loomkit::CComboBox(this);
    m_pComboxWorkType->setObjectName(QStringLiteral("m_pComboxWorkType"));
    m_pComboxWorkType->setFixedSize(240, 32);
    // The mode doubles as the index in this box and in m_pStackedWidget:
    // onScreenWorkTimeTypeChanged passes the same number to both. Weekly therefore has to be added
    // before daily here and in the stack below; swapping one of them would show the wrong page for
    // a mode.
    m_pComboxWorkType->AddItem(tr("WeeklySet"), tr("WeeklySet"), PlanModeWeek);
    m_pComboxWorkType->AddItem(tr("DaylySet"), tr("DaylySet"), PlanModeDay);
    pModeRow->addWidget(m_pComboxWorkType);
    pModeRow->addStretch(1);
    m_pHeaderRows->addLayout(pModeRow);
    pGrid->addLayout(m_pHeaderRows, 1, 0);

    auto* pToolRow = new QHBoxLayout;
    pToolRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    pToolRow->setSpacing(4);
    pToolRow->addSpacing(kind.iIndent);
    m_pToolButtonRemove =
        makeToolButton(this, "m_pToolButtonRemove", ":/VLM/Images/PlanEditor/remove.png", tr("Remove"));
    m_pToolButtonRemoveAll =
        makeToolButton(this, "m_pToolButtonRemoveAll", ":/VLM/Images/PlanEditor/remove_all.png", tr("Remove All"));
    m_pToolButtonCopy = makeToolButton(this, "m_pToolButtonCopy", ":/VLM/Images/PlanEditor/copy.png", tr("Copy To"));
    m_pToolButtonCopy->setMinimumHeight(26);
    pToolRow->addWidget(m_pToolButtonRemove);
    pToolRow->addWidget(m_pToolButtonRemoveAll);
    pToolRow->addWidget(m_pToolButtonCopy);
    pToolRow->addStretch(1);
    pGrid->addLayout(pToolRow, 2, 0);

    m_pStackedWidget = new QStackedWidget(this);
    m_pStackedWidget->setObjectName(QStringLiteral("m_pStackedWidget"));
    m_pStackedWidget->setMinimumHeight(280);
    // Created without a parent; buildPage puts it on its page, and the stack then takes over that
    // page, so Qt's parent chain deletes them all with the frame.
    m_pScheduleFrame = new Datacourt::PublicScheduleFrame;
    m_pScheduleFrame->setObjectName(QStringLiteral("m_pScheduleFrame"));
    m_pScheduleFrame->setFixedHeight(kWidgetHeight);
    auto* pDownLabel = new QLabel;
    pDownLabel->setObjectName(QStringLiteral("m_downLabel"));
    pDownLabel->setMinimumSize(kAxisWidth, 17);
    pDownLabel->hide();
    m_pStackedWidget->addWidget(
        buildPage("page_Weekly", "m_upLabel", "m_upLineWeek1", "m_upLineWeek2", m_pScheduleFrame, kind, pDownLabel));
    m_pDayframe = new Datacourt::PublicScheduleDayPlanFrame;
    m_pDayframe->setObjectName(QStringLiteral("m_pDayframe"));
    m_pStackedWidget->addWidget(
        buildPage("page_Dayly", "m_upLabel_day", "m_upLineDay1", "m_upLineDay2", m_pDayframe, kind, nullptr));
    pGrid->addWidget(m_pStackedWidget, 3, 0);
    // The empty row 4 takes the spare height, which keeps the buttons of row 5 at the bottom edge.
    pGrid->setRowStretch(4, 1);

    auto* pButtonRow = new QHBoxLayout;
    pButtonRow->setObjectName(QStringLiteral("horizontalLayout_9"));
    pButtonRow->addStretch(1);
    m_pConfirmButton = new Loomkit::CCommandButton(tr("Confirm"), this);
    m_pConfirmButton->setObjectName(QStringLiteral("pushButtonConfirm"));
    m_pConfirmButton->setFixedSize(96, 32);
    m_pCancelButton = new Loomkit::CSecondaryButton(tr("Cancel"), this);
    m_pCancelButton->setObjectName(QStringLiteral("pushButtonCancel"));
    m_pCancelButton->setFixedSize(96, 32);
    pButtonRow->addWidget(m_pConfirmButton);
    pButtonRow->addWidget(m_pCancelButton);
    pGrid->addLayout(pButtonRow, 5, 0);
}

// Builds one page of the stack from top to bottom: a label, a two-part line, the schedule and an
// optional label beneath it. The short line is as wide as the indent and the long one as wide as
// the axis, so they meet exactly where the axis begins. pDownLabel may be null.
QWidget* CPlanEditorFrame::buildPage(const char* szPage, const char* szUpLabel, const char* szShortLine,
                                     const char* szLongLine, Datacourt::PublicScheduleBaseFrame* pSchedule,
                                     const SEditorKind& kind, QWidget* pDownLabel)
{
    auto* pPage = new QWidget;
    pPage->setObjectName(QLatin1String(szPage));
    auto* pColumn = new QVBoxLayout(pPage);
    pColumn->setContentsMargins(0, 0, 0, 0);
    pColumn->setSpacing(0);
    auto* pUpRow = new QHBoxLayout;
    pUpRow->setSpacing(0);
    pUpRow->addSpacing(kind.iIndent);
    auto* pUpLabel = new QLabel(pPage);
    pUpLabel->setObjectName(QLatin1String(szUpLabel));
    pUpLabel->setMinimumSize(kAxisWidth, 17);
    pUpRow->addWidget(pUpLabel);
    pUpRow->addStretch(1);
    pColumn->addLayout(pUpRow);
    auto* pLineRow = new QHBoxLayout;
    pLineRow->setSpacing(0);
    pLineRow->addWidget(makeLine(pPage, szShortLine, kind.iIndent, "rgb(95,98,102)"));
    pLineRow->addWidget(makeLine(pPage, szLongLine, kAxisWidth, "rgb(164, 169, 176)"));
    pLineRow->addStretch(1);
    pColumn->addLayout(pLineRow);
    pSchedule->setParent(pPage);
    pSchedule->setFrameShape(QFrame::NoFrame);
    pSchedule->setFrameShadow(QFrame::Plain);
    pSchedule->setMinimumSize(kWidgetWidth, kWidgetHeight);
    pColumn->addWidget(pSchedule);
    if (pDownLabel) {
        pDownLabel->setParent(pPage);
        pColumn->addWidget(pDownLabel);
    }
    pColumn->addStretch(1);
    return pPage;
}

// Applies the same settings to both schedules, so the weekly and the daily editor differ only by
// their class. Also dereferences the schedule's layout, which therefore has to exist by the time
// of this call.
void CPlanEditorFrame::setUpSchedule(Datacourt::PublicScheduleBaseFrame* pSchedule, const SEditorKind& kind)
{
    pSchedule->layout()->setSpacing(0);
    pSchedule->layout()->setContentsMargins(0, 0, 0, 0);
    pSchedule->m_nRightMargin = 0;
    pSchedule->SetPositionParam({kind.iIndent, 29, kAxisWidth, 29, kAxisWidth, 29, 0, 0});
    pSchedule->initGUI();
    pSchedule->SetVolumeVisible(kind.bShowVolume);
    pSchedule->SetScheduleDaySceneVolumeVisible(kind.bShowVolume);
    pSchedule->SetInternalTimeEnable(kind.bKeepInterval, 120);
    pSchedule->SetEnableEdit(true);
    pSchedule->SetFilter(false);
    pSchedule->SetMaxItemNum(kPlanSegmentsPerDay);
}

// Stores the list without reading anything; call it before onGetData. The order matters for
// reading, since the first online terminal supplies the plan that is shown.
void CPlanEditorFrame::setDeviceIdList(const std::vector<unsigned int>& vecDeviceIds)
{
    m_vecDeviceId = vecDeviceIds;
}

// Empties both schedules, the messages and the plan first, so a failed read cannot leave the
// previous terminal's plan on view. m_bPlanRead is tested right after Run, which relies on Run
// returning when the job has ended.
void CPlanEditorFrame::onGetData()
{
    m_pScheduleFrame->Clear();
    m_pDayframe->Clear();
    m_listMessage.clear();
    clearPlan();
    m_bPlanRead = false;
    Loomkit::CWaitWatcher::Instance()->Run(this, this, &CPlanEditorFrame::loadFromDevice);
    m_bCleared = false;
    if (m_bPlanRead) {
        planToView();
    } else {
        // No mode is claimed for a plan nobody read; new segments go on the week page.
        onScreenWorkTimeTypeChanged(PlanModeWeek);
        // Without the blocker, index -1 would reach onScreenWorkTimeTypeChanged, set m_iWorkType
        // to -1 and hide the copy button. Blocked, the box is blank while the weekly mode stays in
        // force.
        const QSignalBlocker blocker(m_pComboxWorkType);
        m_pComboxWorkType->setCurrentIndex(-1);
    }
    showMessages();
}

// Reads one terminal at most. Unusable ids, ids not in the registry and offline terminals are
// passed over until an online one is found, and the search ends there even if its read fails. With
// the ids 5 (offline), 7 and 9 (both online), 7 is read and 9 is not tried.
void CPlanEditorFrame::loadFromDevice()
{
    if (m_vecDeviceId.empty()) {
        m_listMessage.append(tr("No device is selected."));
        return;
    }
    auto* pScreens = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    bool bOfflineSeen = false;
    for (unsigned int nId : m_vecDeviceId) {
        if (nId == kUnusableId)
            continue;
        const auto pDevice = pScreens->findDeviceByID(static_cast<int>(nId));
        if (!pDevice)
            continue;
        if (!pDevice->isOnline()) {
            bOfflineSeen = true;
            continue;
        }
        m_bPlanRead = readPlan(pDevice->getLoginHandle());
        if (!m_bPlanRead) {
            // Fetched before anything else is called, so that later work cannot replace the error
            // text. clearPlan then discards whatever a partly completed read may have left.
            const QString strError = lastErrorText();
            KEEL_LOG_ERROR("Reading the plan of %s failed: %s", pDevice->getName().c_str(),
                           strError.toLocal8Bit().constData());
            clearPlan();
            m_listMessage.append(deviceName(*pDevice) + QStringLiteral(": ") + strError);
        }
        return;
    }
    // Reached when no terminal was online. One offline terminal is enough to choose the offline
    // text, even if other ids were unknown.
    m_listMessage.append(bOfflineSeen ? tr("The device is offline.") : tr("The device is not invalid."));
}

// Runs on a freshly cleared pair of schedules, so an empty weekly plan needs no loading. The mode
// is switched last, and the no-plan text joins the messages that onGetData shows afterwards.
void CPlanEditorFrame::planToView()
{
    const SPlanView view = planView();
    if (view.bNoPlan)
        m_listMessage.append(tr("No Planning for Equipment"));
    if (view.iMode == PlanModeDay)
        m_pDayframe->LoadScheduleTemplate(view.mapDays);
    else if (!view.mapDays.isEmpty())
        m_pScheduleFrame->LoadScheduleTemplate(view.mapDays);
    onScreenWorkTimeTypeChanged(view.iMode);
}

// Tells a deliberate plan from an untouched editor when the read failed. Days without segments do
// not count: a map of seven empty days gives false, one segment on one day gives true. Remove All
// gives true as well, since emptying the plan was then the operator's choice.
bool CPlanEditorFrame::operatorSetAPlan() const
{
    if (m_bCleared)
        return true;
    const Datacourt::PublicScheduleMap mapDays =
        m_iWorkType == PlanModeDay ? m_pDayframe->GetCurTemplateData() : m_pScheduleFrame->GetCurTemplateData();
    return std::any_of(mapDays.cbegin(), mapDays.cend(), [](const auto& segments) { return !segments.empty(); });
}

void CPlanEditorFrame::onClickOK()
{
    m_listMessage.clear();
    // Without the terminal's plan, an empty one is not the operator's: the
    // terminals keep theirs.
    if (!m_bPlanRead && !operatorSetAPlan()) {
        const QString strText = tr("The terminal's current setting could not be read, so nothing was sent.");
        KEEL_LOG_WARN("The plan was not written: %s", strText.toLocal8Bit().constData());
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, this, false, false, false, false);
        return;
    }
    // The plan still holds what was read; it is emptied so that buildPlan starts afresh from the
    // schedule.
    clearPlan();
    // A refused plan leaves the frame open with the segments as entered, so they can be corrected.
    // Once the write job has run, the frame closes whatever each terminal answered.
    if (!viewToPlan())
        return;
    Loomkit::CWaitWatcher::Instance()->Run(this, this, &CPlanEditorFrame::applyToDevices);
    showMessages();
    onHideFrame();
}

// Takes the schedule of the current mode and lets buildPlan convert it; segments on the other page
// are ignored. On failure refused holds the offending segment: 08:00:10 to 08:00:40 is reported as
// "Time08:00:10 and Time08:00:40 can't reach 60s."
bool CPlanEditorFrame::viewToPlan()
{
    const Datacourt::PublicScheduleMap mapDays =
        m_iWorkType == PlanModeDay ? m_pDayframe->GetCurTemplateData() : m_pScheduleFrame->GetCurTemplateData();
    Datacourt::PublicScheduleData refused;
    if (buildPlan(m_iWorkType, mapDays, refused))
        return true;
    const QString strFormat = QStringLiteral("hh:mm:ss");
    const QString strText = tr("Time%1 and Time%2 can't reach 60s.")
                                .arg(refused.beginTime.toString(strFormat), refused.endTime.toString(strFormat));
    KEEL_LOG_ERROR("The plan was not written: %s", strText.toLocal8Bit().constData());
    Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(strText, this, false, false, false, false);
    return false;
}

// Writes the one prepared plan to each online terminal in turn; a failure does not stop the rest.
// An offline, a successful and a failing terminal yield three message lines, whereas an id no
// longer in the registry adds none.
void CPlanEditorFrame::applyToDevices()
{
    if (m_vecDeviceId.empty()) {
        m_listMessage.append(tr("No device is selected."));
        return;
    }
    auto* pScreens = Keel::CSingleton<Datacourt::CScreenDeviceManager>::Instance();
    for (unsigned int nId : m_vecDeviceId) {
        if (nId == kUnusableId) {
            m_listMessage.append(tr("The device is not invalid."));
            continue;
        }
        const auto pDevice = pScreens->findDeviceByID(static_cast<int>(nId));
        if (!pDevice)
            continue;
        const QString strName = deviceName(*pDevice);
        if (!pDevice->isOnline()) {
            m_listMessage.append(tr("The device %1 is not online.").arg(strName));
        } else if (writePlan(pDevice->getLoginHandle())) {
            m_listMessage.append(tr("%1 configure Success.").arg(strName));
        } else {
            const QString strError = lastErrorText();
            KEEL_LOG_ERROR("Writing the plan to %s failed: %s", pDevice->getName().c_str(),
                           strError.toLocal8Bit().constData());
            m_listMessage.append(tr("Set Failed. %1:").arg(strName) + QLatin1Char(' ') + strError);
        }
    }
}

void CPlanEditorFrame::showMessages()
{
    if (!m_listMessage.isEmpty()) {
        Loomkit::CInformationDlg::ShowInformationAtScreenRightBottom(m_listMessage.join(QStringLiteral("\n")), this,
                                                                     false, false, false, false);
    }
}

void CPlanEditorFrame::onTimeRemove()
{
    emit signalDeleteSelectItem();
    update();
}

void CPlanEditorFrame::onTimeRemoveAll()
{
    const int iAnswer =
        Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), tr("Are you sure you want to remove all?"), this,
                                               Loomkit::CWarningDlg::getPixmap(Loomkit::CWarningDlg::PixmapWarning));
    // Any answer but 1 leaves the plan untouched.
    if (iAnswer != 1)
        return;
    if (m_iWorkType == PlanModeDay)
        m_pDayframe->Clear();
    else
        m_pScheduleFrame->Clear();
    // Lets onClickOK send an empty plan even if the read had failed; the next onGetData resets it.
    m_bCleared = true;
    update();
}

void CPlanEditorFrame::onTimeCopy()
{
    // Created on first use and kept, so the connection is made once and a checked day is not
    // delivered twice.
    if (!m_pDaySelect) {
        m_pDaySelect = new Datacourt::PublicScheduleDaySelect(this, false);
        m_pDaySelect->setWindowFlags(Qt::Popup);
        connect(m_pDaySelect, &Datacourt::PublicScheduleDaySelect::SignalCheckedDay, m_pScheduleFrame,
                &Datacourt::PublicScheduleFrame::OnCheckdDay);
    }
    // The selector's day number is one above the schedule's index: index 0 is passed as 1.
    m_pDaySelect->SetCurCheckedDay(m_pScheduleFrame->GetCurDayIndex() + 1);
    // Has to come before width() is used below. The pop-up hangs under the button with right edges
    // aligned: for a button 28 wide and a pop-up 200 wide, x moves 172 to the left.
    m_pDaySelect->adjustSize();
    QPoint position = m_pToolButtonCopy->mapToGlobal(QPoint(0, m_pToolButtonCopy->height()));
    position.rx() += m_pToolButtonCopy->width() - m_pDaySelect->width();
    // The pop-up's own area, whatever frame the platform adds.
    m_pDaySelect->setGeometry(QRect(position, m_pDaySelect->size()));
    m_pDaySelect->show();
}

// Called by the mode box and directly by the code, and brings page, box and button into line with
// the mode. Any other index, such as -1 for a blank box, is stored and hides the copy button, but
// leaves the current page showing.
void CPlanEditorFrame::onScreenWorkTimeTypeChanged(int iIndex)
{
    m_iWorkType = iIndex;
    if (iIndex != PlanModeWeek && iIndex != PlanModeDay) {
        m_pToolButtonCopy->hide();
        return;
    }
    m_pStackedWidget->setCurrentIndex(iIndex);
    // Setting the box from here would otherwise emit its change signal and enter this slot again.
    const QSignalBlocker blocker(m_pComboxWorkType);
    m_pComboxWorkType->setCurrentIndex(iIndex);
    // Copying works on the days of the weekly schedule, to which the day selector is connected.
    m_pToolButtonCopy->setVisible(iIndex == PlanModeWeek);
}

void CPlanEditorFrame::onScenceSelected(bool bSel)
{
    m_pToolButtonCopy->setEnabled(bSel);
}

void CPlanEditorFrame::onDelBtnEnable(bool bEnable)
{
    m_pToolButtonRemove->setEnabled(bEnable);
}

} // namespace Fleetdeck
