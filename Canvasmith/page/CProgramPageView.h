// The view of one page canvas (CProgramPageScene) and the target of drops
// from the editor's material list (Datacourt::MultiMaterialWidget): stored
// materials and live channels become windows or play items, window
// templates become windows, and a page template of the program's
// orientation is handed to the editor frame through
// CProgramEditCommons::signalLoadTemplateStart.
//
// Only drags in Qt's item-model format that the material list of this
// process made are accepted (already on enter and move); a stream that is
// cut or malformed, or holds more than 1024 rows, is refused with nothing
// changed. Every refusal is a toast. The program area creates, places and
// zooms the view; it owns its styled scroll bars. GUI thread.
#pragma once
#include <QGraphicsView>
#include <QMap>
#include <QVariant>

#include <vector>

namespace Canvasmith {

class CProgramPageScene;
class CProgramWindowBaseItem;

class CProgramPageView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit CProgramPageView(QWidget* pParent = nullptr);

    // Offers one material (or channel, iMaterialId 0) to a window item; an
    // empty window first passes the creation checks for iWindowType.
    bool dropMaterialOnItem(QGraphicsItem* pItem, int iMaterialId, int iWindowType, int iChannel);
    static CProgramWindowBaseItem* toWindowItem(QGraphicsItem* pItem);

protected:
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;

private:
    CProgramPageScene* pageScene() const;
    // The materials or channels of a drop onto a window item; false when refused.
    bool dropOnWindow(CProgramWindowBaseItem* pWindowItem, const QPoint& viewPos,
                      const std::vector<QMap<int, QVariant>>& rows, bool bChannels, int iMaterialType, int iWindowType);
    void toast(const QString& strText, QWidget* pParent);
};

} // namespace Canvasmith
