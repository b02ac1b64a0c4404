// Frame gallery: the whole program editor frame with a program of several
// window kinds, in the toolkit's style, as the host embeds it.
//   editor_frame_gallery [--size 1920x1080]               interactive
//   editor_frame_gallery --size 1366x768 --screenshot <dir>  writes editor.png
//       (a picture window selected) and preview.png (the preview dialog)
//   editor_frame_gallery --guide <dir>  writes the beginner guide's pictures
//       en/guide1.png .. en/guide6.png and CN/guide1.png .. CN/guide6.png:
//       the frame with a new, empty program, as a 1920 x 1080 screen shows it,
//       scaled to the guide's picture size, one area of it lit per step, a
//       caption and the step's buttons where the guide's active areas are.
#include "EditorGallerySetup.h"
#include "area/CPageTabWidget.h"
#include "area/CProgramArea.h"
#include "area/CWindowListWidget.h"
#include "frame/CProgramEditorMainWidget.h"
#include "model/CPageDataContainer.h"
#include "page/CProgramPageScene.h"
#include "page/MaterialDropInfo.h"
#include "properties/CPropertyStackedWidget.h"

#include <GalleryKit.h>
#include <Datacourt/CPlayScheduleEditor.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramPreviewFrame.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CBaseDialogWithBottom.h>
#include <Loomkit/CTestSeams.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGraphicsView>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdio>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

template<class T>
T* single()
{
    return Keel::CSingleton<T>::Instance();
}

// The window template of that kind in the store; -1 when none.
int windowTemplate(ProgramWindowType::Type type)
{
    for (const auto& record :
         single<Datacourt::MultiTemplateManager>()->getAllTemplates(Datacourt::TemplateResourceType::WindowTemplate))
        if (record.windowType == type)
            return record.id;
    return -1;
}

// A new program through the new-program dialog, answered as an operator would.
bool newProgram(CProgramEditorMainWidget& frame, const QString& strName)
{
    Loomkit::CTestSeams::Instance()->setNextDialogHandler([strName](QDialog* pDialog) {
        auto* pEdit = pDialog->findChild<QLineEdit*>(QStringLiteral("programNameLineEdit"));
        auto* pBase = qobject_cast<Loomkit::CBaseDialogWithBottom*>(pDialog);
        if (!pEdit || !pBase)
            return;
        pEdit->selectAll();
        QTest::keyClicks(pEdit, strName);
        QTest::mouseClick(pBase->GetConfirmBtn(), Qt::LeftButton);
    });
    return frame.newProgram();
}

// A text window drawn with its tool and typed into as an operator does: the
// clicks and keys reach the frame's window as the platform delivers them, so
// the keys go to the editor that holds the keyboard focus. The window stores
// its text when that editor loses the focus (when another page is shown).
// False when the frame's window never became active: no key would reach it.
bool drawTextWindow(CProgramEditorMainWidget& frame, const QPointF& scenePoint, const QString& strText)
{
    QWindow* pWindow = frame.windowHandle();
    frame.activateWindow();
    if (!QTest::qWaitForWindowActive(pWindow))
        return false;
    const auto clickAt = [&frame, pWindow](const QWidget* pWidget, const QPoint& point) {
        QTest::mouseClick(pWindow, Qt::LeftButton, Qt::NoModifier, pWidget->mapTo(&frame, point));
    };
    const auto* pTool = frame.findChild<QWidget*>(QStringLiteral("textWindowBtn"));
    clickAt(pTool, pTool->rect().center());
    const QGraphicsView* pView = frame.programArea()->getCurrentScene()->views().front();
    clickAt(pView->viewport(), pView->mapFromScene(scenePoint));
    for (const QChar character : strText)
        QTest::keyClick(pWindow, character.toLatin1());
    return true;
}

// The program of the pictures: a slide show, a text, a clock, a countdown and
// a web page; the materials list a typed text too. False when the text could
// not be typed.
bool fillProgram(CProgramEditorMainWidget& frame, const CEditorGallerySetup& setup)
{
    const int iHarbour = setup.addPicture(QStringLiteral("Harbour at dawn.png"), QColor(200, 120, 60));
    const int iSquare = setup.addPicture(QStringLiteral("Market square.png"), QColor(60, 140, 200));
    setup.addPicture(QStringLiteral("Opening hours.png"), QColor(90, 160, 90));
    const int iWeb = setup.addMaterial(QStringLiteral("welcome.html"), "<html><body>Welcome</body></html>");
    setup.addSilence(QStringLiteral("Chime.wav"), 800);
    // A text typed earlier, longer than the list's column: named by its first words.
    Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->addTextMaterial(
        QStringLiteral("Lunch menu served daily from noon until half past two"));
    frame.materialList()->clearContent();

    CProgramPageScene* pScene = frame.programArea()->getCurrentScene();
    pScene->createWindowWithMaterials(
        QPointF(60, 60),
        {{iHarbour, ProgramWindowType::Picture, false, -1}, {iSquare, ProgramWindowType::Picture, false, -1}});
    pScene->createWindowFromRecord(QPointF(1180, 60),
                                   {0, ProgramWindowType::Clock, false, windowTemplate(ProgramWindowType::Clock)});
    pScene->createWindowFromRecord(
        QPointF(1180, 480), {0, ProgramWindowType::Countdown, false, windowTemplate(ProgramWindowType::Countdown)});
    pScene->createWindowWithMaterials(QPointF(60, 640), {{iWeb, ProgramWindowType::Web, false, -1}});
    if (!drawTextWindow(frame, QPointF(700, 760), QStringLiteral("Open daily 9:00 - 18:00")))
        return false;
    QTest::mouseClick(frame.findChild<QAbstractButton*>(QStringLiteral("addPageBtn")), Qt::LeftButton);
    frame.programArea()->findChild<CPageTabWidget*>()->setCurrentIndex(0);
    gallerykit::settle();
    frame.programArea()->getCurrentPageDataContainer()->setSelectedWindows({0});
    gallerykit::settle();
    return true;
}

// One step of the guide: the lit area, its caption and the step's buttons.
struct GuideStep
{
    QWidget* pArea;
    const char* szTitleEn;
    const char* szTextEn;
    const char* szTitleCn;
    const char* szTextCn;
};

// The guide's active areas (labels' coordinates; 96 x 32), per language.
struct Areas
{
    QPoint next;
    QPoint close;
};
const Areas kAreasEn[6] = {{{653, 315}, {757, 315}},  {{473, 384}, {577, 384}},   {{820, 232}, {924, 232}},
                           {{969, 219}, {1073, 219}}, {{1044, 219}, {1148, 219}}, {{571, 366}, {571, 366}}};
const Areas kAreasCn[6] = {{{579, 296}, {683, 296}},   {{570, 365}, {674, 365}},   {{838, 232}, {942, 232}},
                           {{1044, 219}, {1148, 219}}, {{1044, 219}, {1148, 219}}, {{433, 366}, {537, 366}}};
const QSize kGuidePicture(1258, 746);
// The frame as the program shows it on a 1920 x 1080 screen (below the title
// bar and the tabs), in the pictures' proportion: every area has the room the
// operator sees, the window list its eight rows.
const QSize kGuideFrame(1686, 1000);
const QSize kButton(96, 32);

void drawButton(QPainter& painter, const QPoint& at, const QString& strText, bool bPrimary)
{
    const QRectF rect(QRectF(at, kButton).adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setPen(bPrimary ? QPen(Qt::NoPen) : QPen(QColor(0xc8, 0xcc, 0xd1), 1));
    painter.setBrush(bPrimary ? QColor(0x3d, 0x8b, 0xfd) : QColor(0, 0, 0, 0));
    painter.drawRoundedRect(rect, 4, 4);
    painter.setPen(Qt::white);
    painter.drawText(rect, Qt::AlignCenter, strText);
}

QImage guidePicture(const QImage& editor, const QWidget& frame, const GuideStep& step, const Areas& areas, bool bCn,
                    bool bLast)
{
    QImage image(kGuidePicture, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(0, 0, editor);
    // The area on the frame, scaled as the frame is on the picture.
    const double dScale = double(kGuidePicture.width()) / frame.width();
    const QRect lit = step.pArea
        ? QRectF(QPointF(step.pArea->mapTo(&frame, QPoint(0, 0))) * dScale, QSizeF(step.pArea->size()) * dScale)
              .toAlignedRect()
              .intersected(image.rect())
        : QRect();
    // Everything but the lit area is dimmed.
    QPainterPath shade;
    shade.addRect(QRectF(image.rect()));
    if (!lit.isEmpty()) {
        QPainterPath hole;
        hole.addRect(QRectF(lit));
        shade = shade.subtracted(hole);
    }
    painter.fillPath(shade, QColor(0, 0, 0, 150));
    if (!lit.isEmpty()) {
        painter.setPen(QPen(QColor(0x3d, 0x8b, 0xfd), 3));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(lit).adjusted(1.5, 1.5, -1.5, -1.5));
    }

    // The caption ends in the buttons, which sit where the guide listens.
    const int iRight = std::max(areas.next.x(), areas.close.x()) + kButton.width() + 20;
    const int iBottom = std::max(areas.next.y(), areas.close.y()) + kButton.height() + 16;
    const QRect panel(std::max(8, iRight - 460), std::max(8, iBottom - 190), 0, 0);
    const QRect box(panel.topLeft(), QPoint(iRight, iBottom));
    painter.setPen(QPen(QColor(0x3d, 0x8b, 0xfd), 1.5));
    painter.setBrush(QColor(0x2b, 0x2d, 0x30));
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    QFont font = QApplication::font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRect text = box.adjusted(20, 16, -20, -(kButton.height() + 28));
    painter.drawText(text, Qt::AlignLeft | Qt::AlignTop,
                     bCn ? QString::fromUtf8(step.szTitleCn) : QString::fromUtf8(step.szTitleEn));
    font.setPixelSize(15);
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(0xd8, 0xdc, 0xe4));
    painter.drawText(text.adjusted(0, 34, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                     bCn ? QString::fromUtf8(step.szTextCn) : QString::fromUtf8(step.szTextEn));
    font.setPixelSize(14);
    painter.setFont(font);
    if (bLast) {
        drawButton(painter, areas.close, bCn ? QString::fromUtf8("完成") : QStringLiteral("Finish"), true);
    } else {
        drawButton(painter, areas.next, bCn ? QString::fromUtf8("下一步") : QStringLiteral("Next"), true);
        drawButton(painter, areas.close, bCn ? QString::fromUtf8("跳过") : QStringLiteral("Skip"), false);
    }
    return image;
}

bool writeGuide(CProgramEditorMainWidget& frame, const QDir& folder)
{
    frame.resize(kGuideFrame);
    gallerykit::settle(8);
    const QImage editor = frame.grab().toImage().scaled(kGuidePicture, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QWidget* pToolbar = frame.findChild<QWidget*>(QStringLiteral("textWindowBtn"));
    const GuideStep steps[6] = {
        {frame.findChild<QWidget*>(QStringLiteral("headerFrame")), "Welcome to the program editor",
         "The header shows the program's name and size. Save stores the program; the buttons beside it save "
         "and go on to a schedule, an insertion or a quick release.",
         "欢迎使用节目编辑器",
         "顶部显示节目名称和分辨率。“保存”保存节目；旁边的按钮保存后继续制作日程、插播或快速发布。"},
        {frame.materialList(), "Materials and templates",
         "Import pictures, videos, audio, texts, PDF files, web pages and apps. Drag a material, a clock or "
         "countdown template or a live channel onto the page to make a window.",
         "素材和模板",
         "导入图片、视频、音频、文本、PDF、网页和应用。把素材、时钟或倒计时模板、直播通道拖到页面上即可生成窗口。"},
        {pToolbar ? pToolbar->parentWidget() : nullptr, "Tools",
         "Draw a text, empty or button window on the page; align the selected windows; show the page at its "
         "actual size or fitted to the window.",
         "工具栏", "在页面上绘制文本、空白或按钮窗口；对齐选中的窗口；按实际大小或适应窗口显示页面。"},
        {frame.programArea()->getCurrentScene()->views().front(), "Pages",
         "Each tab is a page. Add pages with the plus, drag windows to place them and pull their handles to "
         "size them.",
         "页面", "每个标签是一个页面。点击加号添加页面，拖动窗口调整位置，拖动控制点调整大小。"},
        {frame.findChild<CPropertyStackedWidget*>(), "Settings",
         "The settings of the page, or of the selected window: position, size, play times, fonts, colours and "
         "the window's own options.",
         "属性", "页面或选中窗口的属性：位置、大小、播放时长、字体、颜色以及窗口自身的选项。"},
        {frame.findChild<CWindowListWidget*>(), "Window list",
         "All windows of the page, top layer first: show or hide, lock, delete and change their order. The "
         "selected window's materials are listed beside them.",
         "窗口列表", "页面上的全部窗口，顶层在前：显示或隐藏、锁定、删除并调整顺序。旁边列出选中窗口的素材。"},
    };
    for (const bool bCn : {false, true}) {
        const QString strLanguage = bCn ? QStringLiteral("CN") : QStringLiteral("en");
        if (!folder.mkpath(strLanguage))
            return false;
        for (int i = 0; i < 6; ++i) {
            const QImage image = guidePicture(editor, frame, steps[i], bCn ? kAreasCn[i] : kAreasEn[i], bCn, i == 5);
            if (!image.save(folder.filePath(QStringLiteral("%1/guide%2.png").arg(strLanguage).arg(i + 1))))
                return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const CEditorGallerySetup setup(app);
    for (bool bStarted : {single<Datacourt::CProgramResourceManager>()->initManager(),
                          single<Datacourt::CProgramBasicInfoManager>()->initManager(),
                          single<Datacourt::MultiTemplateManager>()->initManager(),
                          single<Datacourt::CPlayScheduleEditor>()->initManager()})
        if (!bStarted) {
            std::fprintf(stderr, "editor_frame_gallery: the stores did not start\n");
            return 1;
        }
    Loomkit::CTestSeams::Instance()->setRunWithoutDialogs(true);
    Loomkit::CTestSeams::Instance()->setDefaultAnswer(0);

    const QStringList listArgs = app.arguments();
    CProgramEditorMainWidget frame;
    frame.resize(gallerykit::sizeArgument(listArgs));
    frame.show();
    gallerykit::settle();
    if (!newProgram(frame, QStringLiteral("Lobby"))) {
        std::fprintf(stderr, "editor_frame_gallery: no new program\n");
        return 1;
    }
    // The guide shows the editor as the operator meets it: a new program, no materials.
    const QString strGuide = gallerykit::argumentAfter(listArgs, "--guide");
    if (!strGuide.isEmpty())
        return writeGuide(frame, QDir(strGuide)) ? 0 : 1;
    if (!fillProgram(frame, setup)) {
        std::fprintf(stderr, "editor_frame_gallery: the window never became active; no text typed\n");
        return 1;
    }
    const QString strShots = gallerykit::argumentAfter(listArgs, "--screenshot");
    if (strShots.isEmpty())
        return app.exec();
    const QDir folder(strShots);
    gallerykit::settle(8);
    if (!frame.grab().save(folder.filePath(QStringLiteral("editor.png"))))
        return 1;
    auto program = frame.programArea()->program();
    program.PageList.clear();
    program.PageList.push_back(frame.programArea()->getCurrentPageDataContainer()->toPage());
    Datacourt::CProgramPreviewFrame preview(&frame);
    preview.setProgramInfo(program);
    preview.resize(frame.size() * 3 / 4);
    preview.show();
    gallerykit::settle(8);
    return preview.grab().save(folder.filePath(QStringLiteral("preview.png"))) ? 0 : 1;
}
