// Clock, countdown and event window items: faces, texts, looks, scaling and
// the sub-window selection between canvas and model.
#include "CanvasFixture.h"
#include "EditorFolderTest.h"
#include "canvas/CClockWindowItem.h"
#include "canvas/CCountDownWindowItem.h"
#include "canvas/CEventWindowItem.h"
#include "canvas/CInnerImageItem.h"
#include "canvas/CInnerTextEditableItem.h"
#include "canvas/CInnerTextItem.h"
#include "canvas/CItemSelection.h"
#include "canvas/CPlainTextEdit.h"
#include "canvas/CScaleSquareItem.h"
#include "model/tests/WindowModelFixture.h"

#include <Datacourt/ColorConvert.h>
#include <Loomkit/CInformationDlg.h>

#include <QDateTime>
#include <QSignalSpy>

namespace Canvasmith {

namespace {

// The text colours that the event window is expected to show in its normal look and, below, in its
// alarm look, in the integer form of Color2Int.
const int kGreen = 0x86FF06;
const int kRed = 0xFF2626;

// Builds container items on models of their own. The helpers leave the newest model in m_pModel,
// so a test that adds a second window speaks to that one afterwards, while m_models keeps the
// earlier ones alive.
class ContainerItemTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        m_context.setWinSizeList(
            {sizeRow(ProgramWindowType::Clock, QSize(400, 400), QSize(20, 20), QSize(1920, 1920)),
             sizeRow(ProgramWindowType::Event, QSize(400, 400), QSize(20, 20), QSize(1920, 1920)),
             sizeRow(ProgramWindowType::Countdown, QSize(400, 400), QSize(20, 20), QSize(1920, 1920))});
    }
    template<class Item>
    Item* addContainer(ProgramWindowType::Type enumType, const QRect& rect)
    {
        m_pModel = addModel(enumType, rect);
        return addItem<Item>(m_pModel);
    }
    // A clock built for a stored window whose face word is strWord.
    CClockWindowItem* addStoredClock(const std::string& strWord)
    {
        // The face word has to be in the record before the model and the item exist, because the
        // test is about what building the item does with it. addModel offers no way to pass such a
        // word.
        Windows windows = storedWindow(ProgramWindowType::Clock);
        windows.ClockParam.ClockIcon.type = strWord;
        m_pModel = std::make_shared<CWindowDataContainer>(windows);
        // The next call replaces m_pModel, so this entry is what keeps the model alive while its
        // item stays in the scene.
        m_models.push_back(m_pModel);
        return addItem<CClockWindowItem>(m_pModel);
    }
    static QString textOf(CContainSubWindowBaseItem* pItem, SubWindowType::Type enumType)
    {
        // The cast is unchecked: enumType must name a sub-window that the item has and that is a
        // text.
        return static_cast<CInnerTextItem*>(pItem->subWindowItem(enumType))->getText();
    }

    std::shared_ptr<CWindowDataContainer> m_pModel;
};

TEST_F(ContainerItemTest, AClockWithoutStyleGetsAndStoresClockOneOthersKeepTheirs)
{
    // The pairs are the stored word and the expected one. The word none, an empty word and the
    // unknown clock7 fall back to clock1, and clock4 stands for a valid choice that must survive.
    const std::pair<std::string, std::string> cases[] = {
        {"none", "clock1"}, {"", "clock1"}, {"clock7", "clock1"}, {"clock4", "clock4"}};
    for (const auto& [strStored, strShown] : cases) {
        CClockWindowItem* pClock = addStoredClock(strStored);
        // Reading the record back from the model shows that the default was stored there, not only
        // drawn; the picture path below checks the canvas side.
        EXPECT_EQ(m_pModel->toWindows().ClockParam.ClockIcon.type, strShown) << strStored;
        auto* pFace = static_cast<CInnerImageItem*>(pClock->subWindowItem(SubWindowType::ClockIcon));
        EXPECT_EQ(pFace->getImagePath(),
                  QStringLiteral(":/VLM/Images/ProgramEditor/Clock/%1.png").arg(QString::fromStdString(strShown)));
    }
}

TEST_F(ContainerItemTest, AStyleChangeShowsTheNewFaceAtOnce)
{
    CClockWindowItem* pClock = addContainer<CClockWindowItem>(ProgramWindowType::Clock, QRect(0, 0, 340, 800));
    // The change is made on the model alone, after the item was built, so the new path can only
    // come from the item following its model.
    m_pModel->setClockIconStyle("clock3");
    auto* pFace = static_cast<CInnerImageItem*>(pClock->subWindowItem(SubWindowType::ClockIcon));
    EXPECT_EQ(pFace->getImagePath(), QStringLiteral(":/VLM/Images/ProgramEditor/Clock/clock3.png"));
    const QImage image = renderScene();
    // The image starts out white, so another colour at the centre of the face means that something
    // was drawn there.
    EXPECT_NE(image.pixel(pFace->getRectInScene().center().toPoint()), qRgb(255, 255, 255));
}

TEST_F(ContainerItemTest, ClockTextsShowTheMomentOfBuildingAndCountdownShows999)
{
    // The two moments enclose the building of the clock. If midnight falls between them, the text
    // may carry either date, and both are accepted.
    const QDateTime before = QDateTime::currentDateTime();
    CClockWindowItem* pClock = addContainer<CClockWindowItem>(ProgramWindowType::Clock, QRect(0, 0, 340, 800));
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_TRUE(textOf(pClock, SubWindowType::Date) == before.toString("yyyy/MM/dd") ||
                textOf(pClock, SubWindowType::Date) == after.toString("yyyy/MM/dd"));
    const QTime time = QTime::fromString(textOf(pClock, SubWindowType::Time), "hh:mm:ss");
    ASSERT_TRUE(time.isValid());
    // The text has whole seconds, so the lower bound is cut to the second too. A clock built at
    // 10:15:30.750 shows 10:15:30, which would be less than the uncut time.
    EXPECT_GE(time, before.time().addMSecs(-before.time().msec()));
    CCountDownWindowItem* pCountdown =
        addContainer<CCountDownWindowItem>(ProgramWindowType::Countdown, QRect(400, 0, 300, 200));
    EXPECT_EQ(textOf(pCountdown, SubWindowType::RemainingTime), QStringLiteral("999"));
    EXPECT_TRUE(pCountdown->subWindowItem(SubWindowType::RemainingTime)->isVisible());
}

TEST_F(ContainerItemTest, TheAlarmLookTurnsPromptAndPictureAndBack)
{
    auto* pEvent = addContainer<CEventWindowItem>(ProgramWindowType::Event, QRect(0, 0, 1200, 900));
    // The prompt gets both of its texts in advance, so that each look has a different one to show.
    m_pModel->setSubWindowText(SubWindowType::Prompt, "welcome");
    m_pModel->setSubWindowAlarmText(SubWindowType::Prompt, "full");
    auto* pPrompt = static_cast<CInnerTextEditableItem*>(pEvent->subWindowItem(SubWindowType::Prompt));
    auto* pPeople = static_cast<CInnerImageItem*>(pEvent->subWindowItem(SubWindowType::PeopleIcon));
    auto* pNumber = static_cast<CInnerTextItem*>(pEvent->subWindowItem(SubWindowType::AvailablePeopleNumber));
    // The prompt draws through its editor, so its colour is read from there. The lambda asks again
    // at each call and so sees the look of that moment.
    const auto promptColour = [pPrompt] {
        return Datacourt::Color2Int(pPrompt->editor()->currentCharFormat().foreground().color());
    };
    EXPECT_EQ(pNumber->getText(), QStringLiteral("88"));
    EXPECT_EQ(pNumber->getFontColor(), kGreen);

    // One call on the model has to change the prompt's text and colour, the number's colour and
    // the people picture together.
    m_pModel->showAlarmPicture(true);
    EXPECT_EQ(pPrompt->editor()->toPlainText(), QStringLiteral("full"));
    EXPECT_EQ(promptColour(), kRed);
    EXPECT_EQ(pNumber->getFontColor(), kRed);
    EXPECT_EQ(pPeople->getImagePath(), QStringLiteral(":/VLM/Images/ProgramEditor/event_pic_alarm.png"));

    m_pModel->showAlarmPicture(false);
    EXPECT_EQ(pPrompt->editor()->toPlainText(), QStringLiteral("welcome"));
    EXPECT_EQ(promptColour(), kGreen);
    EXPECT_EQ(pPeople->getImagePath(), QStringLiteral(":/VLM/Images/ProgramEditor/event_pic.png"));
    // Switching looks only chooses between the two stored texts; going there and back must
    // overwrite neither of them.
    EXPECT_EQ(m_pModel->getSubWindowText(SubWindowType::Prompt), "welcome");
    EXPECT_EQ(m_pModel->getSubWindowAlarmText(SubWindowType::Prompt), "full");
}

TEST_F(ContainerItemTest, AnAlarmColourChangesOnlyTheAlarmLook)
{
    auto* pEvent = addContainer<CEventWindowItem>(ProgramWindowType::Event, QRect(0, 0, 1200, 900));
    auto* pPrompt = static_cast<CInnerTextEditableItem*>(pEvent->subWindowItem(SubWindowType::Prompt));
    auto* pNumber = static_cast<CInnerTextItem*>(pEvent->subWindowItem(SubWindowType::AvailablePeopleNumber));
    const auto promptColour = [pPrompt] {
        return Datacourt::Color2Int(pPrompt->editor()->currentCharFormat().foreground().color());
    };
    m_pModel->setSubWindowFontColor(SubWindowType::Prompt, 0x00AA00);
    EXPECT_EQ(promptColour(), 0x00AA00);
    // The alarm colours are set while the normal look is shown, so they must be stored without
    // touching what is on the canvas.
    m_pModel->setSubWindowAlarmFontColor(SubWindowType::Prompt, 0x0000FF);
    m_pModel->setSubWindowAlarmFontColor(SubWindowType::AvailablePeopleNumber, 0x0000FF);
    EXPECT_EQ(promptColour(), 0x00AA00); // the normal look is shown
    EXPECT_EQ(pNumber->getFontColor(), kGreen);
    m_pModel->showAlarmPicture(true);
    // With the alarm look already shown, a new alarm colour must appear without another switch.
    m_pModel->setSubWindowAlarmFontColor(SubWindowType::AvailablePeopleNumber, 0x0000EE);
    EXPECT_EQ(pNumber->getFontColor(), 0x0000EE);
    m_pModel->setSubWindowFontColor(SubWindowType::Prompt, 0x00BB00);
    EXPECT_EQ(promptColour(), kRed); // the alarm look keeps its colour
}

TEST_F(ContainerItemTest, ScalingSkipsEqualSizesHiddenSubWindowsAndRefusals)
{
    auto* pClock = addContainer<CClockWindowItem>(ProgramWindowType::Clock, QRect(0, 0, 400, 800));
    // Counts the sub-window rectangles written to the model, which tells a skipped scaling from
    // one that wrote the same values again.
    QSignalSpy moved(m_pModel.get(), &CWindowDataContainer::signalSubWindowPositionChanged);
    pClock->startScale();
    // The rectangle differs from the window's only in its position. Its size is still 400 by 800,
    // so the call succeeds and writes no sub-window.
    EXPECT_TRUE(pClock->scaleSubWindows(QRectF(300, 50, 400, 800)));
    EXPECT_EQ(moved.count(), 0);

    // A hidden sub-window keeps its rectangle while the window shrinks to half, from 400 by 800 to
    // 200 by 400, and it must not make the scaling fail.
    m_pModel->setSubWindowVisible(SubWindowType::Date, false);
    const auto date = m_pModel->getSubWindowResolutionPosition(SubWindowType::Date);
    pClock->startScale();
    EXPECT_TRUE(pClock->scaleSubWindows(QRectF(0, 0, 200, 400)));
    EXPECT_EQ(m_pModel->getSubWindowResolutionPosition(SubWindowType::Date), date);
    EXPECT_EQ(pClock->boundingRect().size(), QSizeF(200, 400));

    // A text that was never given a rectangle cannot scale: the window
    // keeps its size and shows the toast.
    auto* pCountdown = addContainer<CCountDownWindowItem>(ProgramWindowType::Countdown, QRect(600, 0, 400, 200));
    m_pModel->setSubWindowResolutionPosition(SubWindowType::RemainingTime, Position(0, 0, 0, 0));
    // The frame is local, so it is gone when the test body ends, before TearDown clears the scene
    // that holds its handles.
    CItemSelection frame(&m_scene);
    frame.setItem(pCountdown);
    const QPointF from = frame.handle(4)->scenePos();
    drag(from, from + QPointF(-100, -50));
    // The refusal is checked in the model and on the item, since the two sizes could otherwise
    // drift apart.
    EXPECT_EQ(modelRect(*m_pModel), QRect(600, 0, 400, 200));
    EXPECT_EQ(pCountdown->boundingRect().size(), QSizeF(400, 200));
    const auto toasts = Loomkit::CInformationDlg::VisibleToasts();
    ASSERT_FALSE(toasts.isEmpty());
    // The toasts come from a static list, not from the fixture, so one left open could be found by
    // a later test.
    for (auto* pToast : toasts)
        pToast->close();
}

TEST_F(ContainerItemTest, SubWindowSelectionTravelsBothWaysWithoutEcho)
{
    auto* pClock = addContainer<CClockWindowItem>(ProgramWindowType::Clock, QRect(100, 100, 400, 800));
    // One spy listens on each side: a change that came back to the side it started from would show
    // as an extra count.
    QSignalSpy canvas(pClock, &CContainSubWindowBaseItem::signalCurrentSubWindowChanged);
    QSignalSpy model(m_pModel.get(), &CWindowDataContainer::signalSelectedSubWindowChanged);
    auto* pTime = pClock->subWindowItem(SubWindowType::Time);
    auto* pDate = pClock->subWindowItem(SubWindowType::Date);

    // A selection made in the model must mark the sub-window on the canvas without the canvas
    // reporting it as a choice of the user.
    m_pModel->setSelectedSubWindow(SubWindowType::Date);
    EXPECT_EQ(canvas.count(), 0);
    EXPECT_TRUE(pClock->isSubWindowSelected(pDate));

    // The other direction starts with a real click. The canvas reports once, the model follows,
    // and the mark moves from the date to the time.
    click(pTime->getRectInScene().center());
    EXPECT_EQ(canvas.count(), 1);
    EXPECT_EQ(m_pModel->getSelectedSubWindow(), SubWindowType::Time);
    EXPECT_TRUE(pClock->isSubWindowSelected(pTime));
    EXPECT_FALSE(pClock->isSubWindowSelected(pDate));
    EXPECT_EQ(model.count(), 2); // once from the model, once from the canvas, no echo

    // Deselecting the window also clears the mark of its sub-window.
    pClock->setItemSelected(false);
    EXPECT_FALSE(pClock->isSubWindowSelected(pTime));
}

TEST_F(ContainerItemTest, MovingTheWindowRestoresEverySubWindowRectangle)
{
    addContainer<CCountDownWindowItem>(ProgramWindowType::Countdown, QRect(100, 100, 400, 200));
    m_pModel->setSubWindowResolutionPosition(SubWindowType::RemainingTime, Position(10, 10, 100, 200));
    QSignalSpy moved(m_pModel.get(), &CWindowDataContainer::signalSubWindowPositionChanged);
    // The press is at (350, 180) within the window, right of the text, which reaches x 210 at
    // most. The window itself is therefore dragged, by (20, 10), from (100, 100) to (120, 110).
    drag(QPointF(450, 280), QPointF(470, 290)); // outside the text
    EXPECT_EQ(modelRect(*m_pModel), QRect(120, 110, 400, 200));
    // Only a lower limit is set, because a drag has several moves and the number of writes is not
    // part of the rule.
    ASSERT_GE(moved.count(), 1);
    EXPECT_EQ(moved.back().at(0).value<SubWindowType::Type>(), SubWindowType::RemainingTime);
    // Sub-window rectangles are relative to their window, so a move must leave the same numbers
    // behind.
    EXPECT_EQ(m_pModel->getSubWindowResolutionPosition(SubWindowType::RemainingTime), Position(10, 10, 100, 200));
}

// Uses the folder fixture in place of the canvas one, because an icon material has to exist in a
// real store.
class EventIconTest : public EditorFolderTest
{ };

TEST_F(EventIconTest, ANewIconMaterialShowsAtOnceThePeopleIconKeepsItsPicture)
{
    ASSERT_TRUE(m_context.setProgram("normal", 1920, 1080));
    const int iIcon = addPictureMaterial(QStringLiteral("mask.png"), 32, 32);
    ASSERT_GT(iIcon, 0);
    auto pModel = std::make_shared<CWindowDataContainer>(1, ProgramWindowType::Event, -1);
    // The item is in no scene and is never painted; its picture path must follow the model all the
    // same.
    CEventWindowItem item(pModel, nullptr);
    pModel->setSubWindowIcon(SubWindowType::MaskIcon, iIcon);
    auto* pMask = static_cast<CInnerImageItem*>(item.subWindowItem(SubWindowType::MaskIcon));
    EXPECT_TRUE(pMask->getImagePath().endsWith(QStringLiteral(".png")));
    // Loading the picture shows that the path leads to a readable image, which the ending alone
    // does not.
    EXPECT_FALSE(QPixmap(pMask->getImagePath()).isNull());
    pModel->setSubWindowIcon(SubWindowType::PeopleIcon, iIcon);
    auto* pPeople = static_cast<CInnerImageItem*>(item.subWindowItem(SubWindowType::PeopleIcon));
    // The same material is offered to the people icon, which must stay with its built-in picture.
    EXPECT_EQ(pPeople->getImagePath(), QStringLiteral(":/VLM/Images/ProgramEditor/event_pic.png"));
}

} // namespace

} // namespace Canvasmith
