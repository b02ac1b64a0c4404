/*
 * Shows the tile grid and ties its layout to the size of the widget. On resize and show, fitScene
 * gives the scene the view's size and then has it lay out its tiles, which can make the scene
 * taller than the view and bring up the scroll bar. The same scene is shown and owned, so it is
 * detached before it is released.
 */
#include "CThumbnailView.h"

#include "CThumbnailItem.h"
#include "CThumbnailScene.h"

#include <Loomkit/CComplexVerScrollBar.h>

#include <QCursor>
#include <QEvent>

namespace Fleetdeck {

CThumbnailView::CThumbnailView(QGraphicsScene* pScene, QWidget* pParent) : QGraphicsView(pScene, pParent)
{
    // A scene of another type is shown but not owned, and fitScene leaves it alone.
    if (auto* pThumbnails = dynamic_cast<CThumbnailScene*>(pScene))
        m_ptrScene.reset(pThumbnails);
    setMouseTracking(false);
    setVerticalScrollBar(new Loomkit::CComplexVerScrollBar(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

CThumbnailView::~CThumbnailView()
{
    // The scene goes before the view's own parts.
    setScene(nullptr);
    m_ptrScene.reset();
}

void CThumbnailView::setBackgroundPixmap(const QPixmap& pixmap)
{
    m_pixmapBackground = pixmap;
    // While the view has a background brush, Qt paints that instead of calling the scene's
    // drawBackground.
    setBackgroundBrush(QBrush(pixmap));
}

void CThumbnailView::fitScene()
{
    const QRectF rect(0, 0, width(), height());
    if (m_ptrScene) {
        // The width must be set first, because relayout derives the tile size from it.
        m_ptrScene->setSceneRectangle(rect);
        m_ptrScene->relayout();
        m_ptrScene->update(rect);
    }
}

void CThumbnailView::resizeEvent(QResizeEvent* pEvent)
{
    fitScene();
    QGraphicsView::resizeEvent(pEvent);
}

void CThumbnailView::showEvent(QShowEvent* pEvent)
{
    fitScene();
    QGraphicsView::showEvent(pEvent);
}

bool CThumbnailView::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Enter) {
        const QGraphicsItem* pUnder = itemAt(mapFromGlobal(QCursor::pos()));
        if (!dynamic_cast<const CThumbnailItem*>(pUnder))
            setCursor(Qt::ArrowCursor);
    } else if (pEvent->type() == QEvent::Leave) {
        unsetCursor();
    }
    return QGraphicsView::event(pEvent);
}

} // namespace Fleetdeck
