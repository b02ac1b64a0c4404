// The canvas of one page of the program under edit. It holds one window
// item per window of its page model, stacked in layer order (the item at
// list index i has z value i + 1), follows the page model's and the
// page-info model's change signals, owns the selection (ItemSelectionPool),
// turns clicks into selection changes or, in a drawing mode, into new
// windows, deletes the selected windows on the Delete key after a question,
// and paints the page background (colour or picture) inside a dark
// surround. It also decides whether a window may be created or a material
// added (the creation rules, CProgramPageSceneRules.cpp) and shows every
// refusal as a toast.
//
// Scene coordinates are program pixels: the page is (0, 0, width, height)
// of the program resolution, with a margin of 1000 on every side. The
// program area owns the scene and its view; the page model is held weakly
// and every operation does nothing once it is gone. GUI thread only.
#pragma once
#include "model/CPageDataContainer.h"
#include "page/MaterialDropInfo.h"

#include <Datacourt/ProgramRecords.h>
#include <Datacourt/TemplateRecords.h>

#include <QGraphicsScene>
#include <QList>

#include <map>
#include <memory>
#include <vector>

namespace Canvasmith {

class CProgramWindowBaseItem;
class ItemSelectionPool;

// Page modes: what a plain left release on the canvas does.
enum ProgramPageMode : int
{
    PageModeSelect = 0,
    PageModeDrawText = 1,
    PageModeDrawEmpty = 2,
    PageModeDrawButton = 3,
};

// A group of window types that limit each other: with limit 0 they may not
// share a page, with a positive limit at most that many windows of them
// exist together; -1 never refuses.
struct ExclusionGroup
{
    int limit = 0;
    std::vector<int> windowTypes;
};

class CProgramPageScene : public QGraphicsScene
{
    Q_OBJECT
public:
    using WindowType = Datacourt::ProgramWindowType::Type;
    using Resolution = Datacourt::ProgramModuleNameSpace::Resolution;

    CProgramPageScene(const std::weak_ptr<CPageDataContainer>& pageModel, QObject* pParent = nullptr);
    ~CProgramPageScene() override;

    void setPageMode(ProgramPageMode enumMode) { m_enumPageMode = enumMode; }
    ProgramPageMode getPageMode() const { return m_enumPageMode; }
    // Scene rectangle (-1000, -1000, width + 2000, height + 2000); a set
    // background picture is scaled anew.
    void setResolution(const Resolution& resolution);
    Resolution getResolution() const { return m_struResolution; }
    // One item per window model of the page, in layer order.
    void loadWindowItems();
    void deleteAllItems();
    // Replaces the page's basic info and windows by the template's, keeping
    // the page's name; the caller deleted the items before and loads them after.
    void loadPageTemplate(Datacourt::ProgramModuleNameSpace::Page templatePage);
    void updateWindowSizeLimits();
    // A click on the ground around the canvas: every text window still
    // editing stores its text and stops editing, and the selection is cleared.
    void finishEditingAndClearSelection();
    // Stores the text of every text window still being edited; the selection stays.
    void finishTextEditing();

    QList<CProgramWindowBaseItem*> getSelectedWindowItems() const;
    // The window items in layer order (bottom first).
    QList<CProgramWindowBaseItem*> getWindowItems() const { return m_listItems; }
    const std::map<int, int>& kindCounts() const { return m_mapKindCounts; }
    // The top-level item of pItem as a window item, or null.
    static CProgramWindowBaseItem* toWindowItem(QGraphicsItem* pItem);

    void selectSingleItem(CProgramWindowBaseItem* pItem);
    bool setItemSelection(CProgramWindowBaseItem* pItem, bool bSelect);
    void toggleItemSelection(CProgramWindowBaseItem* pItem, bool bSelect);
    // Deletes the selected windows through the page model, no question.
    void deleteSelectedWindows();
    // Aligns two or more selected windows to an edge or the centre line of
    // the union of their rectangles (kind: 0 left, 1 centre, 2 right, 3 top,
    // 4 middle, 5 bottom); the items keep themselves inside the page and
    // write the result into their models (CProgramPageSceneAlign.cpp).
    void alignSelectedWindows(int iAlignment);

    // --- Creation rules (each refusal is a toast; nothing changes) --------

    // A window of that type with its top-left corner at the point.
    void createWindowOfType(const QPointF& point, WindowType enumType);
    // A window template's window.
    void createWindowFromRecord(const QPointF& point, const MaterialDropInfo& record);
    // One window of the first record's type holding the records as play
    // items, as far as the per-window limit allows.
    void createWindowWithMaterials(const QPointF& point, const std::vector<MaterialDropInfo>& records);
    // Selects the item alone, then adds the material or channel to its window.
    bool addMaterialToItem(QGraphicsItem* pItem, int iMaterialId, int iChannel);
    bool addMaterialToWindow(int iWindowId, int iMaterialId, int iChannel);

    bool isPageWindowLimitReached(bool bFillingEmptyWindow) const;
    bool isKindLimitReached(int iWindowType, bool bFlag);
    // True when refused; the refusal text is appended to strMessage.
    bool checkMutualExclusion(int iWindowType, QString& strMessage) const;
    int getMaxWindowCountOfKind(int iWindowType) const;
    void getMinimumWindowSize(int& iWidth, int& iHeight, int iWindowType) const;
    bool hasNoVideoWindow() const;
    static std::vector<ExclusionGroup> toExclusionGroups();

signals:
    // Declared for connections by signature; never emitted.
    void signalPageModeChanged(Canvasmith::ProgramPageMode enumProgramPageMode);
    // A plain left release ended (a drawing mode created its window).
    void signalPageModeRestored();
    // The selection changed on the canvas; -1 when nothing is selected.
    void signalCurrentWindowChanged(int iWindowID);

public slots:
    void onPageBackgroundColorChanged(const QColor& backgroundColor);
    void onPageBackgroundPictureChanged(int iBackgroundPictureID);
    void onWindowDeletedByIndex(int iWindowIndex);
    void onWindowLayerChanged(int iSourceIndex, int iDestinationIndex);
    void onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex);
    void onSelectedWindowChangedBySelf(int iWindowID);
    void onChangeToOtherWindow(int iWindowIndex, Datacourt::ProgramWindowType::Type enumProgramWindowType);
    void onItemDelete();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void drawBackground(QPainter* pPainter, const QRectF& rect) override;

private:
    enum class CreationCase
    {
        Tool,
        Template,
        Materials,
    };

    // Builds the item of a window type (null for types without one) and
    // counts it; the caller adds it to the scene.
    CProgramWindowBaseItem* createWindowItem(WindowType enumType, const std::weak_ptr<CWindowDataContainer>& model);
    void countItem(WindowType enumType, int iDelta);
    void removeItemAt(int iIndex);
    void renumberLayers();
    void clearSelectionAndReport();
    // Steps 1 to 4 of the creation checks, and the template's size; false
    // after a refusal toast.
    bool passesCreationChecks(WindowType enumType, CreationCase enumCase, int iTemplateId);
    void createWindow(const QPointF& point, WindowType enumType, CreationCase enumCase,
                      const std::vector<MaterialDropInfo>& records, int iTemplateId);
    void addMaterials(const std::shared_ptr<CWindowDataContainer>& pWindow, CreationCase enumCase,
                      const std::vector<MaterialDropInfo>& records);
    void toast(const QString& strText, bool bWithParent);

    ProgramPageMode m_enumPageMode = PageModeSelect;
    QList<CProgramWindowBaseItem*> m_listItems;
    std::weak_ptr<CPageDataContainer> m_pPageModel;
    Resolution m_struResolution;
    int m_iBackgroundPictureId = 0;
    std::unique_ptr<ItemSelectionPool> m_pSelectionPool;
    std::map<int, int> m_mapKindCounts;
};

} // namespace Canvasmith
