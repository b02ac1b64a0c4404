#pragma once
#include <QGraphicsView>
#include <QPixmap>

#include <memory>

namespace Fleetdeck {

class CThumbnailScene;

// The scrolling view of the thumbnail grid: keeps the scene as wide as
// itself and lays the tiles out again on every resize and show. Owns the
// scene it shows (shared: destroyed with the view). Vertical scrolling
// only, with the toolkit's scroll bar. GUI thread.
class CThumbnailView : public QGraphicsView
{
    Q_OBJECT
    Q_PROPERTY(QPixmap m_pixmapBackground READ backgroundPixmap WRITE setBackgroundPixmap DESIGNABLE true)
public:
    // Takes the scene when it is a CThumbnailScene.
    explicit CThumbnailView(QGraphicsScene* pScene, QWidget* pParent = nullptr);
    ~CThumbnailView() override;

    QPixmap backgroundPixmap() const { return m_pixmapBackground; }
    void setBackgroundPixmap(const QPixmap& pixmap);

protected:
    bool event(QEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private:
    void fitScene();

    QPixmap m_pixmapBackground;
    std::shared_ptr<CThumbnailScene> m_ptrScene;
};

} // namespace Fleetdeck
