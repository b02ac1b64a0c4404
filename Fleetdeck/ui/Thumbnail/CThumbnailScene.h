#pragma once
#include "OptMenu.h"
#include "SThumbnailItemInfo.h"

#include <QGraphicsScene>

#include <vector>

namespace Fleetdeck {

class CThumbnailItem;

// The grid of thumbnail tiles: columns x rows cells of equal tiles 6 apart,
// sized to the scene's width (164 / 234 high for wide) whenever the view
// asks (relayout). Cells are counted from 1 along the rows. A full grid
// reuses its earliest tile. Owns its tiles. GUI thread.
//
// Signals: signalItemSelectChanged when the tile selection changed (also
// after setAllSelected on a scene with tiles); signalOptClicked relays a
// tile's button.
class CThumbnailScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit CThumbnailScene(QObject* pParent = nullptr);
    ~CThumbnailScene() override;

    void setGridSize(int iColumns, int iRows);
    int columnCount() const { return m_iColumnCount; }
    int rowCount() const { return m_iRowCount; }
    int itemWidth() const { return m_iItemWidth; }
    int itemHeight() const { return m_iItemHeight; }

    // Top left of cell n (from 1); (0, 0) outside the grid.
    QPointF itemPosition(int n) const;
    // Sizes the scene to the grid and the tiles to the scene's width.
    void relayout();
    void clearItems();
    bool addThumbnailItem(const SThumbnailItemInfo& info);
    void setItemThumbnail(int idDevice, const QPixmap& pixmap);
    void updateItemInfo(const SThumbnailItemInfo& info);
    void getAllDeviceIds(std::vector<int>& ids) const;
    void getSelectedDeviceIds(std::vector<int>& ids) const;
    bool isAllSelected() const;
    void setAllSelected(bool bSelected);
    void setSceneRectangle(const QRectF& rect);
    // The tiles, earliest added first.
    QList<CThumbnailItem*> thumbnailItems() const;

signals:
    void signalItemSelectChanged();
    void signalOptClicked(const OptMenu::Type enumType, const int iItemId);

public slots:
    void onItemSelectChange();

protected:
    void drawBackground(QPainter* pPainter, const QRectF& rect) override;

private:
    void placeItem(CThumbnailItem* pItem);

    int m_iColumnCount = 4;
    int m_iRowCount = 2;
    int m_iItemWidth = 234;
    int m_iItemHeight = 164;
    QRectF m_rectScene;
};

} // namespace Fleetdeck
