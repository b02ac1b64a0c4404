#pragma once
#include <QGraphicsView>

namespace Timeweave {

// The view of a playlist's programs: no scroll bars, the scene takes the
// view's size, and programs dragged from the page's program list (Qt's
// item-model drag format; of the first dragged row, role Qt::UserRole + 4 is
// the program id and Qt::UserRole + 5 its name) are appended to the scene.
// Does not own its scene. GUI thread.
class CPlayProgrameLisView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit CPlayProgrameLisView(QWidget* pParent = nullptr);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
};

} // namespace Timeweave
