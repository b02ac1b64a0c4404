// The window pane: one pane for every window kind. Its form holds the
// controls of all kinds; binding it to a window model shows only the
// groups that the window's pane mask and the capability files allow, then
// loads their values. Every edit goes straight into the bound window model;
// changes made elsewhere come back through the model's signals.
//
// Lives in the property area for the area's life, on the GUI thread. It
// holds the bound window only weakly: every slot and loader locks it first
// and does nothing when it is gone. Binding drops the previous window's
// connections first, so a window no longer shown cannot reach the pane.
//
// Touch settings (window type, switching method, target) are offered only
// when the program's type supports touch (the program-dynamic capability),
// the page capability has them, the mask has the touch bit and the window's
// material kind is one of the touch-window kinds.
//
// Chosen pictures, icons, app packages and audio prompts are imported into
// the material store by a job on Qt's pool behind the toolkit's busy
// overlay. A job only talks to the store and hands back the material id or
// the reason it failed; the GUI thread applies the id after the overlay has
// closed, so the window model is touched on the GUI thread only. The pane
// never adds or releases material references itself: the window model
// keeps the editing-resource record.
//
// An event window's recorder password stays in the window record (the
// terminal needs it) and is never logged, shown or put in a tool tip.
#pragma once
#include "model/SubWindowType.h"

#include <Datacourt/ProgramRecords.h>

#include <QMediaPlayer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QButtonGroup;
class QDateTime;
class QListWidgetItem;

namespace Datacourt {
class CColorLabel;
class CSelectPictureLineEdit;
} // namespace Datacourt
namespace Skillgrid::TinyCapability {
struct CapElement;
}

namespace Canvasmith {

class CWindowDataContainer;
class CWindowPropertyForm;
class IPromptPlayer;

class CWindowPropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWindowPropertyWidget(QWidget* pParent = nullptr);
    ~CWindowPropertyWidget() override;

    // Binds the pane to the window and loads it; an expired reference leaves
    // the pane unbound from the previous window.
    void setWindowDataContainer(const std::weak_ptr<CWindowDataContainer>& pWindow);
    // The program's type (Datacourt::ProgramType value), written by the
    // program area whenever it sets or opens a program; read by the touch
    // check of the next binding.
    void setProgramType(int iProgramType) { m_enumProgramType = iProgramType; }
    int programType() const { return m_enumProgramType; }
    // Takes the focus from the window's position and size boxes, so that a
    // value still being typed is committed before a save.
    void clearEditFocus();
    // Sets the bound window's background picture to a material the editor
    // frame picked (0 clears it) and shows its name; the window model keeps
    // the material references.
    void setBackgroundPicture(int iMaterialId);
    // Replaces the audio prompts' preview player (tests use a silent one).
    void setPromptPlayer(std::unique_ptr<IPromptPlayer> pPlayer);

public slots:
    // Geometry, lock, pop-up kind and touch jump.
    void onWindowPositionValueChanged(int iValue);
    void onCurrentWindowPositionChanged(const Datacourt::TinyXMLNameSpace::Position& struResolutionPosition);
    void onSubWindowPositionValueChanged(int iValue);
    void onSubWindowPositionChanged(SubWindowType::Type enumSubWindowType,
                                    const Datacourt::TinyXMLNameSpace::Position& struResolutionPosition);
    void onWindowTypeChanged(int iIndex);
    void onSwitchingMethodChanged(int iIndex);
    void onSwitchToChanged(int iIndex);
    void onTransformationChanged();
    void onWindowLockStateChanged(bool bLocked);
    // Play-item settings (every edit applies to all selected play items)
    // and the window's sound switch.
    void onDurationTypeChanged(int iIndex);
    void onPlayDurationChanged(int iValue);
    void onPageTimeChanged(int iValue);
    void onSwitchEffectChanged(int iIndex);
    void onEnableAudioChanged(int iState);
    void onScrollingDirectionChanged(int iIndex);
    void onScrollingSpeedChanged(int iValue);
    void onFontSizeChanged(int iValue);
    void onFontColorChanged();
    void onBackgroundColorChanged();
    void onBackgroundTransparencyChanged(int iValue);
    void onSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex);
    void onDeAudioChanged(bool bEnable);
    // Background and alarm pictures, sub-window icons and the app package.
    void onSelectBackgroundPicture();
    void onClearBackgroundPicture();
    void onSelectSubWindowIcon();
    void onClearSubWindowIcon();
    void onSelectSingleMaterial();
    void onSingleMaterialChanged(int iMaterialID);
    void onShowDifBackPicChanged(int iButtonId);
    // Sub-windows, clock style and countdown.
    void onLayoutStyleChanged(int iIndex);
    void onSubWindowSelectionChanged();
    void onSubWindowListItemChanged(QListWidgetItem* pItem);
    void onTerminationDateTimeChanged(const QDateTime& dateTime);
    void onUnitChanged(int iIndex);
    void onClockStyleChanged(int iIndex);
    void onContentFontSizeChanged(int iValue);
    void onSubWindowFontSizeChanged(SubWindowType::Type enumSubWindowType, int iFontSize, bool bInformation);
    void onContentFontColorChanged();
    void onContentFontAlarmColorChanged();
    void onContentBackColorChanged();
    void onSelectedSubWindowChanged(SubWindowType::Type enumSubWindowType);
    // Event windows: recorder device, maximum people and audio prompts.
    void onEnableMaskVoice(int iState);
    void onEnableTermVoice(int iState);
    void onEnablePeopleCountVoice(int iState);
    void onMaskAudioPathChange();
    void onTempAudioPathChange();
    void onPeopleCountingAudioPathChange();
    void onClearAudioFile();
    void onMaskListenVoice();
    void onTermLsitenVoice();
    void onPeopleCountVoice();
    void onPlayStop(QMediaPlayer::State enumState);
    void onEventIpVersionChanged(int iIndex);
    void onEventInfoChanged(const QString& strText);
    void onEnableNVRChanged(int iState);
    // A channel list: empty, or numbers 1 to 128 separated by single commas.
    bool bIsValidInputNVRChannel(const QString& strInput);
    // The numbers of a channel list without duplicates, ascending.
    QString refreshNVRChannel(const QString& strInput);

private:
    // One audio prompt of an event window: its controls and model fields.
    struct Prompt;
    enum class PromptKind
    {
        Mask,
        Temperature,
        PeopleCounting,
    };
    // Ranges, word lists and tool tips from the page capability.
    void initControls();
    void makeConnections();
    bool isTouchAvailable(const Datacourt::ProgramModuleNameSpace::WinMaterialInfo& info) const;
    bool isTouchProgram() const;
    static bool isTouchMaterial(const Datacourt::ProgramModuleNameSpace::WinMaterialInfo& info);
    void setTouchRowsVisible(bool bVisible);
    void setTextPropertyVisible(bool bVisible);
    void setSwitchEffectVisible(bool bVisible);
    void setMuteVisible(bool bVisible);
    void setEventGroupVisible(bool bVisible);
    void hideContentSettings();

    // Geometry and touch (CWindowPropertyWidgetGeometry.cpp).
    void loadWindowGeometry();
    void updateContentRanges(SubWindowType::Type enumType);
    void loadContentGeometry(SubWindowType::Type enumType);
    void setGeometryEnabled(bool bEnabled);
    static bool isGeometryEditable(const CWindowDataContainer& window);
    static QString horizontalToolTip();
    static QString verticalToolTip();
    void loadTouchProperty();
    void setJumpRowsVisible(int iPopupType);
    void fillSwitchToTargets(int iJump);
    void storeJumpTarget(CWindowDataContainer& window, int iJump);
    void setPlayControlsEnabled(bool bEnabled);

    // Play items and sound (CWindowPropertyWidgetPlayItems.cpp).
    std::shared_ptr<CWindowDataContainer> windowWithSelection() const;
    void loadPlayDuration();
    void setPlayDurationRowVisible(int iDurationType);
    void loadPageTime();
    void loadSwitchEffect();
    void loadCharactersEffect();
    void loadMute();
    static bool isMediaWindow(const CWindowDataContainer& window);
    // Transparency percent shown and opacity 0 to 255 stored.
    static int opacityOfPercent(int iTransparencyPercent);
    static int percentOfOpacity(int iOpacity);

    // Pictures, icons and the app package (CWindowPropertyWidgetMaterials.cpp).
    void loadBackgroundPicture();
    void loadSingleMaterial();
    void loadSubWindowIcon();
    // Shows the material's name with suffix, empty for 0 or an unknown id.
    static void showMaterialName(Datacourt::CSelectPictureLineEdit* pField, int iMaterialId);
    void showNormalPicture(CWindowDataContainer& window);
    QString pictureStartFolder(const CWindowDataContainer& window, QObject* pField) const;
    // Asks for a picture file from strFolder; empty when none was chosen or
    // the picture is over the store's limit (after a toast with the reason).
    QString choosePictureFile(const QString& strTitle, const QString& strFolder);
    // Runs the job behind the busy overlay; false (after a toast with the
    // reason) when the import failed.
    bool runImport(void (CWindowPropertyWidget::*pJob)());
    // Import jobs, run on a pool thread: each imports its path unless the
    // store holds it, leaving the id in m_iImportedId (m_iImportedAudioId)
    // or the reason in m_strImportError; none touches the window model.
    void addBackgroundMaterial();
    void addAlarmBackgroundMaterial();
    void addSubWindowIconMaterial();
    void addSingleMaterial();
    void addAudioMaterial();
    int importMaterial(const QString& strPath);

    // Sub-windows and countdown (CWindowPropertyWidgetSubWindows.cpp).
    void loadSubWindowList();
    void showContentSettings(SubWindowType::Type enumType);
    void loadContentFont(SubWindowType::Type enumType);
    void loadClockStyle();
    void loadCountdown();
    // The sub-window a content edit goes to; NoSubWindow for none.
    SubWindowType::Type contentTarget(const CWindowDataContainer& window) const;
    void storeContentColor(Datacourt::CColorLabel* pLabel,
                           void (CWindowDataContainer::*pSetter)(SubWindowType::Type, int));

    // Event windows (CWindowPropertyWidgetEvent.cpp).
    void initEventControls(const Skillgrid::TinyCapability::CapElement& eventParam);
    void loadEventSettings();
    void setDeviceRowsVisible(bool bVisible);
    void setAddressValidator(int iIpVersion);
    Prompt prompt(PromptKind enumKind) const;
    void enablePrompt(PromptKind enumKind, int iState);
    void chooseAudio(PromptKind enumKind);
    void listenToPrompt(PromptKind enumKind);
    bool isAudioAcceptable(PromptKind enumKind, const QString& strPath);
    void storeDeviceField(CWindowDataContainer& window, QObject* pSender, const QString& strText);

    std::unique_ptr<CWindowPropertyForm> m_pForm;
    std::weak_ptr<CWindowDataContainer> m_pWindowDataContainer;
    int m_enumProgramType = 0;
    std::vector<int> m_vecSelectedPlayItemIndex;
    // The sub-window whose rectangle the content boxes show.
    SubWindowType::Type m_enumSelectedSubWindow = SubWindowType::NoSubWindow;
    QString m_strImportError;
    QString m_strImportPath;
    QString m_strImportIconPath;
    int m_iImportedId = 0;
    int m_iImportedAudioId = -1;
    QButtonGroup* m_pStatusButtonGroup = nullptr;
    std::unique_ptr<IPromptPlayer> m_pAudioPlayer;
    // What the page capability offers, read once at construction.
    bool m_bSwitchEffectOffered = false;
    bool m_bAudioOffered = false;
    bool m_bTouchOffered = false;
    bool m_bDurationTypesOffered = false;
    std::vector<std::string> m_vecDurationTypeWords;
};

} // namespace Canvasmith
