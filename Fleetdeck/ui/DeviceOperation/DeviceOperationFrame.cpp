#include "DeviceOperationFrame.h"

#include "ui/CWrappingRow.h"
#include "ui/Configuration/BackLightWidget.h"

#include <Datacourt/CSwitchControlButton.h>
#include <Loomkit/CFile.h>
#include <Loomkit/CIconToolButton.h>
#include <Loomkit/CSecondaryButton.h>
#include <Loomkit/CSlider.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CWarningDlg.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <utility>

namespace Fleetdeck {

namespace {

// Operation codes of signalDeviceControl.
enum ControlCode
{
    ControlPlay = 1,
    ControlStop = 2,
    ControlStopInsert = 4,
    ControlPowerOn = 5,
    ControlShutDown = 6,
    ControlReboot = 7,
    ControlRestore = 8
};

// Plan codes of signalDeviceControlWithState and signalPlanControl.
enum PlanCode
{
    PlanPower = 1,
    PlanVolume = 2,
    PlanInput = 3
};

constexpr int kRowMargin = 12;

QHBoxLayout* row(QVBoxLayout* pColumn, int nHeight)
{
    auto* pRow = new QHBoxLayout;
    pRow->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
    pRow->setSpacing(8);
    auto* pHolder = new QWidget;
    pHolder->setFixedHeight(nHeight);
    pHolder->setLayout(pRow);
    pColumn->addWidget(pHolder);
    return pRow;
}

QLabel* rowLabel(const QString& strText, QWidget* pParent)
{
    auto* pLabel = new QLabel(strText, pParent);
    pLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return pLabel;
}

// A labelled row: the label beside its controls (at the row's right) where
// the panel is wide enough for both, else above them; the caller adds the
// controls to the returned layout.
QHBoxLayout* labelledRow(QVBoxLayout* pColumn, QLabel* pLabel, int nHeight)
{
    auto* pRow = new CWrappingRow(pLabel, nHeight, 24);
    pRow->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
    pRow->followers()->addStretch(1);
    pColumn->addWidget(pRow);
    return pRow->followers();
}

Loomkit::CSecondaryButton* smallButton(const char* szName, const QString& strText, QWidget* pParent)
{
    auto* pButton = new Loomkit::CSecondaryButton(strText, pParent);
    pButton->setObjectName(QString::fromLatin1(szName));
    // Wide enough for its word: the toolkit's button style pads 14 px and
    // draws a 1 px border on each side.
    const int nTextWidth = pButton->fontMetrics().horizontalAdvance(strText) + 2 * (14 + 1) + 2;
    pButton->setMaximumSize(qMax(70, nTextWidth), 32);
    pButton->setMinimumSize(qMax(56, nTextWidth), 32);
    return pButton;
}

Loomkit::CIconToolButton* iconButton(const char* szName, const QString& strText, const char* szIcon, QWidget* pParent)
{
    auto* pButton = new Loomkit::CIconToolButton(pParent);
    pButton->setObjectName(QString::fromLatin1(szName));
    pButton->setText(strText);
    pButton->setIcon(QIcon(QString::fromLatin1(szIcon)));
    pButton->setIconSize(QSize(24, 24));
    pButton->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    pButton->setMinimumSize(64, 48);
    pButton->setMaximumSize(80, 48);
    return pButton;
}

Datacourt::CSwitchControlButton* switchButton(const char* szName, QWidget* pParent)
{
    auto* pSwitch = new Datacourt::CSwitchControlButton(pParent);
    pSwitch->setObjectName(QString::fromLatin1(szName));
    return pSwitch;
}

} // namespace

DeviceOperationFrame::DeviceOperationFrame(QWidget* pParent) : QFrame(pParent)
{
    setupUi();
    connectControls();
    // Nothing is known of a terminal until its settings are read.
    showSettingsUnknown();
}

DeviceOperationFrame::~DeviceOperationFrame()
{
    // A typed volume that the focus change of the closing window commits
    // now is no operator's choice any more: the panel goes without sending.
    m_pVolumeSpinBox->removeEventFilter(this);
    m_pVolumeSlider->removeEventFilter(this);
    m_pVolumeSpinBox->disconnect(this);
    m_pVolumeSlider->disconnect(this);
}

void DeviceOperationFrame::setupUi()
{
    setObjectName(QStringLiteral("DeviceOperationFrame"));
    resize(244, 615);
    setStyleSheet(Loomkit::CFile::ReadAll(QStringList{QStringLiteral("DeviceOperationFrame.qss")},
                                          QStringLiteral(":/VLM/Qss/DeviceManage/")));
    auto* pOuter = new QVBoxLayout(this);
    pOuter->setContentsMargins(0, 0, 0, 0);
    pOuter->setSpacing(0);

    auto* pHeader = new QFrame(this);
    pHeader->setObjectName(QStringLiteral("frameOperationHeader"));
    pHeader->setFixedHeight(36);
    m_pTitle = new QLabel(tr("Terminal Operation"), pHeader);
    m_pTitle->setObjectName(QStringLiteral("labelTitle"));
    auto* pHeaderRow = new QHBoxLayout(pHeader);
    pHeaderRow->setContentsMargins(kRowMargin, 0, kRowMargin, 0);
    pHeaderRow->addWidget(m_pTitle);
    pOuter->addWidget(pHeader);
    m_pReachBox = new QWidget(this);
    m_pReachBox->setObjectName(QStringLiteral("widgetReach"));
    auto* pReachLines = new QVBoxLayout(m_pReachBox);
    pReachLines->setContentsMargins(kRowMargin, 4, kRowMargin, 4);
    pReachLines->setSpacing(0);
    m_pReachLabel = new QLabel(m_pReachBox);
    m_pReachLabel->setObjectName(QStringLiteral("labelReach"));
    m_pReachLabel->setWordWrap(true);
    pReachLines->addWidget(m_pReachLabel);
    // The hidden line keeps its room when there is none: the controls below
    // never move under the pointer when a search hides or shows a tick.
    m_pReachHiddenLabel = new QLabel(hiddenLineText(0), m_pReachBox);
    m_pReachHiddenLabel->setObjectName(QStringLiteral("labelReachHidden"));
    m_pReachHiddenLabel->setWordWrap(true);
    QSizePolicy keepRoom = m_pReachHiddenLabel->sizePolicy();
    keepRoom.setRetainSizeWhenHidden(true);
    m_pReachHiddenLabel->setSizePolicy(keepRoom);
    m_pReachHiddenLabel->hide();
    pReachLines->addWidget(m_pReachHiddenLabel);
    m_pReachBox->hide();
    pOuter->addWidget(m_pReachBox);

    // The rows scroll under the header where the page leaves the column too
    // little room (a small screen, the discovery panel shown below).
    m_pRowsArea = new QScrollArea(this);
    m_pRowsArea->setObjectName(QStringLiteral("scrollAreaOperationRows"));
    m_pRowsArea->setFrameShape(QFrame::NoFrame);
    m_pRowsArea->setWidgetResizable(true);
    m_pRowsArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* pRows = new QWidget;
    pRows->setObjectName(QStringLiteral("widgetOperationRows"));
    // As wide as the column, never wider: the rows share its width as before.
    pRows->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* pColumn = new QVBoxLayout(pRows);
    pColumn->setContentsMargins(0, 0, 0, 0);
    pColumn->setSpacing(0);

    // Three buttons of up to 80 share the narrow panel: a tighter row.
    QHBoxLayout* pPower = row(pColumn, 64);
    pPower->setContentsMargins(6, 0, 6, 0);
    pPower->setSpacing(4);
    m_pPowerOnButton = iconButton("toolButtonPowerOn", tr("Power On"), ":/VLM/Images/DeviceManage/poweron.png", this);
    m_pShutDownButton =
        iconButton("toolButtonShutDown", tr("Shut Down"), ":/VLM/Images/DeviceManage/shutdown.png", this);
    m_pRebootButton = iconButton("toolButtonReboot", tr("Reboot"), ":/VLM/Images/DeviceManage/reboot.png", this);
    pPower->addWidget(m_pPowerOnButton);
    pPower->addWidget(m_pShutDownButton);
    pPower->addWidget(m_pRebootButton);

    QHBoxLayout* pPlay = labelledRow(pColumn, rowLabel(tr("Play/Stop"), this), 44);
    m_pPlayButton = smallButton("pushButtonPlay", tr("Play"), this);
    m_pStopButton = smallButton("pushButtonStop", tr("Stop"), this);
    pPlay->addWidget(m_pPlayButton);
    pPlay->addWidget(m_pStopButton);

    QHBoxLayout* pInsert = labelledRow(pColumn, rowLabel(tr("Insert Play"), this), 44);
    m_pStopInsertButton = smallButton("pushButtonStopInsert", tr("Stop"), this);
    pInsert->addWidget(m_pStopInsertButton);

    row(pColumn, 28)->addWidget(rowLabel(tr("Output Volume"), this));
    QHBoxLayout* pVolume = row(pColumn, 44);
    m_pVolumeSlider = new Loomkit::CSlider(Qt::Horizontal, this);
    m_pVolumeSlider->setObjectName(QStringLiteral("sliderVolume"));
    m_pVolumeSlider->setMinimumWidth(120);
    m_pVolumeSlider->setRange(0, 100);
    m_pVolumeSpinBox = new Loomkit::CSpinBox(this);
    m_pVolumeSpinBox->setObjectName(QStringLiteral("spinBoxValue"));
    m_pVolumeSpinBox->setMinimumSize(58, 32);
    m_pVolumeSpinBox->setMaximumSize(68, 32);
    m_pVolumeSpinBox->setRange(0, 100);
    m_pVolumeSpinBox->setSingleStep(5);
    pVolume->addWidget(m_pVolumeSlider, 1);
    pVolume->addWidget(m_pVolumeSpinBox);

    auto* pBackLightHolder = new QWidget(this);
    auto* pBackLightRow = new QHBoxLayout(pBackLightHolder);
    // The editor's rows keep 8 of their own at the sides: together they line
    // up with the other rows.
    pBackLightRow->setContentsMargins(kRowMargin - 8, 4, kRowMargin - 8, 4);
    pBackLightRow->setSpacing(0);
    m_backLightWidget = new BackLightWidget(pBackLightHolder);
    m_backLightWidget->setObjectName(QStringLiteral("m_backLightWidget"));
    pBackLightRow->addWidget(m_backLightWidget);
    // At least 74 high, and as high as its rows need when its choices wrap
    // (a minimum set on the editor itself would hide what they need).
    pBackLightRow->addSpacerItem(new QSpacerItem(0, 74, QSizePolicy::Fixed, QSizePolicy::Minimum));
    pColumn->addWidget(pBackLightHolder);

    QHBoxLayout* pPowerPlan = labelledRow(pColumn, rowLabel(tr("PowerSwitch"), this), 44);
    m_powerSwitchButton = switchButton("m_powerSwitchButton", this);
    m_powerPlanButton = smallButton("m_powerPlanButton", tr("Set"), this);
    pPowerPlan->addWidget(m_powerSwitchButton);
    pPowerPlan->addWidget(m_powerPlanButton);

    QHBoxLayout* pVolumePlan = labelledRow(pColumn, rowLabel(tr("volumeSwitch"), this), 44);
    m_volumeSwitchButton = switchButton("m_volumeSwitchButton", this);
    m_volumnPlanButton = smallButton("m_volumnPlanButton", tr("Set"), this);
    pVolumePlan->addWidget(m_volumeSwitchButton);
    pVolumePlan->addWidget(m_volumnPlanButton);

    QHBoxLayout* pRestore = labelledRow(pColumn, rowLabel(tr("Default Parameters"), this), 44);
    m_pRestoreButton = smallButton("pushButtonRestore", tr("Restore"), this);
    pRestore->addWidget(m_pRestoreButton);

    QHBoxLayout* pDefaultPlay = labelledRow(pColumn, rowLabel(tr("Default Play Enable"), this), 44);
    m_defalutPlayEnableButton = switchButton("m_defalutPlayEnableButton", this);
    pDefaultPlay->addWidget(m_defalutPlayEnableButton);

    // The input-source plan row stays hidden: its label, switch and button
    // exist for the page's wiring but are never shown.
    QHBoxLayout* pInputPlan = row(pColumn, 44);
    m_pInputSwitchLabel = rowLabel(tr("InputSwitch"), this);
    m_pInputSwitchLabel->setObjectName(QStringLiteral("labelInputSwitch"));
    m_inputSwitchButton = switchButton("m_inputSwitchButton", this);
    m_inputPlanButton = smallButton("m_inputPlanButton", tr("Set"), this);
    pInputPlan->addWidget(m_pInputSwitchLabel, 1);
    pInputPlan->addWidget(m_inputSwitchButton);
    pInputPlan->addWidget(m_inputPlanButton);
    m_pInputSwitchLabel->hide();
    m_inputSwitchButton->hide();
    m_inputPlanButton->hide();
    pInputPlan->parentWidget()->hide();
    pColumn->addStretch(1);
    m_pRowsArea->setWidget(pRows);
    // The panel's own background shows through.
    pRows->setAutoFillBackground(false);
    m_pRowsArea->viewport()->setAutoFillBackground(false);
    pOuter->addWidget(m_pRowsArea, 1);

    // Operations go to the selected terminals: no control takes the focus
    // from the list (the backlight editor keeps its own focus rules), but
    // the volume box takes a typed value.
    setFocusPolicy(Qt::NoFocus);
    for (QWidget* pChild : findChildren<QWidget*>()) {
        if (!m_backLightWidget->isAncestorOf(pChild) && !m_pVolumeSpinBox->isAncestorOf(pChild))
            pChild->setFocusPolicy(Qt::NoFocus);
    }
    m_pVolumeSpinBox->setFocusPolicy(Qt::StrongFocus);
}

void DeviceOperationFrame::connectControls()
{
    for (QAbstractButton* pButton :
         std::initializer_list<QAbstractButton*>{m_pPlayButton, m_pStopButton, m_pStopInsertButton, m_pPowerOnButton,
                                                 m_pShutDownButton, m_pRebootButton, m_pRestoreButton})
        connect(pButton, &QAbstractButton::clicked, this, &DeviceOperationFrame::onDevControl);
    for (QAbstractButton* pSwitch :
         std::initializer_list<QAbstractButton*>{m_powerSwitchButton, m_volumeSwitchButton, m_inputSwitchButton})
        connect(pSwitch, &QAbstractButton::toggled, this, &DeviceOperationFrame::onSwitchControl);
    for (QAbstractButton* pButton :
         std::initializer_list<QAbstractButton*>{m_powerPlanButton, m_volumnPlanButton, m_inputPlanButton})
        connect(pButton, &QAbstractButton::clicked, this, &DeviceOperationFrame::onSwitchPlanControl);
    // A click on the slider's groove or on an arrow of the spin box steps
    // it, and steps again while the button or the key is held; the gesture
    // is one change, sent on release.
    m_pVolumeSlider->installEventFilter(this);
    m_pVolumeSpinBox->installEventFilter(this);
    connect(m_pVolumeSlider, &QSlider::valueChanged, this, &DeviceOperationFrame::onSliderValueChanged);
    // Typed digits are not a change yet: the spin box reports on Enter or
    // when it loses the focus.
    m_pVolumeSpinBox->setKeyboardTracking(false);
    connect(m_pVolumeSpinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DeviceOperationFrame::onSpinBoxValueChanged);
    connect(m_defalutPlayEnableButton, &QAbstractButton::toggled, this, &DeviceOperationFrame::onDefaultPlayEnable);
    connect(m_backLightWidget, &BackLightWidget::signalBackLight, this, &DeviceOperationFrame::signalBackLight);
}

void DeviceOperationFrame::setReachDescriber(std::function<QString()> fnDescribe)
{
    m_fnDescribeReach = std::move(fnDescribe);
}

void DeviceOperationFrame::showReach(int nReached, int nNotInView, int nHidden)
{
    // Short lines: the panel is narrow, and its rows must not scroll for it.
    m_pReachLabel->setText(nReached == 1
                               ? tr("Values go to: 1 terminal (%1 not in view).").arg(nNotInView)
                               : tr("Values go to: %1 terminals (%2 not in view).").arg(nReached).arg(nNotInView));
    m_pReachHiddenLabel->setText(hiddenLineText(nHidden));
    m_pReachHiddenLabel->setVisible(nHidden > 0);
    m_pReachBox->show();
}

QString DeviceOperationFrame::hiddenLineText(int nHidden)
{
    return tr("Hidden by the search, not sent to: %1.").arg(nHidden);
}

bool DeviceOperationFrame::confirmed()
{
    QString strText = tr("Are you sure you want to operator selected device?");
    if (m_fnDescribeReach)
        strText += QStringLiteral("\n\n") + m_fnDescribeReach();
    return Loomkit::CWarningDlg::CheckMessageInfo(tr("Information"), strText, this, QPixmap()) != 0;
}

void DeviceOperationFrame::onDevControl()
{
    struct Control
    {
        QObject* pButton;
        int iCode;
        bool bAsk;
    };
    const Control controls[] = {
        {m_pPowerOnButton, ControlPowerOn, false},
        {m_pPlayButton, ControlPlay, false},
        {m_pShutDownButton, ControlShutDown, true},
        {m_pRebootButton, ControlReboot, true},
        {m_pStopButton, ControlStop, true},
        {m_pRestoreButton, ControlRestore, true},
        {m_pStopInsertButton, ControlStopInsert, true},
    };
    for (const Control& control : controls) {
        if (control.pButton != sender())
            continue;
        m_iControlType = control.iCode;
        if (!control.bAsk || confirmed())
            emit signalDeviceControl(m_iControlType);
        return;
    }
}

void DeviceOperationFrame::onSwitchControl(bool bState)
{
    auto* pSwitch = qobject_cast<Datacourt::CSwitchControlButton*>(sender());
    if (!pSwitch)
        return;
    if (!confirmed()) {
        putBack(pSwitch, bState);
        return;
    }
    if (pSwitch == m_powerSwitchButton) {
        m_powerPlanButton->setEnabled(bState);
        m_iControlType = PlanPower;
    } else if (pSwitch == m_volumeSwitchButton) {
        m_volumnPlanButton->setEnabled(bState);
        m_iControlType = PlanVolume;
    } else {
        m_iControlType = PlanInput;
    }
    emit signalDeviceControlWithState(m_iControlType, bState);
}

void DeviceOperationFrame::onSwitchPlanControl()
{
    if (sender() == m_powerPlanButton)
        m_iControlType = PlanPower;
    else if (sender() == m_volumnPlanButton)
        m_iControlType = PlanVolume;
    else if (sender() == m_inputPlanButton)
        m_iControlType = PlanInput;
    else
        return;
    emit signalPlanControl(m_iControlType);
}

bool DeviceOperationFrame::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pVolumeSlider || pWatched == m_pVolumeSpinBox)
        return filterVolumeGesture(static_cast<QWidget*>(pWatched), pEvent);
    return QFrame::eventFilter(pWatched, pEvent);
}

bool DeviceOperationFrame::filterVolumeGesture(QWidget* pControl, QEvent* pEvent)
{
    const auto isStepKey = [this, pControl](const QEvent* pKeyEvent) {
        const int iKey = static_cast<const QKeyEvent*>(pKeyEvent)->key();
        return pControl == m_pVolumeSpinBox &&
            (iKey == Qt::Key_Up || iKey == Qt::Key_Down || iKey == Qt::Key_PageUp || iKey == Qt::Key_PageDown);
    };
    bool bPress = false;
    bool bRelease = false;
    switch (pEvent->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: bPress = true; break;
    case QEvent::MouseButtonRelease: bRelease = true; break;
    case QEvent::KeyPress: bPress = isStepKey(pEvent); break;
    case QEvent::KeyRelease: bRelease = isStepKey(pEvent) && !static_cast<QKeyEvent*>(pEvent)->isAutoRepeat(); break;
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::WindowBlocked: endVolumeGesture(); break;
    default: break;
    }
    if (m_bDelivering)
        return false;
    if (bPress && m_pHeldVolumeControl != pControl) {
        endVolumeGesture();
        m_pHeldVolumeControl = pControl;
        // From an unknown volume whatever the gesture ends at is a change.
        m_iVolumeAtPress = m_pVolumeSpinBox->isValueUnknown() ? -1 : m_pVolumeSlider->value();
        emit signalVolumeGestureHeld(true);
        if (pEvent->type() != QEvent::MouseButtonPress && pEvent->type() != QEvent::MouseButtonDblClick)
            return false;
        // A press that holds nothing (no step offered, or one whose release
        // was handled before it: a whole click) ends its gesture at once.
        deliver(pControl, pEvent);
        if (!isPressHeld(pControl))
            endVolumeGesture();
        return true;
    }
    if (bRelease && m_pHeldVolumeControl == pControl) {
        // The control counts its steps at the release first; the gesture
        // is sent once after it.
        deliver(pControl, pEvent);
        endVolumeGesture();
        return true;
    }
    return false;
}

void DeviceOperationFrame::deliver(QWidget* pControl, QEvent* pEvent)
{
    m_bDelivering = true;
    QCoreApplication::sendEvent(pControl, pEvent);
    m_bDelivering = false;
}

bool DeviceOperationFrame::isPressHeld(const QWidget* pControl) const
{
    return pControl == m_pVolumeSpinBox ? m_pVolumeSpinBox->isPressHeld() : m_pVolumeSlider->isPressHeld();
}

void DeviceOperationFrame::endVolumeGesture()
{
    if (!m_pHeldVolumeControl)
        return;
    // Nothing steps after the gesture's value is sent, also when the
    // control never got its release (a window took it, or the focus went):
    // the send's busy dialog runs the event loop, and the control's timers
    // with it. Such a gesture keeps the one step its press proves, still as
    // part of the gesture.
    m_pVolumeSpinBox->stopStepping();
    m_pVolumeSlider->stopStepping();
    m_pHeldVolumeControl = nullptr;
    // A gesture that chose no value (steps are not offered from an unknown one) sends nothing.
    if (!m_pVolumeSpinBox->isValueUnknown() && m_pVolumeSlider->value() != m_iVolumeAtPress) {
        m_bVolumeSentFromUnknown = m_iVolumeAtPress < 0;
        emit signalDevicePlayVolumeChanged(m_pVolumeSlider->value());
    }
    emit signalVolumeGestureHeld(false);
}

void DeviceOperationFrame::onSliderValueChanged(int iValue)
{
    const bool bWasUnknown = m_pVolumeSpinBox->isValueUnknown();
    {
        const QSignalBlocker blocker(m_pVolumeSpinBox);
        m_pVolumeSpinBox->setValueUnknown(false);
        m_pVolumeSpinBox->setValue(iValue);
    }
    if (!m_pHeldVolumeControl) {
        m_bVolumeSentFromUnknown = bWasUnknown;
        emit signalDevicePlayVolumeChanged(iValue);
    }
}

void DeviceOperationFrame::onSpinBoxValueChanged(int iValue)
{
    const bool bWasUnknown = m_pVolumeSlider->isValueUnknown();
    {
        const QSignalBlocker blocker(m_pVolumeSlider);
        m_pVolumeSlider->setValueUnknown(false);
        m_pVolumeSlider->setValue(iValue);
    }
    if (!m_pHeldVolumeControl) {
        m_bVolumeSentFromUnknown = bWasUnknown;
        emit signalDevicePlayVolumeChanged(iValue);
    }
}

void DeviceOperationFrame::onDefaultPlayEnable(bool bEnabled)
{
    if (confirmed())
        emit signalDefaultPlay(bEnabled);
    else
        putBack(m_defalutPlayEnableButton, bEnabled);
}

void DeviceOperationFrame::putBack(Datacourt::CSwitchControlButton* pSwitch, bool bState)
{
    if (pSwitch->leftUnknown())
        pSwitch->setUnknown();
    else
        pSwitch->setToggle(!bState);
}

void DeviceOperationFrame::takeBackRefused(Setting eSetting, bool bSent)
{
    switch (eSetting) {
    case PowerSwitch:
    case VolumeSwitch:
    case DefaultPlaySwitch: {
        Datacourt::CSwitchControlButton* pSwitch = eSetting == PowerSwitch ? m_powerSwitchButton
            : eSetting == VolumeSwitch                                     ? m_volumeSwitchButton
                                                                           : m_defalutPlayEnableButton;
        putBack(pSwitch, bSent);
        // A plan is set only while its switch is known to be on.
        if (eSetting == PowerSwitch)
            m_powerPlanButton->setEnabled(pSwitch->isToggled());
        else if (eSetting == VolumeSwitch)
            m_volumnPlanButton->setEnabled(pSwitch->isToggled());
        break;
    }
    case Volume:
        if (m_bVolumeSentFromUnknown) {
            endVolumeGesture();
            showVolume(true);
        }
        break;
    case BackLight:
        if (m_backLightWidget->lastAnnouncedFromUnknown())
            m_backLightWidget->setBackLightUnknown();
        break;
    }
}

void DeviceOperationFrame::setOperationEnabled(bool bEnabled)
{
    for (QWidget* pControl : std::initializer_list<QWidget*>{
             m_pPlayButton, m_pStopButton, m_pStopInsertButton, m_pPowerOnButton, m_pShutDownButton, m_pRebootButton,
             m_pRestoreButton, m_powerSwitchButton, m_volumeSwitchButton, m_inputSwitchButton, m_inputPlanButton,
             m_pVolumeSlider, m_pVolumeSpinBox, m_backLightWidget, m_defalutPlayEnableButton})
        pControl->setEnabled(bEnabled);
    m_powerPlanButton->setEnabled(bEnabled && m_powerSwitchButton->isToggled());
    m_volumnPlanButton->setEnabled(bEnabled && m_volumeSwitchButton->isToggled());
}

void DeviceOperationFrame::setVolumeValue(int iValue)
{
    showVolume(false, iValue);
}

void DeviceOperationFrame::showVolume(bool bUnknown, int iValue)
{
    if (m_pHeldVolumeControl) {
        // A value shown during a gesture is the terminal's (or one already
        // sent). The very value the gesture began from changes nothing of
        // it; another stops it where it is, and only a change from that
        // value is sent.
        if (!bUnknown && iValue == m_iVolumeAtPress)
            return;
        m_pVolumeSpinBox->stopStepping();
        m_pVolumeSlider->stopStepping();
        m_iVolumeAtPress = bUnknown ? -1 : iValue;
    }
    const QSignalBlocker blockSlider(m_pVolumeSlider);
    const QSignalBlocker blockSpinBox(m_pVolumeSpinBox);
    // The box's own editor reports every text it is given as typed; setting
    // the value then ends what was typed without a change to commit.
    const QSignalBlocker blockEditor(m_pVolumeSpinBox->findChild<QLineEdit*>());
    m_pVolumeSlider->setValueUnknown(bUnknown);
    m_pVolumeSpinBox->setValueUnknown(bUnknown);
    if (bUnknown) {
        m_pVolumeSpinBox->setValue(m_pVolumeSpinBox->minimum());
    } else {
        m_pVolumeSlider->setValue(iValue);
        m_pVolumeSpinBox->setValue(iValue);
    }
}

void DeviceOperationFrame::setPowerSwitch(bool bOn)
{
    m_powerSwitchButton->setToggle(bOn);
    m_powerPlanButton->setEnabled(bOn);
}

void DeviceOperationFrame::setVolumeSwitch(bool bOn)
{
    m_volumeSwitchButton->setToggle(bOn);
    m_volumnPlanButton->setEnabled(bOn);
}

void DeviceOperationFrame::setBackLight(bool bAutoLight, int iMode, int iLevel)
{
    m_backLightWidget->setBackLight(bAutoLight, iMode, iLevel);
}

void DeviceOperationFrame::setDefaultPlayEnable(bool bEnabled)
{
    m_defalutPlayEnableButton->setToggle(bEnabled);
}

void DeviceOperationFrame::showSettingsUnknown()
{
    // No value shown: a gesture stops there and has nothing to send.
    showVolume(true);
    endVolumeGesture();
    m_backLightWidget->setBackLightUnknown();
    for (Datacourt::CSwitchControlButton* pSwitch :
         {m_powerSwitchButton, m_volumeSwitchButton, m_defalutPlayEnableButton})
        pSwitch->setUnknown();
    // A plan is set only while its switch is known to be on.
    m_powerPlanButton->setEnabled(false);
    m_volumnPlanButton->setEnabled(false);
}

} // namespace Fleetdeck
