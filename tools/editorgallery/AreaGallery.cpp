// Program area gallery: the editor's program area with a seeded program of
// three pages (until the editor frame creates it), in the toolkit's style.
//   editor_area_gallery                        interactive
//   editor_area_gallery --screenshot <folder>  writes one picture of the
//                                              whole screen per state and exits
// States: the area with three pages, the window list and the property area;
// the page menu open; 1920 x 1080 and 1080 x 1920 programs fitted and at
// actual size; the preview dialog; a save failure toast.
#include "EditorGallerySetup.h"
#include "area/CPageTabWidget.h"
#include "area/CProgramArea.h"
#include "model/CPageDataContainer.h"
#include "model/CPageInfoDataContainer.h"
#include "page/CProgramPageScene.h"

#include <GalleryKit.h>
#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Keel/CSingleton.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

// The resolution name is picked by orientation alone while width and height are copied, so only
// the two sizes used here give a matching record: 1920 by 1080 is named "1920*1080" and 1080 by
// 1920 is named "1080*1920".
Datacourt::ProgramModuleNameSpace::Program program(int iWidth, int iHeight)
{
    Datacourt::ProgramModuleNameSpace::Program record;
    record.programName = "Harbour lobby";
    record.programType = "normal";
    record.Resolution.resolutionName = iWidth > iHeight ? "1920*1080" : "1080*1920";
    record.Resolution.imageWidth = iWidth;
    record.Resolution.imageHeight = iHeight;
    return record;
}

// Windows on the shown page: picture, video, clock, a text and an event window.
void fillPage(CProgramArea& area, int iPicture, bool bSmall)
{
    // Scene and page container both belong to the page shown at the call, so the page to fill must
    // be current first. Windows are created through the scene and then adjusted through the
    // container.
    CProgramPageScene* pScene = area.getCurrentScene();
    const auto pPage = area.getCurrentPageDataContainer();
    // The rectangles are laid out for a 1920 x 1080 page. The order matters too: it gives the
    // window indexes, so 0 is the picture and 1 the video that later states select and change.
    const struct
    {
        ProgramWindowType::Type enumType;
        QRect rect;
    } windows[] = {
        {ProgramWindowType::Picture, {40, 40, 600, 340}}, {ProgramWindowType::Video, {680, 40, 600, 340}},
        {ProgramWindowType::Clock, {1320, 40, 340, 800}}, {ProgramWindowType::Document, {40, 420, 600, 200}},
        {ProgramWindowType::Event, {680, 420, 600, 600}},
    };
    for (const auto& window : windows) {
        // The count before the creation is the index of the new window, as long as windows are
        // appended. With two windows present the next one is read back at index 2, and a null
        // result there means nothing to adjust.
        const int iBefore = pPage->getWindowCount();
        pScene->createWindowOfType(window.rect.topLeft(), window.enumType);
        const auto pWindow = pPage->getWindowDataContainerByIndex(iBefore);
        if (!pWindow)
            continue;
        // Starting from the window's own position record keeps the size it was created with for
        // the types that get no size below.
        auto position = pWindow->getResolutionPosition();
        // In portrait the coordinates swap and the old y is halved to stay within 1080: the clock
        // at (1320, 40) goes to x 20, y 1320, and the event window at (680, 420) to x 210, y 680.
        position.positionX = bSmall ? window.rect.y() / 2 : window.rect.x();
        position.positionY = bSmall ? window.rect.x() : window.rect.y();
        // Clock and event windows keep their own size, so the width and height given for them in
        // the table have no effect.
        if (window.enumType != ProgramWindowType::Clock && window.enumType != ProgramWindowType::Event) {
            position.width = window.rect.width();
            position.height = window.rect.height();
        }
        pWindow->setResolutionPosition(position);
        if (window.enumType == ProgramWindowType::Picture)
            pWindow->addPlayItem(iPicture, false);
    }
}

// Window 0 stands for the whole screen, so menus, dialogs and toasts that are windows of their own
// are in the picture as well. The folder must already exist: save() does not create it and returns
// false.
bool grab(const QDir& folder, const QString& strName)
{
    gallerykit::settle(6);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(folder.filePath(strName + QStringLiteral(".png")));
}

// One entry of the ordered state list. All states act on the same area, so a state may start from
// what the one before it left behind.
struct State
{
    QString strName;
    std::function<void()> show;
    // Shows a modal dialog: the grab happens while it is open.
    bool bModal = false;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Declared before the area, so it is destroyed after it. It also comes before the stores are
    // started and provides the picture that they hold.
    const CEditorGallerySetup setup(app);
    Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->initManager();
    Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance()->initManager();
    Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->initManager();
    const int iPicture = setup.addPicture(QStringLiteral("Harbour at dawn.png"), QColor(200, 120, 60));

    CProgramArea area;
    area.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    area.show();
    gallerykit::settle(6);

    // Loads a new program and brings it to three pages. The first page is filled before the others
    // are added, because fillPage works on the current page. The first tab is then chosen again,
    // whichever page the clicks left current, so that windows 0 and 1 are selected on the filled
    // page.
    const auto seed = [&](int iWidth, int iHeight) {
        area.setProgram(program(iWidth, iHeight));
        area.getCurrentPageDataContainer()->getPageInfoDataContainer().lock()->setBackgroundColor(QColor(40, 90, 160));
        fillPage(area, iPicture, iWidth < iHeight);
        // Buttons and tabs are found by object name and used without a null check, so these
        // strings must follow any renaming in the area.
        area.findChild<QAbstractButton*>("addPageBtn")->click();
        area.findChild<QAbstractButton*>("addPageBtn")->click();
        area.findChild<CPageTabWidget*>("pageTabWidget")->setCurrentIndex(0);
        area.getCurrentPageDataContainer()->setSelectedWindows({0, 1});
    };
    const auto zoom = [&](bool bFit) {
        area.findChild<QAbstractButton*>(bFit ? "displayByWindowSizeBtn" : "displayActualSizeBtn")->click();
    };
    // The order is part of the setup: the menu state adds to the pages of the first one, each
    // actual-size state reuses the program seeded for the fitted state before it, and the toast
    // state needs the filled page left by the preview state.
    const std::vector<State> states = {
        {"area_three_pages", [&] { seed(1920, 1080); }},
        {"page_menu_open",
         [&] {
             auto* pStrip = area.findChild<CPageTabWidget*>("pageTabWidget");
             auto* pDetail = pStrip->findChild<QWidget*>("detailBtn");
             // Nine more pages on top of the three seeded before make twelve entries for the menu.
             for (int i = 0; i < 9; ++i)
                 area.findChild<QAbstractButton*>("addPageBtn")->click();
             gallerykit::settle(6);
             // popup() returns at once, unlike exec(), so the menu is still open when the grab
             // follows. The position is the lower left corner of the button.
             pStrip->pageMenu()->popup(pDetail->mapToGlobal(QPoint(0, pDetail->height())));
         }},
        {"fit_1920x1080",
         [&] {
             seed(1920, 1080);
             zoom(true);
         }},
        {"actual_1920x1080", [&] { zoom(false); }},
        {"fit_1080x1920",
         [&] {
             seed(1080, 1920);
             zoom(true);
         }},
        {"actual_1080x1920", [&] { zoom(false); }},
        {"preview_dialog",
         [&] {
             seed(1920, 1080);
             zoom(true);
             // Queued, so that this state returns before the dialog opens. A direct call would
             // block here in the dialog's loop, before main has set the timer that grabs and
             // closes it.
             QMetaObject::invokeMethod(&area, "onPreviewProgram", Qt::QueuedConnection);
         },
         true},
        {"save_failure_toast",
         [&] {
             // Index 1 is the video window made by fillPage and the last index is the one created
             // here, so two video windows have the setting on when save() runs. With five windows
             // before, the new one is at index 5.
             const auto pPage = area.getCurrentPageDataContainer();
             area.getCurrentScene()->createWindowOfType(QPointF(40, 700), ProgramWindowType::Video);
             pPage->getWindowDataContainerByIndex(1)->setDeAudio(true);
             pPage->getWindowDataContainerByIndex(pPage->getWindowCount() - 1)->setDeAudio(true);
             area.save();
         }},
    };

    const QStringList listArgs = app.arguments();
    // Index 0 is the program itself, hence the test for more than 0. Without a folder after the
    // option the gallery runs interactively.
    const int nShot = listArgs.indexOf("--screenshot");
    if (nShot > 0 && nShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(nShot + 1));
        for (const State& state : states) {
            state.show();
            if (!state.bModal) {
                if (!grab(folder, state.strName))
                    return 1;
                continue;
            }
            // The dialog runs its own loop: grab and close it from there.
            bool bSaved = false;
            // Set before the wait below, whose event loop opens the queued dialog. The timer then
            // fires inside the dialog's own loop, and closing the dialog lets the wait go on. The
            // wait must stay longer than this delay, since the lambda writes to a local of this
            // iteration.
            QTimer::singleShot(800, [&] {
                bSaved = grab(folder, state.strName);
                if (QWidget* pModal = QApplication::activeModalWidget())
                    pModal->close();
            });
            QTest::qWait(1500);
            if (!bSaved)
                return 1;
        }
        return 0;
    }
    states.front().show();
    return app.exec();
}
