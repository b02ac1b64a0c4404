// Editor gallery: the program editor's property area bound to real page and
// window models, in the toolkit's style.
//   editor_gallery                        interactive: pages and windows to pick from
//   editor_gallery --screenshot <folder>  writes one picture per state and exits
//   --size <width>x<height>               the window's size (760x900 by default)
#include "EditorGallerySetup.h"
#include "CTestProgramContext.h"
#include "model/CPageDataContainer.h"
#include "model/CPageInfoDataContainer.h"
#include "properties/CPlayItemListWidget.h"
#include "properties/CPropertyStackedWidget.h"
#include "properties/CWindowPropertyWidget.h"

#include <GalleryKit.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Keel/CSingleton.h>
#include <Datacourt/ProgramType.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

// Builds a page whose property form shows one duration mode. The callers set only the number that
// goes with the mode: 120 as duration for SelfDefine, 3 as count for Auto, and zeros for Loop.
std::shared_ptr<CPageDataContainer> makePage(int iId, const QString& strName, int iMode, int iDuration, int iCount)
{
    auto pPage = std::make_shared<CPageDataContainer>(iId, strName);
    PlayDurationInfo info;
    info.mode = iMode;
    info.duration = iDuration;
    info.count = iCount;
    // The page info is held weakly and locked without a check, which works because the page owning
    // it is alive here.
    pPage->getPageInfoDataContainer().lock()->setPlayDurationInfo(info);
    pPage->getPageInfoDataContainer().lock()->setBackgroundColor(QColor(40, 90, 160));
    return pPage;
}

// One state of the area: what it shows and under which file name.
struct Scene
{
    QString strName;
    std::function<void()> show;
};

} // namespace

// Builds the models once, binds them to one property area and list, and lets each scene rebind or
// reselect. The scenes change shared objects, so what one of them leaves behind is still there for
// the next.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // A program folder of its own, so that play items have stored materials.
    const CEditorGallerySetup setup(app);
    // Started before the first picture is added below, as the materials are used by their stored
    // ids.
    Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->initManager();

    CTestProgramContext context;
    context.setProgram("normal", 1920, 1080);
    // One page for each duration mode, so that the three page scenes cover every form of that
    // setting shown here.
    const std::vector<std::shared_ptr<CPageDataContainer>> pages = {
        makePage(1, QStringLiteral("Morning news"), PlayDurationMode::SelfDefine, 120, 0),
        makePage(2, QStringLiteral("Opening hours"), PlayDurationMode::Auto, 0, 3),
        makePage(3, QStringLiteral("Loop page"), PlayDurationMode::Loop, 0, 0),
    };
    const auto pWindowPage = pages.front();
    // The order of the addWindow calls fixes the numbers the scenes pass to showWindow: 0 picture,
    // 1 text, 2 video, 3 clock, 4 countdown, 5 event, 6 app. A window inserted in between shifts
    // all later ones, so new windows belong at the end.
    const auto pPicture = pWindowPage->addWindow(ProgramWindowType::Picture, -1);
    // Thumbnail-sized pictures.
    const QSize small(64, 40);
    pPicture->addPlayItem(setup.addPicture(QStringLiteral("Harbour at dawn.png"), QColor(200, 120, 60), small), false);
    // The long name is there to show how a row copes with text wider than itself.
    pPicture->addPlayItem(setup.addPicture(QStringLiteral("A very long picture name that does not fit the row.png"),
                                           QColor(60, 140, 200), small),
                          false);
    pPicture->addPlayItem(3, true);
    const auto pText = pWindowPage->addWindow(ProgramWindowType::Document, -1);
    pText->addPlayItem(1, true);
    const auto pVideo = pWindowPage->addWindow(ProgramWindowType::Video, -1);
    pVideo->addPlayItem(2, true);
    const auto pClock = pWindowPage->addWindow(ProgramWindowType::Clock, -1);
    pClock->setBackgroundPictureId(setup.addPicture(QStringLiteral("Clock face.png"), QColor(30, 30, 30), small));
    pWindowPage->addWindow(ProgramWindowType::Countdown, -1);
    const auto pEvent = pWindowPage->addWindow(ProgramWindowType::Event, -1);
    // The event window gets two different pictures, one for the normal and one for the alarm
    // background, in different colours so that a mix-up shows in the property form.
    pEvent->setBackgroundPictureId(setup.addPicture(QStringLiteral("Entrance.png"), QColor(20, 110, 60), small));
    pEvent->setAlarmBackgroundPictureId(setup.addPicture(QStringLiteral("Full.png"), QColor(160, 20, 20), small));
    Datacourt::ProgramModuleNameSpace::EventResource recorder;
    recorder.ipAddress = "192.168.1.64";
    recorder.passWord = "gallery-only";
    recorder.channelList = "1,3";
    pEvent->setEventResource(recorder);
    // Both audio prompts are enabled and given a sound, so that the two event scenes that scroll
    // down have filled rows to show.
    pEvent->setMaskAudioEnabled(true);
    pEvent->setMaskAudioId(setup.addSilence(QStringLiteral("Please wear a mask.wav"), 2000));
    pEvent->setPeopleCountingAudioEnabled(true);
    pEvent->setPeopleCountingAudioId(setup.addSilence(QStringLiteral("Please wait.wav"), 1500));
    const auto pApp = pWindowPage->addWindow(ProgramWindowType::App, -1);
    // The space after \x04 ends the escape. A hex digit directly behind it, such as the a of
    // "app", would be read as part of the number and change the bytes.
    pApp->setSingleMaterial(
        setup.addMaterial(QStringLiteral("Visitor kiosk.apk"), QByteArray("PK\x03\x04 app package")));

    QWidget window;
    // The name limits the style rule to this window; without it the background would pass down to
    // the property area and its controls.
    window.setObjectName(QStringLiteral("GalleryWindow"));
    window.setStyleSheet(QStringLiteral("#GalleryWindow { background-color: #2B2D30; }"));
    auto* pLayout = new QHBoxLayout(&window);
    // Where the page canvas will be.
    auto* pCanvas = new QWidget(&window);
    pCanvas->setObjectName(QStringLiteral("Canvas"));
    pCanvas->setStyleSheet(QStringLiteral("#Canvas { background-color: #1E1F22; }"));
    pCanvas->setMinimumWidth(200);
    // Stretch 1 against the 0 of the property area gives the canvas the spare width, so it also
    // grows when the area is collapsed.
    pLayout->addWidget(pCanvas, 1);
    // A child of the canvas placed by fixed geometry, as the canvas has no layout. Being inside
    // the window, it is part of the window's own picture.
    auto* pList = new CPlayItemListWidget(pCanvas);
    pList->setObjectName(QStringLiteral("playItemListWidget"));
    pList->setGeometry(10, 10, 300, 130);
    auto* pArea = new CPropertyStackedWidget(&window);
    pLayout->addWidget(pArea);
    window.resize(gallerykit::sizeArgument(app.arguments(), QSize(760, 900)));

    // Brings one window's properties up, whatever scene ran before. The program type is given
    // twice, as text for the context and as a number for the property widget, and the two must
    // agree. The page is bound before the selection is made, and iWindow must be an index from 0
    // to 6.
    const auto showWindow = [&](const char* pszProgramType, int iProgramType, int iWindow) {
        context.setProgram(pszProgramType, 1920, 1080);
        pArea->windowPropertyWidget()->setProgramType(iProgramType);
        pArea->setPageDataContainer(pWindowPage);
        // Cleared first so that selecting the same window again is still a change: the normal and
        // touch picture scenes both select window 0, one right after the other.
        pWindowPage->clearSelectedWindows();
        pWindowPage->setSelectedWindows({iWindow});
        // The window list binds the play-item list, which selects the first item.
        const auto pWindow = pWindowPage->getWindowDataContainerByIndex(iWindow);
        // Drops the play items that an earlier scene left selected before the list is bound again.
        pWindow->clearSelectedPlayItems();
        pList->setWindowDataContainer(pWindow);
    };
    // The screenshot run goes through these in order. The collapsed state stands last because its
    // click changes the area itself and no other scene clicks that button again.
    const std::vector<Scene> scenes = {
        {"page_selfDefine", [&] { pArea->setPageDataContainer(pages[0]); }},
        {"page_auto", [&] { pArea->setPageDataContainer(pages[1]); }},
        {"page_loop", [&] { pArea->setPageDataContainer(pages[2]); }},
        {"window_picture_normal", [&] { showWindow("normal", Datacourt::ProgramType::Normal, 0); }},
        {"window_picture_touch", [&] { showWindow("touch", Datacourt::ProgramType::Touch, 0); }},
        {"window_text_selected", [&] { showWindow("normal", Datacourt::ProgramType::Normal, 1); }},
        {"window_video", [&] { showWindow("normal", Datacourt::ProgramType::Normal, 2); }},
        {"playitem_list_hover",
         [&] {
             showWindow("normal", Datacourt::ProgramType::Normal, 0);
             // The point is measured from the right edge, so it follows the viewport's width: with
             // 300 pixels it is x 263, y 45.
             const QPoint hover(pList->viewport()->width() - 37, 45);
             // The real pointer is moved for code that asks for the cursor position, and the event
             // sent next reaches the viewport even if the window system reports no movement.
             QCursor::setPos(pList->viewport()->mapToGlobal(hover));
             QTest::mouseMove(pList->viewport(), hover);
         }},
        {"window_clock_subwindow",
         [&] {
             showWindow("normal", Datacourt::ProgramType::Normal, 3);
             // Comes after showWindow, so that the part is selected while its clock is already the
             // selected window. The variable pClock and index 3 are the same window.
             pClock->setSelectedSubWindow(SubWindowType::Date);
         }},
        {"window_countdown", [&] { showWindow("normal", Datacourt::ProgramType::Normal, 4); }},
        {"window_event", [&] { showWindow("normal", Datacourt::ProgramType::Normal, 5); }},
        {"window_event_prompts",
         [&] {
             showWindow("normal", Datacourt::ProgramType::Normal, 5);
             for (int i = 0; i < 4; ++i) // the rows shown first
                 QApplication::processEvents();
             auto* pScroll = pArea->windowPropertyWidget()->findChild<QScrollArea*>("scrollArea");
             // The maximum is read only after the event passes above, because the scroll range
             // follows the laid-out height of the rows. Read earlier it could still be the range
             // of the previous content, and the prompts would stay out of view.
             pScroll->verticalScrollBar()->setValue(pScroll->verticalScrollBar()->maximum());
         }},
        {"window_event_subwindow",
         [&] {
             showWindow("normal", Datacourt::ProgramType::Normal, 5);
             pEvent->setSelectedSubWindow(SubWindowType::MaskPrompt);
             for (int i = 0; i < 4; ++i) // the rows shown first
                 QApplication::processEvents();
             auto* pScroll = pArea->windowPropertyWidget()->findChild<QScrollArea*>("scrollArea");
             pScroll->verticalScrollBar()->setValue(pScroll->verticalScrollBar()->maximum());
         }},
        {"window_app", [&] { showWindow("normal", Datacourt::ProgramType::Normal, 6); }},
        {"area_collapsed", [&] { pArea->findChild<QToolButton*>("collapseButton")->click(); }},
    };

    const QStringList listArgs = app.arguments();
    const int nShot = listArgs.indexOf("--screenshot");
    if (nShot > 0 && nShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(nShot + 1));
        // Shown and made active before the first scene, so that the layout runs with real sizes
        // and the controls are drawn as in an active window.
        window.show();
        QApplication::setActiveWindow(&window);
        for (const Scene& scene : scenes) {
            scene.show();
            // Layout requests travel up one parent per pass.
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            // Renders the window with its children instead of the screen, so the picture has
            // exactly the window's size and nothing lying over it. Saving fails if the folder does
            // not exist, and the run then ends with 1.
            if (!window.grab().save(folder.filePath(scene.strName + QStringLiteral(".png"))))
                return 1;
        }
        return 0;
    }

    // Interactive: a list of the states beside the area.
    auto* pPicker = new QComboBox(&window);
    // Added in list order, so that a row number in the picker is also the index of its scene.
    for (const Scene& scene : scenes)
        pPicker->addItem(scene.strName);
    pLayout->insertWidget(0, pPicker, 0, Qt::AlignTop);
    // Connected after the picker is filled, since adding the first item already changes the
    // current index and would run a scene early; the first one is shown explicitly below. The
    // scenes are captured by reference, which holds because they live in main until exec()
    // returns.
    QObject::connect(pPicker, QOverload<int>::of(&QComboBox::currentIndexChanged),
                     [&scenes](int iIndex) { scenes[static_cast<size_t>(iIndex)].show(); });
    scenes.front().show();
    window.show();
    return app.exec();
}
