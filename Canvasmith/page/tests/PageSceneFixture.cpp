/*
 * Puts a page model, its scene and a shown view together for each test and drives them with
 * synthetic events. The window helpers call the scene's own creation functions and read the result
 * back from its item list. The mouse and drop helpers take scene points, map them through the view
 * and send the events to its viewport, so tests can state positions in page units. The row
 * builders supply the entries that dragData writes into a drag stream, and drop consumes the
 * finished mime data.
 */
#include "PageSceneFixture.h"

#include "canvas/CProgramWindowBaseItem.h"
#include "model/DataLibrary.h"

#include <Datacourt/MultiMaterialWidget.h>
#include <Loomkit/CTestSeams.h>

#include <QApplication>
#include <QDataStream>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

namespace Canvasmith {

namespace Role = Datacourt::MaterialDragRole;
namespace Kind = Datacourt::MaterialDragKind;

void PageSceneTest::SetUp()
{
    WindowStoreTest::SetUp();
    // The seams object is one shared instance, so answers, questions and toasts left by an earlier
    // test would show up in this one.
    Loomkit::CTestSeams::Instance()->clear();
    m_pPage = std::make_shared<CPageDataContainer>(1, "Page 1");
    m_pScene = std::make_unique<CProgramPageScene>(m_pPage);
    m_pView = std::make_unique<CProgramPageView>();
    // Without scroll bars and a frame the viewport is as large as the view, so the size set in
    // setProgram is the area that shows the scene.
    m_pView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pView->setFrameShape(QFrame::NoFrame);
    m_pView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pView->setScene(m_pScene.get());
    // Needs both scene and view, and sizes the view before it is shown.
    setProgram(1920, 1080);
    m_pView->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pView.get()));
}

void PageSceneTest::TearDown()
{
    // Goes in the reverse order of SetUp: the view has a plain pointer to the scene, and the scene
    // was built on the page.
    m_pView.reset();
    m_pScene.reset();
    m_pPage.reset();
    Loomkit::CTestSeams::Instance()->clear();
    WindowStoreTest::TearDown();
}

void PageSceneTest::setProgram(int iWidth, int iHeight)
{
    ASSERT_TRUE(m_context.setProgram("normal", iWidth, iHeight));
    Datacourt::ProgramModuleNameSpace::Resolution resolution;
    resolution.imageWidth = iWidth;
    resolution.imageHeight = iHeight;
    m_pScene->setResolution(resolution);
    // The page and 100 units of its surround, one view pixel per unit.
    m_pView->setSceneRect(-100, -100, iWidth + 200, iHeight + 200);
    // For 1920 by 1080 the view becomes 2120 by 1280, and scene point (0, 0) lies at viewport
    // pixel (100, 100).
    m_pView->resize(iWidth + 200, iHeight + 200);
}

// The scene call's result is not used; a grown item count shows success, and the last item is then
// taken as the new one. With two items before and three after, item(2) is returned; with no
// growth, null.
CProgramWindowBaseItem* PageSceneTest::addWindow(ProgramWindowType::Type enumType, const QPointF& point)
{
    const int iBefore = itemCount();
    m_pScene->createWindowOfType(point, enumType);
    return itemCount() > iBefore ? item(itemCount() - 1) : nullptr;
}

// Every id becomes one record of the same window type, and all records go into a single creation
// call. Success is detected by the item count, as in addWindow.
CProgramWindowBaseItem* PageSceneTest::addWindowWithMaterials(ProgramWindowType::Type enumType,
                                                              const std::vector<int>& vecIds, const QPointF& point)
{
    std::vector<MaterialDropInfo> records;
    for (int iId : vecIds)
        records.push_back({iId, enumType, false, -1});
    const int iBefore = itemCount();
    m_pScene->createWindowWithMaterials(point, records);
    return itemCount() > iBefore ? item(itemCount() - 1) : nullptr;
}

std::vector<int> PageSceneTest::selectedIds() const
{
    std::vector<int> ids;
    for (CProgramWindowBaseItem* pItem : m_pScene->getSelectedWindowItems())
        ids.push_back(pItem->getWindowId());
    return ids;
}

QPointF PageSceneTest::centre(const CProgramWindowBaseItem* pItem)
{
    return pItem->getRectInScene().center();
}

namespace {

// The event is delivered before sendEvent returns, so it can live on the stack and a test can
// check the outcome at once. The button argument names the one that changed, buttons those held
// after the change: the same button on a press, none on a release.
void sendMouse(QWidget* pViewport, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent event(type, pos, pViewport->mapToGlobal(pos), button, buttons, modifiers);
    QApplication::sendEvent(pViewport, &event);
}

} // namespace

void PageSceneTest::press(const QPointF& scenePos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    sendMouse(m_pView->viewport(), QEvent::MouseButtonPress, m_pView->mapFromScene(scenePos), button, button,
              modifiers);
}

void PageSceneTest::release(const QPointF& scenePos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    sendMouse(m_pView->viewport(), QEvent::MouseButtonRelease, m_pView->mapFromScene(scenePos), button, Qt::NoButton,
              modifiers);
}

void PageSceneTest::click(const QPointF& scenePos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    press(scenePos, button, modifiers);
    release(scenePos, button, modifiers);
}

// Key events go to the view itself, not to its viewport as the mouse events do.
void PageSceneTest::pressKey(Qt::Key key)
{
    QTest::keyClick(m_pView.get(), key);
}

// Each row is written as row number, column 0 and role map, the order in which Qt's item models
// encode dragged items. The caller owns the returned object until it is handed to drop.
QMimeData* PageSceneTest::dragData(const std::vector<DragRow>& rows, bool bOwn)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    int iRow = 0;
    for (const DragRow& row : rows)
        stream << iRow++ << 0 << row;
    auto* pMimeData = new QMimeData;
    pMimeData->setData(Datacourt::MultiMaterialWidget::dragFormat(), data);
    if (bOwn)
        Datacourt::MultiMaterialWidget::stampOwnDrag(pMimeData);
    return pMimeData;
}

DragRow PageSceneTest::materialRow(int iId, int iMaterialType)
{
    return {{Role::DragKind, Kind::Material}, {Role::MaterialId, iId}, {Role::MaterialType, iMaterialType}};
}

DragRow PageSceneTest::channelRow(int iChannel, int iMaterialType)
{
    return {{Role::DragKind, Kind::Channel}, {Role::Channel, iChannel}, {Role::MaterialType, iMaterialType}};
}

DragRow PageSceneTest::pageTemplateRow(int iTemplateId, bool bPortrait)
{
    return {{Role::DragKind, Kind::PageTemplate},
            {Role::TemplateId, iTemplateId},
            {Role::TemplatePortrait, bPortrait ? 1 : 0}};
}

DragRow PageSceneTest::windowTemplateRow(int iTemplateId, int iWindowType)
{
    return {{Role::DragKind, Kind::WindowTemplate}, {Role::TemplateId, iTemplateId}, {Role::WindowType, iWindowType}};
}

// Leaves the mime data with the caller, so the same object can still be passed to drop.
bool PageSceneTest::dragEnterAccepted(QMimeData* pMimeData, const QPointF& scenePos)
{
    QDragEnterEvent enter(m_pView->mapFromScene(scenePos), Qt::CopyAction, pMimeData, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_pView->viewport(), &enter);
    return enter.isAccepted();
}

bool PageSceneTest::drop(QMimeData* pMimeData, const QPointF& scenePos)
{
    // Takes ownership: the data is deleted on return, so it must come from new and must not be
    // used afterwards.
    std::unique_ptr<QMimeData> owner(pMimeData);
    const QPoint pos = m_pView->mapFromScene(scenePos);
    // The answer to the enter event is not looked at, so the drop is sent even after a refusal.
    dragEnterAccepted(pMimeData, scenePos);
    QDropEvent event(pos, Qt::CopyAction, pMimeData, Qt::LeftButton, Qt::NoModifier);
    // Starts the event as refused, so a true result can come only from a handler that accepted it.
    event.ignore();
    QApplication::sendEvent(m_pView->viewport(), &event);
    return event.isAccepted();
}

QStringList PageSceneTest::toasts() const
{
    return Loomkit::CTestSeams::Instance()->toasts();
}

} // namespace Canvasmith
