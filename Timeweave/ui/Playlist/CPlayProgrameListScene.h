#pragma once
#include <QGraphicsScene>

#include <map>

namespace Timeweave {

class CPlayProgrameListItem;

// The programs of one broadcast playlist as rows of 36 pixels, top first in
// rotation order, at most 8. Owns its entries. A left press on an entry arms
// a drag of its row; moving drags the entry (clamped to the scene) while the
// rows it passes slide out of the way in 200 ms; the release applies the
// icon under the mouse or snaps the dragged entry into its row. Refusals are
// told through the toolkit's notice. GUI thread.
//
// signalEntryCountChanged(count) follows every addition and removal.
class CPlayProgrameListScene : public QGraphicsScene
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 36;
    static constexpr int kMaxEntries = 8;
    static constexpr int kSlideMilliseconds = 200;

    explicit CPlayProgrameListScene(QObject* pParent = nullptr);

    // Appends an entry at the bottom; refused with a notice when the list is full.
    void addProgram(int iProgramId, const QString& strName);
    // Takes the entry out and destroys it; the entries below move up one row.
    void removeEntry(CPlayProgrameListItem* pEntry);
    // Swaps the entry with its neighbour above (0) or below (1), when there is one.
    void moveEntry(CPlayProgrameListItem* pEntry, int iDirection);
    bool rowExists(int iRow) const;
    // Row -> program id of every entry.
    void collectProgramIds(std::map<int, int>& mapIds) const;
    // Puts every sliding entry at its final place and ends any drag.
    void finishAnimations();
    // Stacks everything the one selected item collides with behind it.
    void raiseSelected();
    // The scene becomes (0, 0, width, height) of the rectangle; entries take its width.
    void fitToRect(const QRectF& rect);

    int dragRow() const { return m_iDragRow; }
    bool dragInProgress() const { return m_bDragInProgress; }
    int entryCount() const { return entries().size(); }

signals:
    // An entry was added or removed.
    void signalEntryCountChanged(int iCount);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* pEvent) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* pEvent) override;

private:
    QList<CPlayProgrameListItem*> entries() const;
    CPlayProgrameListItem* entryInRow(int iRow, const CPlayProgrameListItem* pExcept) const;
    void endDrag();

    int m_iDragRow = -1;
    bool m_bDragInProgress = false;
    QPointF m_ptLast;
};

} // namespace Timeweave
