// The play-item list beside the window list: one 30-pixel row per play item
// of the one selected window, in play order, with the material's thumbnail
// and name (a live channel shows "Channel n" and a camera), and five row
// buttons to move and delete. Rows are reordered by the buttons or by
// dragging and deleted by their button or the Delete key; every change goes
// to the window model first. The selection stays in step both ways.
//
// Every play item has a row, so row numbers are play-item indexes: a play
// item whose material the store does not know shows "Missing material n".
//
// The window-list panel creates it and binds it to the selected window; it
// holds the window model only weakly. GUI thread.
#pragma once
#include <Datacourt/ProgramRecords.h>

#include <QListWidget>

#include <memory>
#include <vector>

namespace Canvasmith {

class CWindowDataContainer;

class CPlayItemListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit CPlayItemListWidget(QWidget* pParent = nullptr);
    ~CPlayItemListWidget() override;

    // Fills the list with the window's play items and selects row 0 (which
    // the model then reports as its selection); an expired window leaves
    // the rows as they are.
    void setWindowDataContainer(const std::weak_ptr<CWindowDataContainer>& pWindow);

public slots:
    // The new play item's row becomes the only selected one, so the model
    // reports the selection before its addPlayItem returns.
    void onPlayItemAdded(int iPlayItemIndex);
    void onPlayItemDeletedByIndex(int iPlayItemIndex);
    void onSelectedPlayItemChanged(const std::vector<int>& vsSelectedPlayItemIndex);
    void onRowsMoved(const QModelIndex& parent, int iStart, int iEnd, const QModelIndex& destination, int iRow);
    void onItemSelectionChanged();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    bool viewportEvent(QEvent* pEvent) override;

private:
    void addPlayItemRow(const Datacourt::ProgramModuleNameSpace::PlayItem& item);
    // Moves a row up, down, to the top or the bottom (a delegate role).
    void movePlayItemRow(int iRow, int iDirection);

    std::weak_ptr<CWindowDataContainer> m_pWindowDataContainer;
};

} // namespace Canvasmith
