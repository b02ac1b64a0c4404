// Fixture of the canvas item tests: a 1920 by 1080 normal program in the
// stand-in context (item margin, snap distance and adsorption set there), a
// scene of the page's size shown in a view at a chosen zoom, window models
// kept alive for the test, and mouse input sent to the view's viewport.
#pragma once
#include "CTestProgramContext.h"
#include "canvas/CNormalWindowItem.h"
#include "model/CWindowDataContainer.h"

#include <QPointF>
#include <QEvent>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

namespace Canvasmith {

class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the view at this zoom (view pixels per program pixel).
    void setZoom(double dZoom);
    // A new window model of that type at the rectangle (program pixels).
    std::shared_ptr<CWindowDataContainer> addModel(Datacourt::ProgramWindowType::Type enumType, const QRect& rect);
    // Its item, added to the scene.
    template<class Item>
    Item* addItem(const std::shared_ptr<CWindowDataContainer>& pModel)
    {
        Item* pItem = nullptr;
        if constexpr (std::is_constructible_v<Item, const std::shared_ptr<CWindowDataContainer>&, QGraphicsItem*>)
            pItem = new Item(pModel, nullptr);
        else
            pItem = new Item(pModel);
        m_scene.addItem(pItem);
        return pItem;
    }
    CNormalWindowItem* addWindow(Datacourt::ProgramWindowType::Type enumType, const QRect& rect);

    // Mouse input at scene positions, through the view.
    void press(const QPointF& scenePos);
    void moveTo(const QPointF& scenePos, Qt::MouseButtons buttons = Qt::LeftButton);
    void release(const QPointF& scenePos);
    void click(const QPointF& scenePos);
    void doubleClick(const QPointF& scenePos);
    void drag(const QPointF& from, const QPointF& to);
    void hover(const QPointF& scenePos) { moveTo(scenePos, Qt::NoButton); }
    // Paints the view now (items learn their view scale when painted).
    void paintView();
    // The scene rendered 1:1 into a 1920 by 1080 image on white.
    QImage renderScene();

    CTestProgramContext m_context;
    QGraphicsScene m_scene;
    QGraphicsView m_view;
    std::vector<std::shared_ptr<CWindowDataContainer>> m_models;

private:
    void sendMouse(QEvent::Type type, const QPointF& scenePos, Qt::MouseButton button, Qt::MouseButtons buttons);
};

// The rectangle of an item as the model stores it (program pixels).
QRect modelRect(const CWindowDataContainer& model);

} // namespace Canvasmith
