// The editor's model of one page: its id, its window models in layer order
// (index 0 at the bottom), the highest window id handed out and the list
// indexes of the selected windows; with its page-info model (name,
// background, play settings).
//
// Owned by the program area; the page scene, the window list, the program
// area and the property area follow its signals and change it only through
// these operations. GUI thread only; signals are delivered directly, so
// every receiver has run before the operation returns. Out-of-range
// indexes, unknown ids and unchanged values change nothing and signal
// nothing.
//
// Window ids are the highest id so far + 1 and never reused. After a load
// and after every layer move the windows' layer numbers are 1 to n in list
// order. Deleting a window drops its index from the selection and lowers
// the indexes above it; loading a page template empties the selection.
//
// Material references: a deleted window releases every reference it holds
// from the editing-resource record; a loaded page template releases those
// of the windows and background it replaces and adds its own;
// releaseMaterialRecords releases all the page holds. Building from a
// stored page adds nothing: the frame counts the loaded program once.
#pragma once
#include "model/CPageInfoDataContainer.h"
#include "model/CWindowDataContainer.h"

#include <Datacourt/ProgramRecords.h>
#include <Datacourt/ProgramWindowType.h>

#include <QList>
#include <QObject>

#include <memory>
#include <vector>

namespace Canvasmith {

class CPageDataContainer : public QObject
{
    Q_OBJECT
public:
    using Page = Datacourt::ProgramModuleNameSpace::Page;
    using WindowPtr = std::shared_ptr<CWindowDataContainer>;

    // A stored page: windows sorted by layer number and renumbered 1 to n.
    explicit CPageDataContainer(const Page& page);
    // A new, empty page with the data library's page defaults.
    CPageDataContainer(int iPageId, const QString& strPageName);
    ~CPageDataContainer() override;

    int getPageId() const { return m_iPageId; }
    std::weak_ptr<CPageInfoDataContainer> getPageInfoDataContainer() const { return m_spPageInfoDataContainer; }
    // Appends every window model in layer order; the vector is not cleared.
    void getWindowDataContainers(std::vector<WindowPtr>& vecWindows) const;
    int getWindowCount() const { return m_listWindowDataContainer.size(); }
    // Empty when no window has that id.
    WindowPtr getWindowDataContainerById(int iWindowId) const;
    // Empty for an index outside the list.
    WindowPtr getWindowDataContainerByIndex(int iIndex) const;
    // Sets out to the window at that index; leaves it as it is otherwise.
    void getWindowDataContainerByIndex(std::weak_ptr<CWindowDataContainer>& out, int iIndex) const;
    std::vector<int> getSelectedWindows() const { return m_vsSelectedWindowIndex; }
    // The stored page: windows in list order with the layer numbers they
    // hold; windows of type -1 and 1 are left out.
    Page toPage() const;

    // A new window on top, with the next window id; -1 or the page template
    // whose event layout a new event window takes.
    WindowPtr addWindow(Datacourt::ProgramWindowType::Type enumType, int iEventTemplateId);
    void deleteWindowById(int iWindowId);
    void deleteWindowByIndex(int iIndex);
    // Moves one window to another layer and renumbers all; the selection is
    // left for the views to set again.
    void moveWindowLayer(int iSourceIndex, int iDestinationIndex);
    // Clears the play-item selection of the windows selected before.
    void setSelectedWindows(const std::vector<int>& vsSelectedWindowIndex);
    // Signals also when the selection was empty already.
    void clearSelectedWindows();
    // Replaces basic data and windows by the template's (the caller has put
    // the page's name into it); event text sizes are scaled by its
    // scaleRatio, and every window is marked as from a template.
    void loadPageTemplate(const Page& templatePage);
    // Releases every material reference of the page; for the program area
    // when it closes the page.
    void releaseMaterialRecords();

signals:
    // Declared for connections by signature; never emitted.
    void signalWindowAdded(int iWindowID);
    // addWindow put a window at this index (the top).
    void signalWindowAddedByIndex(int iWindowIndex);
    // deleteWindowById removed the window with this id.
    void signalWindowDeleted(int iWindowID);
    // deleteWindowByIndex removed the window that was at this index.
    void signalWindowDeletedByIndex(int iWindowIndex);
    // moveWindowLayer moved the window from source to destination.
    void signalWindowLayerChanged(int iSourceIndex, int iDestinationIndex);
    // The selection changed (set, cleared, or adjusted after a deletion or a
    // template load, then after the deletion's own signal).
    void signalSelectedWindowChanged(std::vector<int> vsSelectedWindowIndex);
    // The window at this index changed its type.
    void signalChangeToOtherWindow(int iWindowIndex, Datacourt::ProgramWindowType::Type enumProgramWindowType);

public slots:
    // Connected to every window model's signalChangeToOtherWindow.
    void onChangeToOtherWindow(Datacourt::ProgramWindowType::Type enumProgramWindowType);

private:
    void appendWindow(const WindowPtr& pWindow);
    // Releases the window's references, removes it and fixes the selection;
    // the caller signals the deletion in between.
    WindowPtr takeWindowAt(int iIndex);
    void dropFromSelection(int iIndex);
    // Every window record as held, types -1 and 1 included.
    Page heldPage() const;

    int m_iPageId = 0;
    int m_iMaxWindowId = 0;
    std::shared_ptr<CPageInfoDataContainer> m_spPageInfoDataContainer;
    QList<WindowPtr> m_listWindowDataContainer;
    std::vector<int> m_vsSelectedWindowIndex;
};

} // namespace Canvasmith
