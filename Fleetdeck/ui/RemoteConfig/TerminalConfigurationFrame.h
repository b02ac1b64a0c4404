#pragma once
#include <Datacourt/CAnimationBaseFrame.h>

#include <map>

class QLabel;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace Loomkit {
class CCommandButton;
class CIconToolButton;
class CSecondaryButton;
} // namespace Loomkit

namespace Fleetdeck {

class CBaseConfigWidget;

// "Terminal Remote Configuration": the panel that the device page's
// "Setting" slides in for one screen terminal. A fixed tree of pages in two
// groups ("Device Operation", "Device Reference") on the left, the chosen
// page on the right, Apply and Cancel below. Each item's column 0 carries
// its group in Qt::UserRole + 1 (-1 on a group item) and its index in
// Qt::UserRole + 2; its page key is group x 100 + index (createConfigPage).
// A page is made the first time its item is shown, kept for the frame's
// life (a child of the frame) and reloaded each time it is shown. Apply
// hands the work to the shown page; Cancel and the close button only slide
// the frame out. Before its pages go, the frame ends their loads. GUI thread.
class TerminalConfigurationFrame : public Datacourt::CAnimationBaseFrame
{
    Q_OBJECT
public:
    TerminalConfigurationFrame(Loomkit::CShadeFrame* pShade, QWidget* pParent = nullptr);
    ~TerminalConfigurationFrame() override;

    // The terminal to configure (screen registry id): rebuilds the tree and
    // shows "Password config" reloaded for it.
    void setDeviceId(const int& id);
    int deviceId() const { return m_iDeviceId; }
    // The page made for a key so far, or null.
    CBaseConfigWidget* page(int iKey) const;

public slots:
    void onTreeWidgetItemClicked(QTreeWidgetItem* pItem, int iColumn);
    void onApply();
    void onCancel();

private:
    void buildForm();
    void rebuildTree();
    CBaseConfigWidget* lookupPage(int iGroup, int iIndex);
    void showPage(int iGroup, int iIndex);

    QLabel* m_pLabelTitle = nullptr;
    Loomkit::CIconToolButton* m_pToolButtonClose = nullptr;
    QTreeWidget* m_pTreeWidgetMainFunction = nullptr;
    QStackedWidget* m_pStackedWidget = nullptr;
    Loomkit::CCommandButton* m_pPushButtonApply = nullptr;
    Loomkit::CSecondaryButton* m_pPushButtonCancel = nullptr;

    int m_iDeviceId = -1;
    QTreeWidgetItem* m_pCurrentItem = nullptr;
    // Not owned: the pages are children of the frame.
    std::map<int, CBaseConfigWidget*> m_mapPages;
};

} // namespace Fleetdeck
