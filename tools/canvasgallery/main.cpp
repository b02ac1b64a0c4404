// canvasgallery: one window item of every kind built so far on a 1920 by
// 1080 page canvas (a plain scene and view) through the stand-in program
// context, one of them selected with its frame and one hovered.
//
//   canvasgallery [--screenshot FILE]
//
// With --screenshot the view is grabbed into FILE once it is shown, and the
// program ends. Each window carries a caption naming its kind, drawn by the
// gallery (not by the items), and a faint frame, so windows that draw
// nothing of their own can be found.
#include "GalleryContent.h"

#include "CTestProgramContext.h"
#include "canvas/CAppWindowItem.h"
#include "canvas/CAudioWindowItem.h"
#include "canvas/CButtonWindowItem.h"
#include "canvas/CEmptyWindow.h"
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

// Marks a window with its caption and a faint frame, below the items.
void markWindow(QGraphicsScene& scene, const QRect& rect, const QString& strCaption)
{
    auto* pFrame = scene.addRect(rect, QPen(QColor(200, 205, 210), 0, Qt::DotLine));
    pFrame->setZValue(-1);
    auto* pCaption = scene.addSimpleText(strCaption);
    QFont font = pCaption->font();
    font.setPixelSize(20);
    pCaption->setFont(font);
    pCaption->setBrush(QColor(60, 64, 70));
    pCaption->setPos(rect.left(), rect.bottom() + 6);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QString strScreenshot;
    const QStringList args = app.arguments();
    const int iShot = args.indexOf(QStringLiteral("--screenshot"));
    if (iShot > 0) {
        if (iShot + 1 >= args.size()) {
            std::fprintf(stderr, "usage: canvasgallery [--screenshot FILE]\n");
            return 2;
        }
        strScreenshot = args.at(iShot + 1);
    }

    CanvasGallery::CGalleryContent content;
    if (!content.start())
        return 1;
    CTestProgramContext context;
    if (!context.setProgram("normal", 1920, 1080)) {
        std::fprintf(stderr, "canvasgallery: no capability for a 1920 by 1080 normal program\n");
        return 1;
    }
    const int iPicture = content.addPicture(QStringLiteral("landscape.png"), QColor(120, 180, 230), 640, 400);
    const int iBackground = content.addPicture(QStringLiteral("button.png"), QColor(250, 160, 60), 300, 200);
    const int iVideo = content.addVideo(QStringLiteral("clip.avi"));
    if (iPicture < 0 || iBackground < 0 || iVideo < 0) {
        std::fprintf(stderr, "canvasgallery: the material store refused a generated material\n");
        return 1;
    }

    QGraphicsScene scene(0, 0, 1920, 1080);
    scene.setBackgroundBrush(QColor(244, 246, 248));
    std::vector<CNormalWindowItem*> vecItems;
    const auto place = [&](CNormalWindowItem* pItem, const QRect& rect, const QString& strCaption) {
        scene.addItem(pItem);
        markWindow(scene, rect, strCaption);
        vecItems.push_back(pItem);
        return pItem;
    };
    const auto window = [&](ProgramWindowType::Type enumType, const QRect& rect) {
        return content.addWindow(enumType, rect);
    };

    const QRect picture(40, 40, 400, 250), video(480, 40, 400, 250), videoNoPicture(920, 40, 400, 250),
        pdf(1360, 40, 400, 250);
    auto pPicture = window(ProgramWindowType::Picture, picture);
    pPicture->addPlayItem(iPicture, false);
    auto pVideo = window(ProgramWindowType::Video, video);
    pVideo->addPlayItem(iVideo, false);
    CNormalWindowItem* pSelected =
        place(new CPictureWindowItem(pPicture), picture, QStringLiteral("Picture (selected)"));
    CNormalWindowItem* pHovered = place(new CVideoWindowItem(pVideo), video, QStringLiteral("Video (hovered)"));
    place(new CVideoWindowItem(window(ProgramWindowType::Video, videoNoPicture)), videoNoPicture,
          QStringLiteral("Video without picture"));
    place(new CPDFWindowItem(window(ProgramWindowType::Pdf, pdf)), pdf, QStringLiteral("PDF without picture"));

    const QRect audio(40, 350, 300, 200), appRect(380, 350, 300, 200), web(720, 350, 300, 200),
        live(1060, 350, 300, 200), button(1400, 350, 300, 200);
    place(new CAudioWindowItem(window(ProgramWindowType::Audio, audio)), audio, QStringLiteral("Audio"));
    place(new CAppWindowItem(window(ProgramWindowType::App, appRect)), appRect, QStringLiteral("App"));
    place(new CWebPageWindowItem(window(ProgramWindowType::Web, web)), web, QStringLiteral("Web page"));
    place(new CLiveVideoWindowItem(window(ProgramWindowType::LiveVideo, live)), live, QStringLiteral("Live video"));
    auto pButton = window(ProgramWindowType::Button, button);
    pButton->setBackgroundPictureId(iBackground);
    place(new CButtonWindowItem(pButton), button, QStringLiteral("Button with background"));

    const QRect emptyWide(40, 620, 1100, 300), emptyNarrow(1200, 620, 200, 300);
    place(new CEmptyWindow(window(ProgramWindowType::Empty, emptyWide), nullptr), emptyWide,
          QStringLiteral("Empty, wide"));
    place(new CEmptyWindow(window(ProgramWindowType::Empty, emptyNarrow), nullptr), emptyNarrow,
          QStringLiteral("Empty, narrow"));

    CItemSelection selection(&scene);
    selection.setItem(pSelected);

    QGraphicsView view(&scene);
    view.setFrameShape(QFrame::NoFrame);
    view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view.setRenderHint(QPainter::Antialiasing);
    view.setWindowTitle(QStringLiteral("Canvas gallery"));
    view.resize(1920, 1080);
    view.show();

    // Hover the chosen window through the view, as the mouse would.
    QTimer::singleShot(0, &view, [&] {
        const QPoint at = view.mapFromScene(pHovered->getRectInScene().center());
        QMouseEvent move(QEvent::MouseMove, at, view.viewport()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        if (strScreenshot.isEmpty())
            return;
        QTimer::singleShot(300, &view, [&] {
            const bool bSaved = view.grab().save(strScreenshot);
            if (!bSaved)
                std::fprintf(stderr, "canvasgallery: %s cannot be written\n", qPrintable(strScreenshot));
            app.exit(bSaved ? 0 : 1);
        });
    });
    return app.exec();
}
