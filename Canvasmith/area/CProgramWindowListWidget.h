// The window (layer) list of the current page: one row per window, the top
// layer first (row r shows list index n - 1 - r), with the caption and the
// row icons of CProgramWindowListDelegate. It mirrors the bound page model
// (added, retyped, deleted and selected windows) and changes it when the
// operator selects rows, clicks icons or drags rows; the play-item list
// beside it shows the one selected window's play items.
//
// It holds the page model weakly (every action does nothing once it is
// gone) and the play-item list as a plain pointer set once by the panel.
// It learns a window's visible and lock states only when it builds the row
// and from its own icons. GUI thread.
#pragma once
#include <QListWidget>

#include <memory>
#include <vector>

namespace Canvasmith {

class CPageDataContainer;
class CPlayItemListWidget;

class CProgramWindowListWidget : public QListWidget
{
    Q_OBJECT
public:
    enum class MoveDirection
    {
        Up,
        Down,
        Top,
        Bottom,
    };

    explicit CProgramWindowListWidget(QWidget* pParent = nullptr);
    ~CProgramWindowListWidget() override;

    void setPlayItemListWidget(CPlayItemListWidget* pPlayItemList) { m_pPlayItemList = pPlayItemList; }
    // Binds a page model (unless it is gone, or already bound and bForce is
    // false) and leaves its top window selected.
    void setPageDataContainer(const std::weak_ptr<CPageDataContainer>& pPage, bool bForce);
    // A new row at the top, made the only selected row.
    void addWindowRow(const QString& strCaption, bool bVisible, bool bLocked, bool bFromTemplate);
    // What a click on a row icon does.
    void onRowAction(int iRow, int iIcon);
    void moveRow(int iRow, MoveDirection enumDirection);

public slots:
    void onWindowAddedByIndex(int iWindowIndex);
    void onChangeToOtherWindow(int iWindowIndex);
    void onWindowDeletedByIndex(int iWindowIndex);
    void onRowsMoved(const QModelIndex& parent, int iStart, int iEnd, const QModelIndex& destination, int iRow);
    void onItemSelectionChanged();
    void onSelectedWindowChanged(const std::vector<int>& vsSelectedWindowIndex);
    // Row to list index and back: count - value - 1.
    int indexAndSequenceconversion(int iIndex);

protected:
    bool viewportEvent(QEvent* pEvent) override;

private:
    void updatePlayItemList(const std::vector<int>& vecIndexes);
    void connectSelectionFromModel(bool bConnect);

    std::weak_ptr<CPageDataContainer> m_pPageDataContainer;
    CPlayItemListWidget* m_pPlayItemList = nullptr;
};

} // namespace Canvasmith
