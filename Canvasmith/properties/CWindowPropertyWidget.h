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
#pragma once
#include "model/SubWindowType.h"

#include <Datacourt/ProgramRecords.h>

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QButtonGroup;

namespace Canvasmith {

class CWindowDataContainer;
class CWindowPropertyForm;

class CWindowPropertyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CWindowPropertyWidget(QWidget* pParent = nullptr);
    ~CWindowPropertyWidget() override;

    // Binds the pane to the window and loads it; an expired reference leaves
    // the pane unbound from the previous window.
    void setWindowDataContainer(std::weak_ptr<CWindowDataContainer> pWindow);
    // The program's type (Datacourt::ProgramType value), written by the
    // program area whenever it sets or opens a program; read by the touch
    // check of the next binding.
    void setProgramType(int iProgramType) { m_enumProgramType = iProgramType; }
    int programType() const { return m_enumProgramType; }
    // Takes the focus from the window's position and size boxes, so that a
    // value still being typed is committed before a save.
    void clearEditFocus();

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

private:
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

    std::unique_ptr<CWindowPropertyForm> m_pForm;
    std::weak_ptr<CWindowDataContainer> m_pWindowDataContainer;
    int m_enumProgramType = 0;
    std::vector<int> m_vecSelectedPlayItemIndex;
    // The sub-window whose rectangle the content boxes show.
    SubWindowType::Type m_enumSelectedSubWindow = SubWindowType::NoSubWindow;
    QButtonGroup* m_pStatusButtonGroup = nullptr;
    // What the page capability offers, read once at construction.
    bool m_bSwitchEffectOffered = false;
    bool m_bAudioOffered = false;
    bool m_bTouchOffered = false;
    bool m_bDurationTypesOffered = false;
    std::vector<std::string> m_vecDurationTypeWords;
};

} // namespace Canvasmith
