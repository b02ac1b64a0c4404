/*
 * Runs the property pane of a program window: it fits the form's controls to the device capability
 * once, then shows and loads whichever window it is handed. The constructor builds the form, fills
 * combo boxes and ranges, and only then connects the controls to the slots. After that,
 * setWindowDataContainer moves the pane from one window to the next: it drops the old model's
 * signals, connects the new one's, shows rows by the window's pane mask and loads their values.
 * The window is held through a weak pointer, so the pane never keeps it alive. Capability flags
 * stored at construction can keep a row hidden even when the mask asks for it.
 */
#include "properties/CWindowPropertyWidget.h"

#include "model/CWindowDataContainer.h"
#include "model/CapabilityManager.h"
#include "model/ClockIconStyle.h"
#include "model/JumpType.h"
#include "model/PopupType.h"
#include "model/ScrollDirection.h"
#include "model/SwitchEffect.h"
#include "model/TimeUnit.h"
#include "properties/CMediaPromptPlayer.h"
#include "properties/CWindowPropertyForm.h"
#include "properties/CSpinBoxRangeNotice.h"
#include "properties/PropertyHelpers.h"

#include <Datacourt/CColorLabel.h>
#include <Datacourt/CSelectPictureLineEdit.h>
#include <Datacourt/CVLMValidatePasswordLineEdit.h>
#include <Datacourt/ProgramType.h>
#include <Loomkit/CCheckBox.h>
#include <Loomkit/CComboBox.h>
#include <Loomkit/CComplexVerScrollBar.h>
#include <Loomkit/CDateTimeEdit.h>
#include <Loomkit/CLineEdit.h>
#include <Loomkit/CSpinBox.h>
#include <Loomkit/CToolPushButton.h>

#include <QButtonGroup>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>
#include <initializer_list>

namespace Canvasmith {

using Skillgrid::TinyCapability::CapElement;
using Pane = CWindowDataContainer::PaneMaskBit;

namespace {

// Both prefixes end in a slash so that a node name can be appended directly.
const std::string kWindowsPath = "WindowsList/Windows/";
// Built from kWindowsPath, so it has to stay below it: strings at namespace scope are initialized
// in the order they are defined. With pageTime appended, the path is
// WindowsList/Windows/PlayItemList/PlayItem/pageTime.
const std::string kPlayItemPath = kWindowsPath + "PlayItemList/PlayItem/";

// Fills a combo box with the capability's words, in file order: the text
// of each word's value with the value as item data.
template<class Words>
void fillWords(Loomkit::CComboBox* pComboBox, const CapElement& element)
{
    // Clearing the box and adding the first item both move the current index. Blocked signals keep
    // that from reaching a slot as if the user had chosen something; the blocker restores the
    // former state on return.
    const QSignalBlocker blocker(pComboBox);
    pComboBox->clear();
    for (const std::string& strWord : element.opt) {
        // The number is stored as item data because the row depends on the order of the words in
        // the capability. setItemToolTip finds its entry through this number.
        const int iValue = Words::string2Type(strWord);
        pComboBox->addItem(Words::type2QString(iValue), iValue);
    }
}

// Sets the range the capability gives and a tool tip naming both bounds.
void applyRange(Loomkit::CSpinBox* pSpinBox, int iMin, int iMax, const QString& strToolTip)
{
    // setRange pulls a value outside the new bounds back inside and would then emit valueChanged,
    // which a connected slot would take for an edit.
    const QSignalBlocker blocker(pSpinBox);
    // If the maximum is below the minimum, Qt makes the minimum the only legal value.
    pSpinBox->setRange(iMin, iMax);
    // Each arg call replaces the lowest numbered marker left, so the minimum has to come first: 10
    // and 400 turn [%1~%2] into [10~400].
    pSpinBox->setToolTip(strToolTip.arg(iMin).arg(iMax));
    CSpinBoxRangeNotice::attach(pSpinBox);
}

// Sets the tool tip of the entry with this item data. The capability may not offer the value;
// findData then returns -1 and nothing is set.
void setItemToolTip(Loomkit::CComboBox* pComboBox, int iValue, const QString& strToolTip)
{
    const int iIndex = pComboBox->findData(iValue);
    if (iIndex >= 0)
        pComboBox->setItemData(iIndex, strToolTip, Qt::ToolTipRole);
}

} // namespace

// The order matters. setupUi comes first because every form pointer is null before it. The status
// button group has to exist before makeConnections uses it as a sender, and initControls runs
// before the connections so that filling the controls cannot call a slot.
CWindowPropertyWidget::CWindowPropertyWidget(QWidget* pParent) : QWidget(pParent), m_pForm(new CWindowPropertyForm)
{
    m_pForm->setupUi(this);
    // The list type is spelled out because the two pointers have different classes, from which a
    // braced list cannot deduce a common one. Each area takes ownership of the scroll bar it is
    // given and deletes its former one.
    for (QAbstractScrollArea* pArea :
         std::initializer_list<QAbstractScrollArea*>{m_pForm->scrollArea, m_pForm->contentListWidget}) {
        pArea->setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(pArea));
        pArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    m_pForm->backgroundTransparencySpinBox->setSuffix(tr(" %"));
    m_pForm->channelSelectLineEdit->setPlaceholderText(tr("ForExample") + QStringLiteral(": 7,17"));
    // The field shares its class with the password edit, but a channel list has to be readable
    // while it is typed.
    m_pForm->channelSelectLineEdit->setNormalEcho(true);

    // The ids are the contract with onShowDifBackPicChanged, which gets nothing else: 0 for
    // normal, 1 for abnormal. The group is a child of the pane, and adding a button to it does not
    // change the button's parent.
    m_pStatusButtonGroup = new QButtonGroup(this);
    m_pStatusButtonGroup->addButton(m_pForm->m_pAbnormalBtn, 1);
    m_pStatusButtonGroup->addButton(m_pForm->m_pNormalBtn, 0);

    initControls();
    makeConnections();
    // Has to follow setupUi, or the form's own caption would replace it. Without a translation
    // loaded it reads NVR IPAddress.
    m_pForm->ipAddressLabel->setText(tr("NVR") + QLatin1Char(' ') + tr("IPAddress"));
    setPromptPlayer(std::make_unique<CMediaPromptPlayer>());
}

// Defaulted here, where the form and the prompt player are complete types, which a smart pointer
// needs in order to delete them.
CWindowPropertyWidget::~CWindowPropertyWidget() = default;

// Reads the page capability once, at construction. A control whose node does not exist keeps what
// setupUi gave it. The offered flags set here are kept because rows are shown and hidden later,
// for each window, without reading these nodes again.
void CWindowPropertyWidget::initControls()
{
    const Skillgrid::TinyCapability::Page& pageCap = CapabilityManager::Instance()->getPageCap();
    // The return type is written out because a lambda would otherwise return the element by value
    // and copy it with its options on every lookup.
    const auto element = [&pageCap](const std::string& strPath) -> const CapElement& {
        return pageCap.element(strPath);
    };
    CWindowPropertyForm& ui = *m_pForm;

    const CapElement& touch = element(kWindowsPath + "TouchProperty");
    // First of the three conditions in isTouchAvailable; without the node no window gets touch
    // rows.
    m_bTouchOffered = touch.exist;
    if (touch.exist) {
        fillWords<PopupType>(ui.windowTypeComboBox, touch.child("windType"));
        // Tool tips belong to items, so they have to be set after fillWords, which clears the box.
        setItemToolTip(ui.windowTypeComboBox, PopupType::Popup, tr("Click dropdown list to show options."));
        fillWords<JumpType>(ui.switchingMethodComboBox, touch.child("hyperlinkType"));
        setItemToolTip(ui.switchingMethodComboBox, JumpType::Window, tr("The way to jump to the popup window."));
        setItemToolTip(ui.switchingMethodComboBox, JumpType::Page, tr("The way to Jump to other page."));
    }
    const CapElement& duration = element(kPlayItemPath + "PlayDuration/duration");
    if (duration.exist)
        applyRange(ui.playDurationSpinBox, duration.min, duration.max, tr("Play Duration Range [%1~%2]"));
    const CapElement& durationTypes = element(kPlayItemPath + "PlayDuration/durationType");
    // Needs the node and a list of options in it. The words are copied instead of being put into
    // the combo box here, so they are at hand for filling it later.
    m_bDurationTypesOffered = durationTypes.exist && durationTypes.hasOpt;
    m_vecDurationTypeWords = durationTypes.opt;
    const CapElement& pageTime = element(kPlayItemPath + "pageTime");
    if (pageTime.exist)
        applyRange(ui.pageTimeSpinBox, pageTime.min, pageTime.max, tr("Page Time Range [%1~%2]"));
    const CapElement& switchEffect = element(kPlayItemPath + "switchEffect");
    // setSwitchEffectVisible combines this flag with the caller's wish, so a box that was never
    // filled stays hidden.
    m_bSwitchEffectOffered = switchEffect.exist;
    if (switchEffect.exist)
        fillWords<SwitchEffect>(ui.switchEffectComboBox, switchEffect);

    // Each child is checked by itself, because the effect node may exist with only some of its
    // settings.
    const CapElement& effect = element(kPlayItemPath + "CharactersEffect");
    if (effect.exist) {
        if (effect.child("scrollDirection").exist)
            fillWords<ScrollDirection>(ui.scrollingDirectionComboBox, effect.child("scrollDirection"));
        const CapElement& speed = effect.child("scrollSpeed");
        if (speed.exist)
            applyRange(ui.scrollingSpeedSpinBox, speed.min, speed.max, tr("Scrolling Speed Range [%1~%2]"));
        const CapElement& transparent = effect.child("backTransparent");
        if (transparent.exist) {
            // The box shows percent; only the maximum is converted.
            const int iMax = static_cast<int>(std::lround(transparent.max * 100.0 / 255.0));
            // A maximum of 255 gives 100, and 128 gives 50.2, which becomes 50. Rounding matters
            // near the top: 254 gives 99.6 and so 100, where a plain cast would cut it to 99.
            applyRange(ui.backgroundTransparencySpinBox, transparent.min, iMax,
                       tr("Background Transparency Range [%1~%2]"));
        }
        const CapElement& fontSize = effect.child("fontSize");
        if (fontSize.exist)
            applyRange(ui.fontSizeSpinBox, fontSize.min, fontSize.max, tr("Font Size Range [%1~%2]"));
    }
    const CapElement& timeUnit = element(kWindowsPath + "Countdown/timeUnit");
    if (timeUnit.exist)
        fillWords<TimeUnit>(ui.unitComboBox, timeUnit);
    const CapElement& clockIcon = element(kWindowsPath + "ClockParam/ClockIcon/type");
    if (clockIcon.exist)
        fillWords<ClockIconStyle>(ui.clockStyleComboBox, clockIcon);
    // These bounds are constants, so the box gets its range whatever the capability contains.
    applyRange(ui.contentFontSizeSpinBox, 10, 400, tr("Font Size Range [%1~%2]"));
    // Read by setWindowDataContainer, which shows the audio row only if this flag and the window's
    // sound bit are both set.
    m_bAudioOffered = element(kWindowsPath + "enabledAudio").exist;
    const CapElement& eventParam = element(kWindowsPath + "EventParam");
    if (eventParam.exist)
        initEventControls(eventParam);
}

// Connects every control to its slot through one table. The signatures are strings that Qt
// resolves at run time: a misspelled signal or slot still compiles, and connect then fails with no
// more than a warning. Renaming a slot therefore means changing its string here, letter for
// letter. Run it once only, since a second run would call each slot twice per change.
void CWindowPropertyWidget::makeConnections()
{
    // One row of the table. The sender is a plain QObject so that widgets and the button group fit
    // into the same array.
    struct Connection
    {
        QObject* pSender;
        const char* pszSignal;
        const char* pszSlot;
    };
    CWindowPropertyForm& ui = *m_pForm;
    // Several controls may share a slot, and its arguments do not tell which one changed. The four
    // window geometry boxes share one, the four content geometry boxes another, the six event text
    // fields a third, and the three audio paths share the clear slot. Whoever adds a control to
    // such a group has to make sure that the slot covers it.
    const Connection connections[] = {
        {ui.windowPositionXSpinBox, SIGNAL(valueChanged(int)), SLOT(onWindowPositionValueChanged(int))},
        {ui.windowPositionYSpinBox, SIGNAL(valueChanged(int)), SLOT(onWindowPositionValueChanged(int))},
        {ui.windowWidthSpinBox, SIGNAL(valueChanged(int)), SLOT(onWindowPositionValueChanged(int))},
        {ui.windowHeightSpinBox, SIGNAL(valueChanged(int)), SLOT(onWindowPositionValueChanged(int))},
        {ui.windowTypeComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onWindowTypeChanged(int))},
        {ui.switchingMethodComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onSwitchingMethodChanged(int))},
        {ui.switchToComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onSwitchToChanged(int))},
        {ui.durationTypeComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onDurationTypeChanged(int))},
        {ui.switchEffectComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onSwitchEffectChanged(int))},
        {ui.scrollingDirectionComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onScrollingDirectionChanged(int))},
        {ui.playDurationSpinBox, SIGNAL(valueChanged(int)), SLOT(onPlayDurationChanged(int))},
        {ui.pageTimeSpinBox, SIGNAL(valueChanged(int)), SLOT(onPageTimeChanged(int))},
        {ui.scrollingSpeedSpinBox, SIGNAL(valueChanged(int)), SLOT(onScrollingSpeedChanged(int))},
        {ui.fontSizeSpinBox, SIGNAL(valueChanged(int)), SLOT(onFontSizeChanged(int))},
        {ui.backgroundTransparencySpinBox, SIGNAL(valueChanged(int)), SLOT(onBackgroundTransparencyChanged(int))},
        {ui.enableAudioCheckBox, SIGNAL(stateChanged(int)), SLOT(onEnableAudioChanged(int))},
        {ui.fontColorLabel, SIGNAL(SignalColorChanged()), SLOT(onFontColorChanged())},
        {ui.bgColorLabel, SIGNAL(SignalColorChanged()), SLOT(onBackgroundColorChanged())},
        {ui.contentPositionXSpinBox, SIGNAL(valueChanged(int)), SLOT(onSubWindowPositionValueChanged(int))},
        {ui.contentPositionYSpinBox, SIGNAL(valueChanged(int)), SLOT(onSubWindowPositionValueChanged(int))},
        {ui.contentWidthSpinBox, SIGNAL(valueChanged(int)), SLOT(onSubWindowPositionValueChanged(int))},
        {ui.contentHeightSpinBox, SIGNAL(valueChanged(int)), SLOT(onSubWindowPositionValueChanged(int))},
        {ui.bgPictureLineEdit, SIGNAL(signalSelect()), SLOT(onSelectBackgroundPicture())},
        {ui.bgPictureLineEdit, SIGNAL(signalClear()), SLOT(onClearBackgroundPicture())},
        {ui.bgAlarmPictureLineEdit, SIGNAL(signalSelect()), SLOT(onSelectBackgroundPicture())},
        {ui.bgAlarmPictureLineEdit, SIGNAL(signalClear()), SLOT(onClearBackgroundPicture())},
        {ui.IconPicSelectLineEdit, SIGNAL(signalSelect()), SLOT(onSelectSubWindowIcon())},
        {ui.IconPicSelectLineEdit, SIGNAL(signalClear()), SLOT(onClearSubWindowIcon())},
        {ui.materialLineEdit, SIGNAL(signalSelect()), SLOT(onSelectSingleMaterial())},
        {ui.layoutStyleComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onLayoutStyleChanged(int))},
        {ui.unitComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onUnitChanged(int))},
        {ui.clockStyleComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onClockStyleChanged(int))},
        {ui.ipTypeComboBox, SIGNAL(currentIndexChanged(int)), SLOT(onEventIpVersionChanged(int))},
        {ui.contentFontSizeSpinBox, SIGNAL(valueChanged(int)), SLOT(onContentFontSizeChanged(int))},
        {ui.enableNVR, SIGNAL(stateChanged(int)), SLOT(onEnableNVRChanged(int))},
        {ui.enableMask, SIGNAL(stateChanged(int)), SLOT(onEnableMaskVoice(int))},
        {ui.enableTerm, SIGNAL(stateChanged(int)), SLOT(onEnableTermVoice(int))},
        {ui.enablePeopleCount, SIGNAL(stateChanged(int)), SLOT(onEnablePeopleCountVoice(int))},
        {ui.contentFontColorLabel, SIGNAL(SignalColorChanged()), SLOT(onContentFontColorChanged())},
        {ui.contentBackColorLabel, SIGNAL(SignalColorChanged()), SLOT(onContentBackColorChanged())},
        {ui.contentAlarmFontColorLabel, SIGNAL(SignalColorChanged()), SLOT(onContentFontAlarmColorChanged())},
        {ui.contentListWidget, SIGNAL(itemSelectionChanged()), SLOT(onSubWindowSelectionChanged())},
        {ui.contentListWidget, SIGNAL(itemChanged(QListWidgetItem*)),
         SLOT(onSubWindowListItemChanged(QListWidgetItem*))},
        {ui.terminationDateTimeEdit, SIGNAL(dateTimeChanged(const QDateTime&)),
         SLOT(onTerminationDateTimeChanged(const QDateTime&))},
        {ui.ipAddressLineEdit, SIGNAL(textChanged(const QString&)), SLOT(onEventInfoChanged(const QString&))},
        {ui.portNumberLineEdit, SIGNAL(textChanged(const QString&)), SLOT(onEventInfoChanged(const QString&))},
        {ui.passwordLineEdit, SIGNAL(textChanged(const QString&)), SLOT(onEventInfoChanged(const QString&))},
        {ui.userNameLineEdit, SIGNAL(textChanged(const QString&)), SLOT(onEventInfoChanged(const QString&))},
        {ui.maxCountLineEdit, SIGNAL(textChanged(const QString&)), SLOT(onEventInfoChanged(const QString&))},
        {ui.channelSelectLineEdit, SIGNAL(textChanged(const QString&)), SLOT(onEventInfoChanged(const QString&))},
        {m_pStatusButtonGroup, SIGNAL(buttonClicked(int)), SLOT(onShowDifBackPicChanged(int))},
        {ui.MaskAudioPath, SIGNAL(signalSelect()), SLOT(onMaskAudioPathChange())},
        {ui.termAudioPath, SIGNAL(signalSelect()), SLOT(onTempAudioPathChange())},
        {ui.peopleAudioPath, SIGNAL(signalSelect()), SLOT(onPeopleCountingAudioPathChange())},
        {ui.MaskAudioPath, SIGNAL(signalClear()), SLOT(onClearAudioFile())},
        {ui.termAudioPath, SIGNAL(signalClear()), SLOT(onClearAudioFile())},
        {ui.peopleAudioPath, SIGNAL(signalClear()), SLOT(onClearAudioFile())},
        {ui.toolButtonMaskAudio, SIGNAL(clicked()), SLOT(onMaskListenVoice())},
        {ui.toolButtonTermAudio, SIGNAL(clicked()), SLOT(onTermLsitenVoice())},
        {ui.toolButtonPeopleAudio, SIGNAL(clicked()), SLOT(onPeopleCountVoice())},
    };
    for (const Connection& connection : connections)
        connect(connection.pSender, connection.pszSignal, this, connection.pszSlot);

    // Only user editing is blocked; code can still set the text.
    m_pForm->windowNameLineEdit->setReadOnly(true);
    // A typed value arrives only when editing finishes.
    for (Loomkit::CSpinBox* pBox : {m_pForm->windowPositionXSpinBox, m_pForm->windowPositionYSpinBox,
                                    m_pForm->windowWidthSpinBox, m_pForm->windowHeightSpinBox})
        pBox->setKeyboardTracking(false);
    for (Loomkit::CToolPushButton* pButton :
         {m_pForm->toolButtonMaskAudio, m_pForm->toolButtonTermAudio, m_pForm->toolButtonPeopleAudio})
        pButton->setToolTip(tr("VoiceAuditionTiXkFSeBqy"));
}

// Points the pane at another window. It detaches the old model, attaches the new one, resets what
// was selected, sets row visibility from the mask and then loads values for the bits that are set.
// Loading comes after the visibility pass, and the content rows come last because they are first
// hidden as a whole.
void CWindowPropertyWidget::setWindowDataContainer(const std::weak_ptr<CWindowDataContainer>& pWindow)
{
    show();
    setAttribute(Qt::WA_DontShowOnScreen, false);
    // The null signal and slot act as wildcards and remove all connections from the old model to
    // this pane, the lambda for enableNVR included. Without this a window no longer shown would
    // still write into the controls, and setting the same window twice would double every call. If
    // the old model is already destroyed, Qt has dropped its connections itself.
    if (const auto pOld = m_pWindowDataContainer.lock())
        QObject::disconnect(pOld.get(), nullptr, this, nullptr);
    // The shared pointer keeps the model alive until the end of the call, so the raw pointers
    // taken from it below stay valid.
    const auto pModel = pWindow.lock();
    if (!pModel)
        return;
    // Stored weakly, so it has to be locked again and checked at each later use.
    m_pWindowDataContainer = pWindow;
    CWindowDataContainer* pWindowModel = pModel.get();
    connect(pWindowModel, &CWindowDataContainer::signalCurrentWindowPositionChanged, this,
            &CWindowPropertyWidget::onCurrentWindowPositionChanged);
    connect(pWindowModel, &CWindowDataContainer::signalSubWindowPositionChanged, this,
            &CWindowPropertyWidget::onSubWindowPositionChanged);
    connect(pWindowModel, &CWindowDataContainer::signalSubWindowFontSizeChanged, this,
            &CWindowPropertyWidget::onSubWindowFontSizeChanged);
    connect(pWindowModel, &CWindowDataContainer::signalSelectedPlayItemChanged, this,
            &CWindowPropertyWidget::onSelectedPlayItemChanged);
    connect(pWindowModel, &CWindowDataContainer::signalSelectedSubWindowChanged, this,
            &CWindowPropertyWidget::onSelectedSubWindowChanged);
    connect(pWindowModel, &CWindowDataContainer::signalTransformationChanged, this,
            &CWindowPropertyWidget::onTransformationChanged);
    connect(pWindowModel, &CWindowDataContainer::signalSingleMaterialChanged, this,
            &CWindowPropertyWidget::onSingleMaterialChanged);
    connect(pWindowModel, &CWindowDataContainer::signalWindowLockStateChanged, this,
            &CWindowPropertyWidget::onWindowLockStateChanged);
    connect(pWindowModel, &CWindowDataContainer::signalDeAudioChanged, this, &CWindowPropertyWidget::onDeAudioChanged);
    // Passing the pane as context ties the lambda to its lifetime. It also makes the wildcard
    // disconnect above find this connection, which it could not do for a lambda without a
    // receiver.
    connect(pModel.get(), &CWindowDataContainer::signalEnableNVRCheck, this,
            [this](bool bEnable) { m_pForm->enableNVR->setEnabled(bEnable); });

    // The indexes refer to play items of the previous window and mean nothing in the new one.
    m_vecSelectedPlayItemIndex.clear();
    // One bit per group of rows. Most groups are tested twice, once for showing the rows and once
    // for loading them, so a new bit usually needs an entry in both halves.
    const int iMask = pModel->getPaneMask();
    // Worked out once and used for both the touch rows and loadTouchProperty, so that the two
    // cannot disagree.
    const bool bTouch = isTouchAvailable(pModel->getWinMaterialInfo());
    CWindowPropertyForm& ui = *m_pForm;

    setTouchRowsVisible(bTouch && (iMask & Pane::PaneTouch));
    // The play item rows start hidden whatever the mask says, since no play item is selected at
    // this point. The same goes for the text, switch effect and page time rows below.
    showWidgets({ui.playDurationTitle, ui.playDurationSpinBox, ui.durationTypeTitle, ui.durationTypeComboBox}, false);
    setTextPropertyVisible(false);
    setSwitchEffectVisible(false);
    showWidgets({ui.pageTimeTitle, ui.pageTimeSpinBox}, false);
    // The capability is checked here and not inside setMuteVisible. loadMute further down tests
    // the sound bit alone, so the value is loaded even where the row stays hidden.
    setMuteVisible((iMask & Pane::PaneSound) && m_bAudioOffered);
    showWidgets({ui.bgPictureTitle, ui.bgPictureLineEdit}, iMask & Pane::PaneBackgroundPicture);
    showWidgets({ui.materialTitle, ui.materialLineEdit}, iMask & Pane::PaneApp);
    showWidgets({ui.layoutStyleTitle, ui.layoutStyleComboBox, ui.saveTemplateBtn}, false);
    showWidgets({ui.contentListWidget}, iMask & Pane::PaneSubWindows);
    showWidgets({ui.terminationTimeTitle, ui.terminationDateTimeEdit, ui.unitTitle, ui.unitComboBox},
                iMask & Pane::PaneCountdown);
    setEventGroupVisible(iMask & Pane::PaneEvent);
    showWidgets({ui.playPropertyTitle}, false);
    // One heading serves two kinds of window, so either bit is enough to show it.
    showWidgets({ui.contentSettingsTitle}, iMask & (Pane::PaneSubWindows | Pane::PaneCountdown));

    setPlayControlsEnabled(true);

    if (iMask & Pane::PanePositionSize)
        loadWindowGeometry();
    // Has to stay the same condition as the one given to setTouchRowsVisible, so that values are
    // loaded exactly when the rows are shown.
    if (bTouch && (iMask & Pane::PaneTouch))
        loadTouchProperty();
    if (iMask & Pane::PaneSound)
        loadMute();
    if (iMask & Pane::PaneBackgroundPicture)
        loadBackgroundPicture();
    if (iMask & Pane::PaneApp)
        loadSingleMaterial();
    // Reset before the list is loaded, so that the kind selected in the previous window does not
    // carry over.
    m_enumSelectedSubWindow = SubWindowType::NoSubWindow;
    if (iMask & Pane::PaneSubWindows)
        loadSubWindowList();

    // Has to come before showContentSettings, or the rows just opened for a countdown would vanish
    // again. A countdown opens its rows directly, with RemainingTime as the fixed kind, and needs
    // no selection in the list.
    hideContentSettings();
    if (iMask & Pane::PaneCountdown) {
        showContentSettings(SubWindowType::RemainingTime);
        loadCountdown();
    }
    if (iMask & Pane::PaneEvent)
        loadEventSettings();

    show();
    setAttribute(Qt::WA_DontShowOnScreen, false);
}

// Touch needs all three: a page capability with the touch node, a program type that supports it
// and a material that may be touched. The tests run from left to right and stop at the first
// failure, so the stored flag spares the two lookups.
bool CWindowPropertyWidget::isTouchAvailable(const Datacourt::ProgramModuleNameSpace::WinMaterialInfo& info) const
{
    return m_bTouchOffered && isTouchProgram() && isTouchMaterial(info);
}

// Turns the pane's program type into the capability's word and looks it up in the program list.
// The first entry with that word decides, even if it says no. A type without an entry counts as
// unsupported.
bool CWindowPropertyWidget::isTouchProgram() const
{
    const std::string strType =
        Datacourt::ProgramType::type2String(static_cast<Datacourt::ProgramType::Type>(m_enumProgramType));
    const auto& programCaps = CapabilityManager::Instance()->getProgramDynamicCap();
    for (const auto& programCap : programCaps.ProgramCapList)
        if (programCap.programType == strType)
            return programCap.isSupportTouch;
    return false;
}

// Checks the material in two steps: its main type has to be offered, then its subtype in the list
// that belongs to it. A static material thus needs static under materialType and its own kind
// under staticMaterialType. Main types other than static and other have no second list here and
// are refused, even if the first list offers them.
bool CWindowPropertyWidget::isTouchMaterial(const Datacourt::ProgramModuleNameSpace::WinMaterialInfo& info)
{
    const auto& touchCap = CapabilityManager::Instance()->getTouchWidMatarial();
    if (!touchCap.element("materialType").offers(info.materialType))
        return false;
    if (info.materialType == "static")
        return touchCap.element("staticMaterialType").offers(info.staticMaterialType);
    if (info.materialType == "other")
        return touchCap.element("otherType").offers(info.otherType);
    return false;
}

// Covers the window type, the switching method, its target and the section heading, so the heading
// never stands alone.
void CWindowPropertyWidget::setTouchRowsVisible(bool bVisible)
{
    CWindowPropertyForm& ui = *m_pForm;
    showWidgets({ui.windowTypeTitle, ui.windowTypeComboBox, ui.switchingMethodTitle, ui.switchingMethodComboBox,
                 ui.switchToTitle, ui.switchToComboBox, ui.eventTypeTitle},
                bVisible);
}

// Includes the scrolling direction and speed, which the form declares among the play items but
// which go with the text rows.
void CWindowPropertyWidget::setTextPropertyVisible(bool bVisible)
{
    CWindowPropertyForm& ui = *m_pForm;
    showWidgets({ui.textPropertyTitle, ui.fontSizeTitle, ui.fontSizeSpinBox, ui.fontColorTitle, ui.fontColorLabel,
                 ui.bgColorTitle, ui.bgColorLabel, ui.backgroundTransparencyTitle, ui.backgroundTransparencySpinBox,
                 ui.scrollingDirectionTitle, ui.scrollingDirectionComboBox, ui.scrollingSpeedTitle,
                 ui.scrollingSpeedSpinBox},
                bVisible);
}

// The capability has the last word: passing true still leaves the row hidden if the device offers
// no switch effect.
void CWindowPropertyWidget::setSwitchEffectVisible(bool bVisible)
{
    showWidgets({m_pForm->switchEffectTitle, m_pForm->switchEffectComboBox}, bVisible && m_bSwitchEffectOffered);
}

// Unlike setSwitchEffectVisible it applies no capability flag, so each caller has to combine
// m_bAudioOffered with its own condition.
void CWindowPropertyWidget::setMuteVisible(bool bVisible)
{
    showWidgets({m_pForm->muteTitle, m_pForm->enableAudioCheckBox}, bVisible);
}

// Switches every row of an event window together, including the alarm picture and the two status
// buttons. The normal background picture is left out because its own mask bit controls it. Hiding
// the voice prompt frame also hides whatever widgets it contains.
void CWindowPropertyWidget::setEventGroupVisible(bool bVisible)
{
    CWindowPropertyForm& ui = *m_pForm;
    showWidgets({ui.eventPropertyTitle,
                 ui.ipTypeLabel,
                 ui.ipTypeComboBox,
                 ui.ipAddressLabel,
                 ui.ipAddressLineEdit,
                 ui.portNumberLabel,
                 ui.portNumberLineEdit,
                 ui.passwordLabel,
                 ui.passwordLineEdit,
                 ui.userNameLabel,
                 ui.userNameLineEdit,
                 ui.maxCountLabel,
                 ui.maxCountLineEdit,
                 ui.nvrTitle,
                 ui.enableNVR,
                 ui.bgAlarmPictureTitle,
                 ui.bgAlarmPictureLineEdit,
                 ui.channelSelectTitle,
                 ui.channelSelectLineEdit,
                 ui.labelVoicePrompt,
                 ui.frameVoicePrompt,
                 ui.labelStatus,
                 ui.m_pNormalBtn,
                 ui.m_pAbnormalBtn},
                bVisible);
}

// Only hides; showContentSettings opens the rows that a kind of content needs. The sub-window
// list, the termination time, the unit and the section heading are missing on purpose from this
// list, because setWindowDataContainer sets them from the mask before this call and they have to
// survive it.
void CWindowPropertyWidget::hideContentSettings()
{
    CWindowPropertyForm& ui = *m_pForm;
    showWidgets({ui.clockStyleTitle,           ui.clockStyleComboBox,      ui.contentFontSizeTitle,
                 ui.contentFontSizeSpinBox,    ui.contentFontColorTitle,   ui.contentFontColorLabel,
                 ui.contentPositionTitle,      ui.contentPositionXSpinBox, ui.contentPositionYSpinBox,
                 ui.contentPositionXTitle,     ui.contentPositionYTitle,   ui.contentSizeTitle,
                 ui.contentWidthSpinBox,       ui.contentHeightSpinBox,    ui.contentWidthTitle,
                 ui.contentHeightTitle,        ui.contentBackColorTitle,   ui.contentBackColorLabel,
                 ui.SubwindowIconTitle,        ui.IconPicSelectLineEdit,   ui.contentFontAlarmColorTitle,
                 ui.contentAlarmFontColorLabel},
                false);
}

} // namespace Canvasmith
