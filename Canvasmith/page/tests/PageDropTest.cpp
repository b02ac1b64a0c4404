// Drops on the page view: mime data built here or by the real material
// list, sent as drag and drop events to the view's viewport.
#include "PageSceneFixture.h"

#include "canvas/CProgramWindowBaseItem.h"
#include "model/DataLibrary.h"

#include <Loomkit/CTestSeams.h>
#include "page/CProgramEditCommons.h"

#include <Datacourt/MaterialType.h>
#include <Datacourt/MultiMaterialWidget.h>

#include <QDataStream>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

namespace Canvasmith {

namespace {

using T = ProgramWindowType;
using M = Datacourt::MaterialType;

} // namespace

// Adds one picture and one video to the material library of the base fixture, so that drops can
// name ids that exist. A failed assertion in SetUp keeps the test body from running.
class PageDropTest : public PageSceneTest
{
protected:
    void SetUp() override
    {
        PageSceneTest::SetUp();
        m_iPicture = addPictureMaterial("p.png", 32, 18);
        m_iVideo = addVideoMaterial("v.mp4", 3);
        ASSERT_GT(m_iPicture, 0);
        ASSERT_GT(m_iVideo, 0);
    }

    // Repeats one material id iCount times; the resource record of that id must then equal the
    // number of items added.
    static std::vector<DragRow> pictureRows(int iId, int iCount)
    {
        return std::vector<DragRow>(static_cast<std::size_t>(iCount), materialRow(iId, M::Picture));
    }

    int m_iPicture = -1;
    int m_iVideo = -1;
};

// Two distinct types in one drag are refused as a whole, before the view looks at what lies under
// the drop point.
TEST_F(PageDropTest, MixedMaterialTypesCreateNothing)
{
    EXPECT_FALSE(
        drop(dragData({materialRow(m_iPicture, M::Picture), materialRow(m_iVideo, M::Video)}), QPointF(300, 200)));
    EXPECT_EQ(toasts(), QStringList("TheMaterialTypesMustBeConsistent"));
    EXPECT_EQ(m_pPage->getWindowCount(), 0);
}

// Five rows make one window with five items and not five windows; its top left corner is the drop
// point.
TEST_F(PageDropTest, PicturesOnEmptyCanvasMakeOneWindowAtTheDropPoint)
{
    EXPECT_TRUE(drop(dragData(pictureRows(m_iPicture, 5)), QPointF(300, 200)));
    ASSERT_EQ(itemCount(), 1);
    EXPECT_EQ(item(0)->getWindowType(), T::Picture);
    EXPECT_EQ(model(0)->getPlayItems().size(), 5);
    EXPECT_EQ(modelRect(*model(0)).topLeft(), QPoint(300, 200));
    EXPECT_EQ(editingResources()->records(), (std::map<int, int>{{m_iPicture, 5}}));
    EXPECT_TRUE(toasts().isEmpty());
}

TEST_F(PageDropTest, PicturesOnAnEmptyWindowTurnItIntoAPictureWindow)
{
    // The button lies away from the drop and takes index 0, so the checks on index 1 show that the
    // converted window keeps its place in the order.
    ASSERT_TRUE(addWindow(T::Button, QPointF(900, 500)));
    CProgramWindowBaseItem* pEmpty = addWindow(T::Empty, QPointF(100, 100));
    ASSERT_TRUE(pEmpty);
    EXPECT_TRUE(drop(dragData(pictureRows(m_iPicture, 3)), centre(pEmpty)));
    ASSERT_EQ(itemCount(), 2);
    // Items are fetched again by index, because the first picture replaces the item behind pEmpty.
    // The selection must follow the replacement, both as a window id in the scene and as an index
    // in the page.
    EXPECT_EQ(item(1)->getWindowType(), T::Picture);
    EXPECT_EQ(model(1)->getPlayItems().size(), 3);
    EXPECT_EQ(selectedIds(), std::vector<int>{item(1)->getWindowId()});
    EXPECT_EQ(m_pPage->getSelectedWindows(), std::vector<int>{1});
    EXPECT_EQ(editingResources()->records(), (std::map<int, int>{{m_iPicture, 3}}));
}

TEST_F(PageDropTest, WindowsOfAnotherKindRefuseTheMaterial)
{
    const struct
    {
        T::Type enumTarget;
        const char* szToast;
    } cases[] = {{T::Video, "Material type and window type."},
                 {T::App, "App window allows only one material to be added."}};
    for (const auto& testCase : cases) {
        m_pScene->deleteAllItems();
        while (m_pPage->getWindowCount() > 0)
            m_pPage->deleteWindowByIndex(0);
        CProgramWindowBaseItem* pTarget = addWindow(testCase.enumTarget, QPointF(100, 100));
        ASSERT_TRUE(pTarget);
        Loomkit::CTestSeams::Instance()->clear();
        // Counts the items before the drop, so the check holds whatever the new window starts
        // with.
        const int iItems = model(0)->getPlayItems().size();
        EXPECT_FALSE(drop(dragData(pictureRows(m_iPicture, 1)), centre(pTarget)));
        EXPECT_EQ(toasts(), QStringList(testCase.szToast));
        EXPECT_EQ(model(0)->getPlayItems().size(), iItems);
    }
}

TEST_F(PageDropTest, ChannelsFillAnEmptySixteenthWindow)
{
    // 15 buttons and the empty window fill the page to its limit of 16. Filling the empty one adds
    // no window, so the page limit must not refuse it.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(addWindow(T::Button, QPointF(1400, 700)));
    CProgramWindowBaseItem* pEmpty = addWindow(T::Empty, QPointF(100, 100));
    ASSERT_TRUE(pEmpty);
    EXPECT_TRUE(drop(dragData({channelRow(3, M::RealStream), channelRow(4, M::RealStream)}), centre(pEmpty)));
    EXPECT_TRUE(toasts().isEmpty()) << toasts().join('|').toStdString();
    ASSERT_EQ(itemCount(), 16);
    EXPECT_EQ(item(15)->getWindowType(), T::LiveVideo);
    EXPECT_EQ(model(15)->getPlayItems().size(), 2);
    // Channels are not stored materials and leave no resource record.
    EXPECT_TRUE(editingResources()->records().empty());
}

TEST_F(PageDropTest, PageTemplatesMustMatchTheOrientation)
{
    // The spy records the signal by which the view hands the template on, so no template has to be
    // loaded here.
    QSignalSpy spy(CProgramEditCommons::Instance(), &CProgramEditCommons::signalLoadTemplateStart);
    // In a 1080 x 1920 program the view computes portrait as 1, which differs from the 0 of this
    // template. With 1920 x 1080 both are 0, and template id 7 is sent once.
    setProgram(1080, 1920);
    EXPECT_FALSE(drop(dragData({pageTemplateRow(7, false)}), QPointF(100, 100)));
    EXPECT_EQ(toasts(), QStringList("Mismatch"));
    EXPECT_EQ(spy.count(), 0);
    setProgram(1920, 1080);
    EXPECT_TRUE(drop(dragData({pageTemplateRow(7, false)}), QPointF(100, 100)));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 7);
}

TEST_F(PageDropTest, RecorderChannelsGoToEventWindowsWithoutDevice)
{
    CProgramWindowBaseItem* pEvent = addWindow(T::Event, QPointF(100, 100));
    ASSERT_TRUE(pEvent);
    // With no device set, the event window takes the recorder channel.
    EXPECT_TRUE(drop(dragData({channelRow(5, M::NvrChannel)}), centre(pEvent)));
    ASSERT_EQ(model(0)->getPlayItems().size(), 1);

    Datacourt::ProgramModuleNameSpace::EventResource resource;
    resource.ipAddress = "127.0.0.1";
    // Once a device is set, the same kind of drop is refused and the one item already there stays.
    model(0)->setEventResource(resource);
    ASSERT_TRUE(model(0)->hasEventResource());
    EXPECT_FALSE(drop(dragData({channelRow(6, M::NvrChannel)}), centre(item(0))));
    EXPECT_EQ(toasts(), QStringList("NVR:HasStartedjGqaAAtELwMGDZtd,OperationNotSupported"));
    EXPECT_EQ(model(0)->getPlayItems().size(), 1);
}

TEST_F(PageDropTest, ForeignCutAndOversizedDragsAreRefused)
{
    QByteArray cut;
    {
        QDataStream stream(&cut, QIODevice::WriteOnly);
        stream << 0 << 0 << materialRow(m_iPicture, M::Picture);
    }
    // Removes the last three bytes, so the stream ends in the middle of the row's map and the read
    // fails.
    cut.chop(3);
    auto* pCut = new QMimeData;
    pCut->setData(Datacourt::MultiMaterialWidget::dragFormat(), cut);
    // The stamp lets the cut data past the check for own drags, so that the refusal comes from
    // decoding the rows.
    Datacourt::MultiMaterialWidget::stampOwnDrag(pCut);

    // Left unstamped: its rows are readable, but it must be refused already on enter.
    QMimeData* pForeign = dragData(pictureRows(m_iPicture, 1), false);
    EXPECT_FALSE(dragEnterAccepted(pForeign, QPointF(300, 200)));
    QMimeData* pOwn = dragData(pictureRows(m_iPicture, 1));
    EXPECT_TRUE(dragEnterAccepted(pOwn, QPointF(300, 200)));
    delete pOwn;

    // 2000 rows exceed the limit of 1024. The whole drag is refused, so not even the first 1024
    // rows create a window.
    for (QMimeData* pMimeData : {pForeign, pCut, dragData(pictureRows(m_iPicture, 2000))})
        EXPECT_FALSE(drop(pMimeData, QPointF(300, 200)));
    EXPECT_EQ(m_pPage->getWindowCount(), 0);
    EXPECT_TRUE(editingResources()->records().empty());
}

TEST_F(PageDropTest, TheMaterialListsDragDataGivesTheSameWindows)
{
    Datacourt::MultiMaterialWidget list;
    list.clearContent();
    QTreeView* pTree = list.treeView();
    const QModelIndex materials = pTree->model()->index(0, 0);
    ASSERT_EQ(pTree->model()->rowCount(materials), 2);
    QModelIndexList rows;
    for (int i = 0; i < 2; ++i) {
        const QModelIndex index = pTree->model()->index(i, 0, materials);
        // Finds the picture by its id, so the test does not depend on the order in which the list
        // shows the two materials.
        if (index.data(Datacourt::MaterialDragRole::MaterialId).toInt() == m_iPicture)
            rows << index;
    }
    ASSERT_EQ(rows.size(), 1);
    // Naming the same index three times makes the list's model write three rows, to match
    // pictureRows(m_iPicture, 3) below.
    rows << rows.front() << rows.front();
    EXPECT_TRUE(drop(pTree->model()->mimeData(rows), QPointF(0, 0)));
    // The first window must not cover the second drop point; otherwise the second drop would add
    // to that window instead of creating its own.
    ASSERT_FALSE(item(0)->getRectInScene().contains(QPointF(1500, 850)));
    EXPECT_TRUE(drop(dragData(pictureRows(m_iPicture, 3)), QPointF(1500, 850)));
    ASSERT_EQ(itemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(item(i)->getWindowType(), T::Picture);
        EXPECT_EQ(model(i)->getPlayItems().size(), 3);
    }
    // Only the sizes are compared, because the two windows were dropped at different points.
    EXPECT_EQ(modelRect(*model(0)).size(), modelRect(*model(1)).size());
}

} // namespace Canvasmith
