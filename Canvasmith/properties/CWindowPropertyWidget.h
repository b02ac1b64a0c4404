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
#include <Datacourt/ProgramRecords.h>

#include <QWidget>

#include <memory>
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

    std::unique_ptr<CWindowPropertyForm> m_pForm;
    std::weak_ptr<CWindowDataContainer> m_pWindowDataContainer;
    int m_enumProgramType = 0;
    std::vector<int> m_vecSelectedPlayItemIndex;
    QButtonGroup* m_pStatusButtonGroup = nullptr;
    // What the page capability offers, read once at construction.
    bool m_bSwitchEffectOffered = false;
    bool m_bAudioOffered = false;
    bool m_bTouchOffered = false;
};

} // namespace Canvasmith
