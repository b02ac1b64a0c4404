// The page scene through mouse and key events on a real page view.
#include "PageSceneFixture.h"

#include "canvas/CProgramWindowBaseItem.h"
#include "canvas/CScaleSquareItem.h"
#include "model/DataLibrary.h"

#include <Loomkit/CTestSeams.h>

#include <QPainter>
#include <QSignalSpy>

namespace Canvasmith {

namespace {

// Four windows side by side on the page, small enough not to overlap.
const QPointF kSpots[] = {{40, 40}, {520, 40}, {1000, 40}, {40, 560}, {520, 560}};

// Gives -2 when nothing was reported, which keeps a silent scene apart from the -1 that it reports
// for an empty selection.
int lastReported(const QSignalSpy& spy)
{
    return spy.isEmpty() ? -2 : spy.last().at(0).toInt();
}

} // namespace

TEST_F(PageSceneTest, CtrlClickTogglesAndReportsTheWindowStillSelected)
{
    CProgramWindowBaseItem* pFirst = addWindow(ProgramWindowType::Button, kSpots[0]);
    CProgramWindowBaseItem* pSecond = addWindow(ProgramWindowType::Button, kSpots[1]);
    ASSERT_TRUE(pFirst && pSecond);
    // Overlapping windows would make a click on one centre reach the other window, and the checks
    // below would mean nothing.
    ASSERT_FALSE(pFirst->getRectInScene().intersects(pSecond->getRectInScene()));
    QSignalSpy spy(m_pScene.get(), &CProgramPageScene::signalCurrentWindowChanged);

    click(centre(pFirst));
    EXPECT_EQ(selectedIds(), std::vector<int>{pFirst->getWindowId()});
    // Ctrl-click on the only selected window deselects it, so the scene must report -1 and not the
    // id that was clicked.
    click(centre(pFirst), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_TRUE(selectedIds().empty());
    EXPECT_EQ(lastReported(spy), -1);
    EXPECT_FALSE(pFirst->isItemSelected());

    click(centre(pFirst));
    click(centre(pSecond), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selectedIds(), (std::vector<int>{pFirst->getWindowId(), pSecond->getWindowId()}));
    // The page model keeps list indexes while the scene's selection is read as window ids, hence 0
    // and 1 here against the ids above.
    EXPECT_EQ(m_pPage->getSelectedWindows(), (std::vector<int>{0, 1}));
    // Taking the first window out of the pair must report the second one, the window that stays
    // selected, and leave index 1 in the model.
    click(centre(pFirst), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(lastReported(spy), pSecond->getWindowId());
    EXPECT_EQ(m_pPage->getSelectedWindows(), std::vector<int>{1});
}

TEST_F(PageSceneTest, HandleClickKeepsTheSelectionAndPlainClickLeavesOne)
{
    CProgramWindowBaseItem* pFirst = addWindow(ProgramWindowType::Button, kSpots[0]);
    CProgramWindowBaseItem* pSecond = addWindow(ProgramWindowType::Button, kSpots[1]);
    ASSERT_TRUE(pFirst && pSecond);
    click(centre(pFirst));
    click(centre(pSecond), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(selectedIds().size(), 2u);

    // Any visible scale handle will do; if several are visible, the last one in the scene's list
    // is used.
    QGraphicsItem* pHandle = nullptr;
    for (QGraphicsItem* pItem : m_pScene->items())
        if (pItem->type() == CScaleSquareItem::Type && pItem->isVisible())
            pHandle = pItem;
    ASSERT_NE(pHandle, nullptr);
    // A plain click on a window would reduce the selection to that window. On a handle it must
    // keep both, since the handle serves the windows already selected.
    click(pHandle->sceneBoundingRect().center());
    EXPECT_EQ(selectedIds().size(), 2u);

    click(centre(pFirst));
    EXPECT_EQ(selectedIds(), std::vector<int>{pFirst->getWindowId()});
    EXPECT_FALSE(pSecond->isItemSelected());
}

TEST_F(PageSceneTest, RightClickAndClickOnTheSurroundClear)
{
    CProgramWindowBaseItem* pWindow = addWindow(ProgramWindowType::Button, kSpots[0]);
    ASSERT_TRUE(pWindow);
    QSignalSpy spy(m_pScene.get(), &CProgramPageScene::signalCurrentWindowChanged);
    // The right click lands on the selected window itself. The left click at (-50, -50) is off the
    // page but inside the 100-unit surround, at viewport pixel (50, 50), so the view still
    // receives it.
    const struct
    {
        QPointF point;
        Qt::MouseButton button;
    } cases[] = {{centre(pWindow), Qt::RightButton}, {QPointF(-50, -50), Qt::LeftButton}};
    for (const auto& testCase : cases) {
        // Selects the window again for each case, because the case before has cleared the
        // selection.
        click(centre(pWindow));
        ASSERT_EQ(selectedIds().size(), 1u);
        click(testCase.point, testCase.button);
        EXPECT_TRUE(selectedIds().empty()) << testCase.point.x();
        EXPECT_EQ(lastReported(spy), -1);
        EXPECT_TRUE(m_pPage->getSelectedWindows().empty());
    }
}

TEST_F(PageSceneTest, DrawingModeCreatesOnAPlainReleaseOnly)
{
    QSignalSpy restored(m_pScene.get(), &CProgramPageScene::signalPageModeRestored);
    m_pScene->setPageMode(PageModeDrawEmpty);
    // With Shift held the release creates nothing, and drawing mode stays on without a restore
    // signal.
    click(QPointF(300, 200), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(itemCount(), 0);
    EXPECT_EQ(m_pScene->getPageMode(), PageModeDrawEmpty);
    EXPECT_EQ(restored.count(), 0);

    click(QPointF(300, 200));
    ASSERT_EQ(itemCount(), 1);
    EXPECT_EQ(item(0)->getWindowType(), ProgramWindowType::Empty);
    // The new window's top left corner is the click point. Creating it also switches back to
    // select mode, signals that once and selects the window.
    EXPECT_EQ(modelRect(*model(0)).topLeft(), QPoint(300, 200));
    EXPECT_EQ(m_pScene->getPageMode(), PageModeSelect);
    EXPECT_EQ(restored.count(), 1);
    EXPECT_TRUE(item(0)->isItemSelected());
}

TEST_F(PageSceneTest, DeleteKeyAsksAndDeletesTheSelectedWindows)
{
    for (const QPointF& spot : kSpots)
        ASSERT_TRUE(addWindow(ProgramWindowType::Button, spot));
    // Ids are noted before the deletion because the indexes shift: the windows at 1 and 3 end up
    // at 0 and 1.
    const int iKept[] = {item(1)->getWindowId(), item(3)->getWindowId()};
    click(centre(item(0)));
    click(centre(item(2)), Qt::LeftButton, Qt::ControlModifier);
    click(centre(item(4)), Qt::LeftButton, Qt::ControlModifier);
    ASSERT_EQ(selectedIds().size(), 3u);

    // The answer must be set before the key is sent, since the question is asked and answered
    // while the key event is handled. Here 1 confirms; DeclinedQuestionKeepsTheWindows uses 0 to
    // refuse.
    Loomkit::CTestSeams::Instance()->setNextAnswer(1);
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions(), QStringList("InformationEARHGOGO\nConfirmTheDeletion"));
    ASSERT_EQ(itemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(item(i)->getWindowId(), iKept[i]);
        // Layers are numbered from 1 without gaps after the deletion, in the item as in the model:
        // the survivors had layers 2 and 4 and now have 1 and 2.
        EXPECT_EQ(item(i)->zValue(), i + 1);
        EXPECT_EQ(model(i)->getLayerNo(), i + 1);
    }
    EXPECT_TRUE(m_pPage->getSelectedWindows().empty());
    EXPECT_TRUE(selectedIds().empty());
    EXPECT_EQ(m_pScene->kindCounts().at(ProgramWindowType::Button), 2);
}

TEST_F(PageSceneTest, DeleteKeyAsksNothingWithoutSelectionOrWithATemplateWindow)
{
    ASSERT_TRUE(addWindow(ProgramWindowType::Button, kSpots[0]));
    ASSERT_TRUE(addWindow(ProgramWindowType::Button, kSpots[1]));
    // A click on the surround makes sure that nothing is selected when the first Delete arrives.
    click(QPointF(-50, -50));
    pressKey(Qt::Key_Delete);
    // One template window in the selection blocks the whole deletion: the ordinary window selected
    // with it stays too, and no question is asked.
    model(1)->setFromTemplate(true);
    click(centre(item(0)));
    click(centre(item(1)), Qt::LeftButton, Qt::ControlModifier);
    pressKey(Qt::Key_Delete);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
    EXPECT_EQ(itemCount(), 2);
}

TEST_F(PageSceneTest, DeclinedQuestionKeepsTheWindows)
{
    ASSERT_TRUE(addWindow(ProgramWindowType::Button, kSpots[0]));
    click(centre(item(0)));
    Loomkit::CTestSeams::Instance()->setNextAnswer(0);
    // The question is asked once, and the refusal leaves the window in place.
    pressKey(Qt::Key_Delete);
    EXPECT_EQ(itemCount(), 1);
    EXPECT_EQ(Loomkit::CTestSeams::Instance()->questions().size(), 1);
}

TEST_F(PageSceneTest, RetypedMiddleWindowKeepsLayersAndJoinsTheSelection)
{
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(addWindow(ProgramWindowType::Button, kSpots[i]));
    click(centre(item(0)));
    click(centre(item(2)), Qt::LeftButton, Qt::ControlModifier);
    // Used only for the pointer comparison below; the item may no longer exist after the type
    // change and must not be dereferenced.
    CProgramWindowBaseItem* pOld = item(1);

    // The change is made on the model, and the scene must answer by putting a new item of the new
    // type at the same index. That window was not selected before, yet the selection must grow
    // from two to three.
    model(1)->changeWindowType(ProgramWindowType::Picture);
    ASSERT_EQ(itemCount(), 3);
    EXPECT_NE(item(1), pOld);
    EXPECT_EQ(item(1)->getWindowType(), ProgramWindowType::Picture);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(item(i)->zValue(), i + 1);
        EXPECT_EQ(model(i)->getLayerNo(), i + 1);
        EXPECT_TRUE(item(i)->isItemSelected()) << i;
    }
    EXPECT_EQ(selectedIds().size(), 3u);
    EXPECT_EQ(m_pScene->kindCounts().at(ProgramWindowType::Button), 2);
    EXPECT_EQ(m_pScene->kindCounts().at(ProgramWindowType::Picture), 1);
}

TEST_F(PageSceneTest, BackgroundShowsThePictureOverTheColourInsideTheDarkSurround)
{
    const auto pInfo = m_pPage->getPageInfoDataContainer().lock();
    ASSERT_TRUE(pInfo);
    // Renders one scene unit into a one-pixel image and returns its colour. The image starts
    // white, so a spot that the scene did not paint would differ from all the expected colours.
    const auto pixelAt = [this](const QPointF& scenePos) {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        m_pScene->render(&painter, QRectF(0, 0, 1, 1), QRectF(scenePos, QSizeF(1, 1)));
        painter.end();
        return image.pixelColor(0, 0);
    };
    pInfo->setBackgroundColor(QColor(10, 200, 30));
    EXPECT_EQ(pixelAt(QPointF(100, 100)), QColor(10, 200, 30));
    EXPECT_EQ(pixelAt(QPointF(-50, -50)), QColor("#191c1f"));
    // The page is 1920 wide, so x = 1950 lies 30 units past its right edge.
    EXPECT_EQ(pixelAt(QPointF(1950, 500)), QColor("#191c1f"));

    const int iPicture = addPictureMaterial("back.png", 64, 36);
    ASSERT_GT(iPicture, 0);
    pInfo->setBackgroundPictureId(iPicture);
    EXPECT_EQ(m_pScene->backgroundBrush().style(), Qt::TexturePattern);
    // A colour set while a picture is shown must not replace the picture. It is kept, though:
    // clearing the picture with id 0 brings up this colour and not the earlier green.
    pInfo->setBackgroundColor(QColor(200, 0, 0));
    EXPECT_EQ(m_pScene->backgroundBrush().style(), Qt::TexturePattern);
    pInfo->setBackgroundPictureId(0);
    EXPECT_EQ(m_pScene->backgroundBrush(), QBrush(QColor(200, 0, 0), Qt::SolidPattern));
}

TEST_F(PageSceneTest, WindowsOfTypesWithoutItemsAreNotCounted)
{
    // Both windows are added to the page model directly, and loadWindowItems then builds the
    // items. Two model windows give one item, because Weather has none.
    m_pPage->addWindow(ProgramWindowType::Weather, -1);
    m_pPage->addWindow(ProgramWindowType::Button, -1);
    m_pScene->loadWindowItems();
    EXPECT_EQ(itemCount(), 1);
    // The map may have no entry for a type, and at() would throw then, so count() is asked first.
    EXPECT_EQ(m_pScene->kindCounts().count(ProgramWindowType::Weather)
                  ? m_pScene->kindCounts().at(ProgramWindowType::Weather)
                  : 0,
              0);
    m_pScene->deleteAllItems();
    // Entries may remain after all items are deleted, but their counts must be zero.
    for (const auto& entry : m_pScene->kindCounts())
        EXPECT_EQ(entry.second, 0) << entry.first;
}

TEST_F(PageSceneTest, DeleteIconOfAWindowDeletesItWithoutAQuestion)
{
    ASSERT_TRUE(addWindow(ProgramWindowType::Button, kSpots[0]));
    ASSERT_TRUE(addWindow(ProgramWindowType::Button, kSpots[1]));
    const int iKept = item(1)->getWindowId();
    // Emits the item's delete signal directly instead of clicking the icon. Unlike the Delete key,
    // this path must ask nothing.
    emit qobject_cast<CNormalWindowItem*>(item(0))->signalDeleteItem();
    ASSERT_EQ(itemCount(), 1);
    EXPECT_EQ(item(0)->getWindowId(), iKept);
    EXPECT_EQ(m_pPage->getWindowCount(), 1);
    EXPECT_TRUE(Loomkit::CTestSeams::Instance()->questions().isEmpty());
}

} // namespace Canvasmith
