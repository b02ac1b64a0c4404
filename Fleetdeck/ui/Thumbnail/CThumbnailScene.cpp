/*
 * Lays terminal tiles out in a grid whose cell size follows from the scene's width. relayout works
 * out the tile size and scene height, then places the tiles through placeItem, which turns a
 * tile's position from 0 into a cell number from 1. No separate list of tiles is kept: lookup,
 * selection and clearing go through thumbnailItems, which filters the graphics scene's own items.
 * The grid must therefore be set before tiles are added, since its cell count decides whether a
 * tile is created or reused.
 */
#include "CThumbnailScene.h"

#include "CThumbnailItem.h"

#include <Keel/CLog.h>
#include <QPainter>

namespace Fleetdeck {

namespace {
constexpr int kSpacing = 6;
constexpr double kHeightPerWidth = 0.7008547008547008; // 164 / 234
} // namespace

CThumbnailScene::CThumbnailScene(QObject* pParent) : QGraphicsScene(pParent)
{
    // The registered name matches the type as the signal spells it, so signalOptClicked can be
    // queued or recorded by name.
    qRegisterMetaType<OptMenu::Type>("OptMenu::Type");
    connect(this, &QGraphicsScene::selectionChanged, this, &CThumbnailScene::onItemSelectChange);
}

CThumbnailScene::~CThumbnailScene()
{
    // Tiles unregister from their terminals before the scene goes; the
    // wall that listened may be half destroyed already.
    blockSignals(true);
    clearItems();
}

void CThumbnailScene::setGridSize(int iColumns, int iRows)
{
    // Stores the counts without moving anything; tiles already placed keep their cells until
    // relayout runs.
    m_iColumnCount = iColumns;
    m_iRowCount = iRows;
}

QPointF CThumbnailScene::itemPosition(int n) const
{
    // The zero checks also protect the modulo and the division by the column count below.
    if (m_iColumnCount <= 0 || m_iRowCount <= 0 || n < 1 || n > m_iColumnCount * m_iRowCount)
        return QPointF(0, 0);
    const int iColumn = (n % m_iColumnCount == 0 ? m_iColumnCount : n % m_iColumnCount) - 1;
    const int iRow = n / m_iColumnCount - (n % m_iColumnCount == 0 ? 1 : 0);
    return QPointF(iColumn * (m_iItemWidth + kSpacing), iRow * (m_iItemHeight + kSpacing));
}

QList<CThumbnailItem*> CThumbnailScene::thumbnailItems() const
{
    QList<CThumbnailItem*> tiles;
    // Ascending stacking order equals the order of adding for sibling items of equal z value. The
    // list is a copy, so callers may delete tiles while walking it.
    for (QGraphicsItem* pItem : items(Qt::AscendingOrder)) {
        if (auto* pTile = dynamic_cast<CThumbnailItem*>(pItem))
            tiles.append(pTile);
    }
    return tiles;
}

void CThumbnailScene::placeItem(CThumbnailItem* pItem)
{
    pItem->setItemSize(QSize(m_iItemWidth, m_iItemHeight));
    pItem->setPos(itemPosition(pItem->info().iPosition + 1));
}

void CThumbnailScene::relayout()
{
    if (m_iColumnCount <= 0 || m_iRowCount <= 0)
        return;
    QRectF rect = sceneRect();
    // A width of 800 with 4 columns gives (800 - 24 - 10) / 4 = 191, rounded down, and a height of
    // int(191 * 0.7009) = 133.
    m_iItemWidth = (rect.toRect().width() - m_iColumnCount * kSpacing - 10) / m_iColumnCount;
    m_iItemHeight = int(m_iItemWidth * kHeightPerWidth);
    if (m_iItemWidth <= 0 || m_iItemHeight <= 0)
        return;
    // The height follows the tiles' new size, so that the last row is inside
    // the scene and the view scrolls to it (with the size before, a wider
    // view cut its last row off).
    rect.setHeight(m_iRowCount < 3 ? 3 * m_iItemHeight + 18 : m_iRowCount * (m_iItemHeight + kSpacing));
    // One or two rows get the height of three, as 3 * h + 18 equals 3 * (h + 6). Rows are placed
    // after this, with the size just worked out.
    setSceneRect(rect);
    for (CThumbnailItem* pTile : thumbnailItems())
        placeItem(pTile);
}

void CThumbnailScene::clearItems()
{
    for (CThumbnailItem* pTile : thumbnailItems()) {
        removeItem(pTile);
        delete pTile;
    }
}

bool CThumbnailScene::addThumbnailItem(const SThumbnailItemInfo& info)
{
    const QList<CThumbnailItem*> tiles = thumbnailItems();
    CThumbnailItem* pTile = nullptr;
    // The empty test covers a grid of no cells, where 0 < 0 fails and first() would have no tile
    // to return. In a grid of 4 x 3 the thirteenth tile reuses the first.
    if (tiles.size() < m_iColumnCount * m_iRowCount || tiles.isEmpty())
        pTile = new CThumbnailItem(info);
    else
        pTile = tiles.first();
    pTile->setInfo(info);
    placeItem(pTile);
    if (!pTile->scene())
        addItem(pTile);
    // A reused tile is already connected; without the disconnect one press would be relayed twice.
    disconnect(pTile, &CThumbnailItem::signalOptClicked, this, &CThumbnailScene::signalOptClicked);
    connect(pTile, &CThumbnailItem::signalOptClicked, this, &CThumbnailScene::signalOptClicked);
    return true;
}

void CThumbnailScene::setItemThumbnail(int idDevice, const QPixmap& pixmap)
{
    for (CThumbnailItem* pTile : thumbnailItems()) {
        // A picture may arrive after the page has moved on; it then finds no tile and is dropped
        // with a log line.
        if (int(pTile->info().idDevice) == idDevice) {
            pTile->setThumbnail(pixmap);
            return;
        }
    }
    KEEL_LOG_DEBUG("Failed setItemThumbnail: no tile shows device %d", idDevice);
}

void CThumbnailScene::updateItemInfo(const SThumbnailItemInfo& info)
{
    for (CThumbnailItem* pTile : thumbnailItems()) {
        if (pTile->info().idDevice != info.idDevice)
            continue;
        SThumbnailItemInfo updated = info;
        // Cell and picture belong to the tile on show, so the values for them in the given info
        // are ignored.
        updated.iPosition = pTile->info().iPosition;
        updated.pixmapScreenShot = pTile->info().pixmapScreenShot;
        pTile->setInfo(updated);
        return;
    }
}

void CThumbnailScene::getAllDeviceIds(std::vector<int>& ids) const
{
    for (CThumbnailItem* pTile : thumbnailItems())
        ids.push_back(int(pTile->info().idDevice));
}

void CThumbnailScene::getSelectedDeviceIds(std::vector<int>& ids) const
{
    for (CThumbnailItem* pTile : thumbnailItems()) {
        if (pTile->isSelected())
            ids.push_back(int(pTile->info().idDevice));
    }
}

bool CThumbnailScene::isAllSelected() const
{
    const QList<CThumbnailItem*> tiles = thumbnailItems();
    // An empty scene counts as not all selected, although no tile in it is unselected.
    if (tiles.isEmpty())
        return false;
    for (CThumbnailItem* pTile : tiles) {
        if (!pTile->isSelected())
            return false;
    }
    return true;
}

void CThumbnailScene::setAllSelected(bool bSelected)
{
    const QList<CThumbnailItem*> tiles = thumbnailItems();
    if (tiles.isEmpty())
        return;
    {
        // One notice for the whole change.
        const QSignalBlocker blocker(this);
        for (CThumbnailItem* pTile : tiles)
            pTile->setSelected(bSelected);
    }
    // Sent after the blocker has gone, or it would be swallowed too. It comes even when the tiles
    // already had the wanted state.
    emit signalItemSelectChanged();
}

void CThumbnailScene::setSceneRectangle(const QRectF& rect)
{
    setSceneRect(rect);
    // Compared with the rectangle last given here, not with sceneRect(), whose height relayout
    // replaces.
    const bool bChanged = rect != m_rectScene;
    m_rectScene = rect;
    if (bChanged) {
        for (CThumbnailItem* pTile : thumbnailItems())
            pTile->update();
    }
}

void CThumbnailScene::onItemSelectChange()
{
    emit signalItemSelectChanged();
}

void CThumbnailScene::drawBackground(QPainter* pPainter, const QRectF& rect)
{
    QGraphicsScene::drawBackground(pPainter, rect);
    pPainter->fillRect(QRectF(0, 0, width(), height()), QColor("#2E3136"));
}

} // namespace Fleetdeck
