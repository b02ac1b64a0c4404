// Fixture of the page canvas tests: a 1920 by 1080 normal program with the
// shipped capabilities and the data library's stores (WindowStoreTest), one
// page model with its scene shown in a real page view, mouse, key and drop
// input sent to the view, and the toolkit's recorded toasts.
#pragma once
#include "canvas/tests/CanvasFixture.h"
#include "model/tests/WindowModelFixture.h"
#include "page/CProgramPageScene.h"
#include "page/CProgramPageView.h"

#include <QMap>
#include <QVariant>

#include <memory>

class QMimeData;

namespace Canvasmith {

using DragRow = QMap<int, QVariant>;

class PageSceneTest : public WindowStoreTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A program of that size (the scene's resolution too).
    void setProgram(int iWidth, int iHeight);
    // A window drawn with the tool case at the point, and its item.
    CProgramWindowBaseItem* addWindow(ProgramWindowType::Type enumType, const QPointF& point = QPointF(0, 0));
    // A window of that type and material ids on empty canvas.
    CProgramWindowBaseItem* addWindowWithMaterials(ProgramWindowType::Type enumType, const std::vector<int>& vecIds,
                                                   const QPointF& point = QPointF(0, 0));
    CProgramWindowBaseItem* item(int iIndex) const { return m_pScene->getWindowItems().value(iIndex); }
    std::shared_ptr<CWindowDataContainer> model(int iIndex) const
    {
        return m_pPage->getWindowDataContainerByIndex(iIndex);
    }
    int itemCount() const { return m_pScene->getWindowItems().size(); }
    std::vector<int> selectedIds() const;
    // The centre of an item in scene coordinates.
    static QPointF centre(const CProgramWindowBaseItem* pItem);

    void press(const QPointF& scenePos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void release(const QPointF& scenePos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void click(const QPointF& scenePos, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void pressKey(Qt::Key key);

    // Drag data in the material list's format, stamped as this process's own
    // unless bOwn is false.
    static QMimeData* dragData(const std::vector<DragRow>& rows, bool bOwn = true);
    static DragRow materialRow(int iId, int iMaterialType);
    static DragRow channelRow(int iChannel, int iMaterialType);
    static DragRow pageTemplateRow(int iTemplateId, bool bPortrait);
    static DragRow windowTemplateRow(int iTemplateId, int iWindowType);
    // Sends enter, move and drop at the scene point; the drop's acceptance.
    bool drop(QMimeData* pMimeData, const QPointF& scenePos);
    bool dragEnterAccepted(QMimeData* pMimeData, const QPointF& scenePos);

    QStringList toasts() const;

    std::shared_ptr<CPageDataContainer> m_pPage;
    std::unique_ptr<CProgramPageScene> m_pScene;
    std::unique_ptr<CProgramPageView> m_pView;
};

} // namespace Canvasmith
