/*
 * Puts the scene, the view and the program context into a known state and turns scene positions
 * into mouse events. Every mouse helper ends in sendMouse, which delivers to the viewport, so
 * items are reached through the view's and scene's own event handling. The zoom set by setZoom
 * affects both the view's transform and the context's distances.
 */
#include "CanvasFixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

namespace Canvasmith {

QRect modelRect(const CWindowDataContainer& model)
{
    const auto position = model.getResolutionPosition();
    return QRect(position.positionX, position.positionY, position.width, position.height);
}

void CanvasTest::SetUp()
{
    ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
    m_scene.setSceneRect(0, 0, 1920, 1080);
    m_view.setScene(&m_scene);
    // Without a frame or scroll bars the viewport fills the whole view, so at zoom 1 the page fits
    // it exactly.
    m_view.setFrameShape(QFrame::NoFrame);
    m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A scene smaller than the view, as at zoom 0.5, would otherwise be centred, and the mapping
    // in sendMouse knows of no such offset.
    m_view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_view.resize(1920, 1080);
    m_view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_view));
    setZoom(1.0);
}

void CanvasTest::TearDown()
{
    // Deletes the items while their models still live; m_models is declared after m_scene and
    // would be destroyed before it.
    m_scene.clear();
}

void CanvasTest::setZoom(double dZoom)
{
    m_view.setTransform(QTransform::fromScale(dZoom, dZoom));
    // Dividing by the zoom keeps the distances constant on screen: at 0.5 the margin is 16 and the
    // snap distance 20 program pixels, still 8 and 10 view pixels.
    m_context.setItemMargin(QSizeF(8.0 / dZoom, 8.0 / dZoom));
    m_context.setSnapDistance(10.0 / dZoom);
}

std::shared_ptr<CWindowDataContainer> CanvasTest::addModel(Datacourt::ProgramWindowType::Type enumType,
                                                           const QRect& rect)
{
    auto pModel = std::make_shared<CWindowDataContainer>(static_cast<int>(m_models.size()) + 1, enumType, -1);
    Datacourt::TinyXMLNameSpace::Position position;
    position.positionX = rect.x();
    position.positionY = rect.y();
    position.width = rect.width();
    position.height = rect.height();
    pModel->setResolutionPosition(position);
    m_models.push_back(pModel);
    return pModel;
}

CNormalWindowItem* CanvasTest::addWindow(Datacourt::ProgramWindowType::Type enumType, const QRect& rect)
{
    auto* pItem = new CNormalWindowItem(addModel(enumType, rect), nullptr);
    m_scene.addItem(pItem);
    return pItem;
}

void CanvasTest::sendMouse(QEvent::Type type, const QPointF& scenePos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The view centres on nothing: keep the point on screen.
    m_view.ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 0, 0);
    // The scroll values are read after ensureVisible, which may change them. Mapping by hand keeps
    // fractions that the view's own mapFromScene would round away.
    const QPointF local = m_view.transform().map(scenePos) -
        QPointF(m_view.horizontalScrollBar()->value(), m_view.verticalScrollBar()->value());
    QMouseEvent event(type, local, m_view.viewport()->mapToGlobal(local.toPoint()), button, buttons, Qt::NoModifier);
    // sendEvent returns only after the event is handled, so a test can check the outcome on its
    // next line.
    QApplication::sendEvent(m_view.viewport(), &event);
}

void CanvasTest::press(const QPointF& scenePos)
{
    sendMouse(QEvent::MouseButtonPress, scenePos, Qt::LeftButton, Qt::LeftButton);
}

void CanvasTest::moveTo(const QPointF& scenePos, Qt::MouseButtons buttons)
{
    sendMouse(QEvent::MouseMove, scenePos, Qt::NoButton, buttons);
}

void CanvasTest::release(const QPointF& scenePos)
{
    // A release names the button that changed, while the set of held buttons no longer contains
    // it.
    sendMouse(QEvent::MouseButtonRelease, scenePos, Qt::LeftButton, Qt::NoButton);
}

void CanvasTest::click(const QPointF& scenePos)
{
    press(scenePos);
    release(scenePos);
}

void CanvasTest::doubleClick(const QPointF& scenePos)
{
    click(scenePos);
    // The second press of a double click arrives as a double-click event in place of a press, and
    // still needs its own release.
    sendMouse(QEvent::MouseButtonDblClick, scenePos, Qt::LeftButton, Qt::LeftButton);
    release(scenePos);
}

void CanvasTest::drag(const QPointF& from, const QPointF& to)
{
    press(from);
    // The move passes through the middle, and the release comes at a point already reached by a
    // move.
    moveTo((from + to) / 2.0);
    moveTo(to);
    release(to);
}

void CanvasTest::paintView()
{
    m_view.viewport()->repaint();
}

QImage CanvasTest::renderScene()
{
    QImage image(1920, 1080, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_scene.render(&painter, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080));
    return image;
}

} // namespace Canvasmith
