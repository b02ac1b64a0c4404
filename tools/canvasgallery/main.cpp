// canvasgallery: one window item of every kind on a 1920 by 1080 page
// canvas (a plain scene and view) through the stand-in program context.
//
//   canvasgallery [--containers] [--screenshot FILE]
//
// The first page holds the single-material and empty windows, one selected
// with its frame and one hovered. --containers shows the second page: a
// clock, a countdown, an event window in its normal look with a framed
// sub-window and one in its alarm look, and text windows in multi-line and
// single-line mode. With --screenshot the view is grabbed into FILE once it
// is shown, and the program ends. Each window carries a caption naming its
// kind and a faint frame, drawn by the gallery, not by the items.
#include "GalleryContent.h"

#include "CTestProgramContext.h"
#include "canvas/CAppWindowItem.h"
#include "canvas/CAudioWindowItem.h"
#include "canvas/CButtonWindowItem.h"
#include "canvas/CClockWindowItem.h"
#include "canvas/CCountDownWindowItem.h"
#include "canvas/CDocumentWindowItem.h"
#include "canvas/CEmptyWindow.h"
#include "canvas/CEventWindowItem.h"
#include "canvas/CItemSelection.h"
#include "canvas/CLiveVideoWindowItem.h"
#include "canvas/CPDFWindowItem.h"
#include "canvas/CPictureWindowItem.h"
#include "canvas/CVideoWindowItem.h"
#include "canvas/CWebPageWindowItem.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QTimer>

#include <cstdio>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

// Fills the scene with one of two pages. buildWindows and buildContainers lay out the same 1920 by
// 1080 area, so a run calls just one of them. Each window is made in two steps: model() creates
// its data in the content, and place() puts the item built on it into the scene. The class keeps
// references only, so the content and the scene must outlive it.
class CGalleryPage
{
public:
    CGalleryPage(CanvasGallery::CGalleryContent& content, QGraphicsScene& scene)
        : m_content(content), m_scene(scene) { }

    std::shared_ptr<CWindowDataContainer> model(ProgramWindowType::Type enumType, const QRect& rect)
    {
        // The content keeps a share of each model as well, so the local pointers in the build
        // methods may go out of scope.
        return m_content.addWindow(enumType, rect);
    }
    // Adds the item with the window's caption and a faint frame below it.
    template<class Item>
    Item* place(Item* pItem, const QRect& rect, const QString& strCaption)
    {
        // The scene takes ownership of the item, as it does of the frame and caption below. The
        // item is not positioned here: the rectangle serves only the frame and the caption, so it
        // must be the one given to the item's model.
        m_scene.addItem(pItem);
        // A pen of width 0 is cosmetic: the line stays one pixel wide at whatever scale the view
        // has.
        auto* pFrame = m_scene.addRect(rect, QPen(QColor(200, 205, 210), 0, Qt::DotLine));
        // Puts the frame behind items at the default height of 0, although it is added after the
        // window item.
        pFrame->setZValue(-1);
        auto* pCaption = m_scene.addSimpleText(strCaption);
        QFont font = pCaption->font();
        // A size in pixels keeps the caption the same on screens of different resolution, so it
        // fits the gaps between the rows.
        font.setPixelSize(20);
        pCaption->setFont(font);
        pCaption->setBrush(QColor(60, 64, 70));
        // QRect::bottom() is top + height - 1: a window at y 40 with height 250 has its bottom at
        // 289, so its caption starts at 295.
        pCaption->setPos(rect.left(), rect.bottom() + 6);
        return pItem;
    }

    // The single-material and empty windows; answers the window to hover.
    CNormalWindowItem* buildWindows(CItemSelection& selection, int iPicture, int iBackground, int iVideo)
    {
        // Four columns 440 apart, each 400 wide, which leaves gaps of 40. The row ends at 290, and
        // its captions fit before the next one at 350.
        const QRect picture(40, 40, 400, 250), video(480, 40, 400, 250), videoNoPicture(920, 40, 400, 250),
            pdf(1360, 40, 400, 250);
        auto pPicture = model(ProgramWindowType::Picture, picture);
        pPicture->addPlayItem(iPicture, false);
        auto pVideo = model(ProgramWindowType::Video, video);
        pVideo->addPlayItem(iVideo, false);
        // place() runs before setItem(), so the item is already in the scene when the selection
        // gets it.
        selection.setItem(place(new CPictureWindowItem(pPicture), picture, QStringLiteral("Picture (selected)")));
        CNormalWindowItem* pHovered = place(new CVideoWindowItem(pVideo), video, QStringLiteral("Video (hovered)"));
        // This model gets no play item, unlike the video window above, and so has no picture to
        // show.
        place(new CVideoWindowItem(model(ProgramWindowType::Video, videoNoPicture)), videoNoPicture,
              QStringLiteral("Video without picture"));
        place(new CPDFWindowItem(model(ProgramWindowType::Pdf, pdf)), pdf, QStringLiteral("PDF without picture"));

        // Five columns 340 apart, each 300 wide. The row ends at 550, which leaves room for
        // captions above the one at 620.
        const QRect audio(40, 350, 300, 200), app(380, 350, 300, 200), web(720, 350, 300, 200),
            live(1060, 350, 300, 200), button(1400, 350, 300, 200);
        place(new CAudioWindowItem(model(ProgramWindowType::Audio, audio)), audio, QStringLiteral("Audio"));
        place(new CAppWindowItem(model(ProgramWindowType::App, app)), app, QStringLiteral("App"));
        place(new CWebPageWindowItem(model(ProgramWindowType::Web, web)), web, QStringLiteral("Web page"));
        place(new CLiveVideoWindowItem(model(ProgramWindowType::LiveVideo, live)), live, QStringLiteral("Live video"));
        auto pButton = model(ProgramWindowType::Button, button);
        // The button's picture is a property of the model, set by material id, and not a play item
        // as for the picture window.
        pButton->setBackgroundPictureId(iBackground);
        place(new CButtonWindowItem(pButton), button, QStringLiteral("Button with background"));

        // Both have the same height of 300, so the pair shows the empty window once far wider than
        // high and once higher than wide.
        const QRect emptyWide(40, 620, 1100, 300), emptyNarrow(1200, 620, 200, 300);
        place(new CEmptyWindow(model(ProgramWindowType::Empty, emptyWide), nullptr), emptyWide,
              QStringLiteral("Empty, wide"));
        place(new CEmptyWindow(model(ProgramWindowType::Empty, emptyNarrow), nullptr), emptyNarrow,
              QStringLiteral("Empty, narrow"));
        // The scene owns this item; the pointer is good for as long as the scene lives.
        return pHovered;
    }

    // Clock, countdown, event windows in both looks and text windows.
    void buildContainers()
    {
        // The text windows start at y 700, below the captions of the upper row, whose tallest
        // window, the clock, ends at 660.
        const QRect clock(40, 40, 340, 620), countdown(420, 40, 300, 160), event(760, 40, 540, 480),
            alarm(1340, 40, 540, 480), multi(420, 700, 700, 300), single(1160, 700, 720, 120);
        auto pClock = model(ProgramWindowType::Clock, clock);
        // Sub-window rectangles count from the window's own corner, not the page's. In the clock,
        // 340 wide, a left of 20 and a width of 300 leave a margin of 20 on either side.
        layOut(*pClock,
               {{SubWindowType::ClockIcon, QRect(20, 20, 300, 300)},
                {SubWindowType::Date, QRect(20, 350, 300, 70)},
                {SubWindowType::Weekday, QRect(20, 430, 300, 70)},
                {SubWindowType::Time, QRect(20, 510, 300, 70)}});
        place(new CClockWindowItem(pClock, nullptr), clock, QStringLiteral("Clock"));
        place(new CCountDownWindowItem(model(ProgramWindowType::Countdown, countdown), nullptr), countdown,
              QStringLiteral("Countdown"));
        auto pEvent = model(ProgramWindowType::Event, event);
        layOutEvent(*pEvent);
        place(new CEventWindowItem(pEvent, nullptr), event, QStringLiteral("Event, normal look, prompt framed"));
        // Set on the model after the item was built on it; the item shares this model, so no call
        // to the item is needed. The alarm look below is switched on in the same way.
        pEvent->setSelectedSubWindow(SubWindowType::Prompt);
        auto pAlarm = model(ProgramWindowType::Event, alarm);
        layOutEvent(*pAlarm);
        place(new CEventWindowItem(pAlarm, nullptr), alarm, QStringLiteral("Event, alarm look"));
        pAlarm->showAlarmPicture(true);
        addText(multi, QStringLiteral("Multi-line text window: the text scrolls up and wraps at the window's width."),
                "up", QStringLiteral("Text, multi-line"));
        addText(single, QStringLiteral("Single-line text window, scrolling left"), "left",
                QStringLiteral("Text, single-line"));
    }

private:
    static void layOut(CWindowDataContainer& window, std::initializer_list<std::pair<SubWindowType::Type, QRect>> rects)
    {
        // Position takes the height before the width, the reverse of QRect: QRect(20, 350, 300,
        // 70) is passed on as 20, 350, 70, 300. Swapping the last two would still compile and turn
        // the sub-windows on their side.
        for (const auto& [enumType, rect] : rects)
            window.setSubWindowResolutionPosition(
                enumType, Datacourt::TinyXMLNameSpace::Position(rect.x(), rect.y(), rect.height(), rect.width()));
    }
    // An event window laid out and worded for the gallery.
    static void layOutEvent(CWindowDataContainer& window)
    {
        // Laid out for a window of 540 by 480: the widest rows end at 520 and the lowest at 460,
        // so a margin of 20 remains. A smaller event window would need other rectangles.
        layOut(window,
               {{SubWindowType::EventTitle, QRect(20, 15, 500, 60)},
                {SubWindowType::PeopleIcon, QRect(20, 90, 120, 120)},
                {SubWindowType::Prompt, QRect(160, 90, 360, 60)},
                {SubWindowType::InsidePeopleTitle, QRect(160, 160, 220, 50)},
                {SubWindowType::InsidePeopleNumber, QRect(390, 160, 130, 50)},
                {SubWindowType::AvailablePeopleTitle, QRect(160, 220, 220, 50)},
                {SubWindowType::AvailablePeopleNumber, QRect(390, 220, 130, 50)},
                {SubWindowType::MaskIcon, QRect(20, 300, 70, 70)},
                {SubWindowType::MaskPrompt, QRect(100, 305, 420, 60)},
                {SubWindowType::TemperatureIcon, QRect(20, 390, 70, 70)},
                {SubWindowType::TemperaturePrompt, QRect(100, 395, 420, 60)}});
        // The two number sub-windows are left out: they get a font size further down but no text
        // from here.
        const std::pair<SubWindowType::Type, const char*> texts[] = {
            {SubWindowType::EventTitle, "Welcome"},
            {SubWindowType::Prompt, "Please come in"},
            {SubWindowType::InsidePeopleTitle, "Inside"},
            {SubWindowType::AvailablePeopleTitle, "Available"},
            {SubWindowType::MaskPrompt, "Please wear a mask"},
            {SubWindowType::TemperaturePrompt, "Temperature check"}};
        for (const auto& [enumType, szText] : texts) {
            window.setSubWindowText(enumType, szText);
            window.setSubWindowFontSize(enumType, 32, false);
        }
        // Both event windows get this text, also the one in its normal look; what tells them apart
        // is the showAlarmPicture(true) call in buildContainers.
        window.setSubWindowAlarmText(SubWindowType::Prompt, "Please wait");
        window.setSubWindowFontColor(SubWindowType::Prompt, 0x2E7D32);
        window.setSubWindowFontSize(SubWindowType::InsidePeopleNumber, 36, false);
        window.setSubWindowFontSize(SubWindowType::AvailablePeopleNumber, 36, false);
    }

    void addText(const QRect& rect, const QString& strText, const char* szScroll, const QString& strCaption)
    {
        // The model starts without a play item and the window item is built on it in that state;
        // text, selection and effect follow through the shared model.
        auto pModel = model(ProgramWindowType::Document, rect);
        place(new CDocumentWindowItem(pModel), rect, strCaption);
        pModel->addPlayItem(m_content.addText(strText), false);
        // Index 0 is the play item just added, the only one of this new model. It has to be
        // selected before the next line asks for the effect of the selection.
        pModel->setSelectedPlayItems({0});
        // A copy, so the changes below reach the model only through setCharactersEffect. Fields
        // not assigned here keep the values they were read with.
        auto effect = pModel->getSelectedCharactersEffect();
        effect.scrollDirection = szScroll;
        effect.FontColor = 0x1F2933;
        effect.BackColor = 0xFFF3C4;
        effect.backTransparent = 255;
        effect.fontSize = 40;
        pModel->setCharactersEffect(effect);
        // Emptied first so that the next call is a real change of selection, from none to item 0,
        // and not item 0 once more.
        pModel->setSelectedPlayItems({});
        pModel->setSelectedPlayItems({0}); // reload with the new effect
    }

    CanvasGallery::CGalleryContent& m_content;
    QGraphicsScene& m_scene;
};

} // namespace

// Sets up the content, the program context and one page, then shows it in a view. The result is 2
// for a missing file name and 1 when the setup or the screenshot fails; otherwise it is that of
// the event loop.
int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QString strScreenshot;
    const QStringList args = app.arguments();
    const int iShot = args.indexOf(QStringLiteral("--screenshot"));
    // Index 0 is the program's own name and -1 means the option is absent, so only a later
    // position counts.
    if (iShot > 0) {
        if (iShot + 1 >= args.size()) {
            std::fprintf(stderr, "usage: canvasgallery [--containers] [--screenshot FILE]\n");
            return 2;
        }
        strScreenshot = args.at(iShot + 1);
    }

    // Declared before the scene and so destroyed after it: the items are gone by the time the
    // content shuts down the store they draw their materials from.
    CanvasGallery::CGalleryContent content;
    if (!content.start())
        return 1;
    CTestProgramContext context;
    if (!context.setProgram("normal", 1920, 1080)) {
        std::fprintf(stderr, "canvasgallery: no capability for a 1920 by 1080 normal program\n");
        return 1;
    }

    // With a fixed scene rectangle the scene does not grow with what is added to it, so the view
    // always shows exactly the page.
    QGraphicsScene scene(0, 0, 1920, 1080);
    scene.setBackgroundBrush(QColor(244, 246, 248));
    CGalleryPage page(content, scene);
    CItemSelection selection(&scene);
    // Stays null with --containers, and the timer below then skips the hover.
    CNormalWindowItem* pHovered = nullptr;
    if (args.contains(QStringLiteral("--containers"))) {
        selection.hideHandles(); // the containers frame their own sub-windows
        page.buildContainers();
    } else {
        const int iPicture = content.addPicture(QStringLiteral("landscape.png"), QColor(120, 180, 230), 640, 400);
        const int iBackground = content.addPicture(QStringLiteral("button.png"), QColor(250, 160, 60), 300, 200);
        const int iVideo = content.addVideo(QStringLiteral("clip.avi"));
        // buildWindows uses the ids unchecked, so a negative one has to end the run here.
        if (iPicture < 0 || iBackground < 0 || iVideo < 0) {
            std::fprintf(stderr, "canvasgallery: the material store refused a generated material\n");
            return 1;
        }
        pHovered = page.buildWindows(selection, iPicture, iBackground, iVideo);
    }

    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    // Scroll bars would take room from the page. Without them or a frame, and aligned to the top
    // left, a view of 1920 by 1080 shows one program pixel per view pixel.
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setRenderHint(QPainter::Antialiasing);
    view.setWindowTitle(QStringLiteral("Canvas gallery"));
    view.resize(1920, 1080);
    view.show();

    // Runs once exec() has started the event loop, with the view already shown. The captured
    // references are to locals of main, which live until exec() returns.
    QTimer::singleShot(0, &view, [&] {
        if (pHovered) {
            // Hover the chosen window through the view, as the mouse would.
            const QPoint at = view.mapFromScene(pHovered->getRectInScene().center());
            // The position is in viewport coordinates, as mapFromScene gives them. The event
            // therefore goes to the viewport, where a graphics view receives its mouse input, and
            // not to the view itself.
            QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            // Delivered before the call returns, so an event on the stack will do.
            QApplication::sendEvent(view.viewport(), &move);
        }
        // An interactive run ends its setup here and stays open until the window is closed.
        if (strScreenshot.isEmpty())
            return;
        // A second timer instead of a wait keeps the event loop running for 300 ms, so that
        // repaints due after showing and hovering are done before the grab.
        QTimer::singleShot(300, &view, [&] {
            // The file name's suffix picks the image format, so a name without a known one, such
            // as "shot", cannot be saved and the run ends with 1.
            const bool bSaved = view.grab().save(strScreenshot);
            if (!bSaved)
                std::fprintf(stderr, "canvasgallery: %s cannot be written\n", qPrintable(strScreenshot));
            // Makes exec() below return this value, which becomes the program's result.
            app.exit(bSaved ? 0 : 1);
        });
    });
    return app.exec();
}
