// Page canvas gallery: the editor's material list beside a page view that
// shows a page holding a window of every kind, two of them selected, in the
// toolkit's style (until the editor frame places them).
//   editor_page_gallery                        interactive
//   editor_page_gallery --screenshot <folder>  writes one picture of the
//                                              whole screen per state and exits
#include "EditorGallerySetup.h"
#include "CTestProgramContext.h"
#include "model/CPageDataContainer.h"
#include "model/CPageInfoDataContainer.h"
#include "page/CProgramPageScene.h"
#include "page/CProgramPageView.h"

#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Keel/CSingleton.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScreen>
#include <QTest>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

// Material ids that main collects and fillPage hands to the windows. -1 is also what addMaterial
// returns for a file it could not write.
struct Materials
{
    int iPicture = -1;
    int iText = -1;
    int iAudio = -1;
    int iApp = -1;
};

// A window of every kind on the 1920 by 1080 page: the plain kinds in cells
// of 480 by 270, the containers at their default size.
void fillPage(CPageDataContainer& page, const Materials& materials)
{
    // The 13 rows are added in this order, so the indexes 0 and 12 that main selects are the two
    // ends of the table.
    const struct
    {
        ProgramWindowType::Type enumType;
        QPoint at;
        // True gives the window the common cell size; false keeps the width and height it was
        // created with.
        bool bCell;
    } windows[] = {
        {ProgramWindowType::Picture, {20, 20}, true},     {ProgramWindowType::Video, {500, 20}, true},
        {ProgramWindowType::Audio, {980, 20}, true},      {ProgramWindowType::Document, {1460, 20}, true},
        {ProgramWindowType::Pdf, {20, 290}, true},        {ProgramWindowType::App, {500, 290}, true},
        {ProgramWindowType::LiveVideo, {980, 290}, true}, {ProgramWindowType::Web, {1460, 290}, true},
        {ProgramWindowType::Button, {20, 560}, true},     {ProgramWindowType::Clock, {500, 560}, false},
        {ProgramWindowType::Event, {1180, 560}, false},   {ProgramWindowType::Countdown, {20, 830}, false},
        {ProgramWindowType::Empty, {500, 840}, true},
    };
    for (const auto& window : windows) {
        const auto pWindow = page.addWindow(window.enumType, -1);
        // This is a copy: the changes take effect only through setResolutionPosition below, and
        // fields not touched here keep their values.
        auto position = pWindow->getResolutionPosition();
        position.positionX = window.at.x();
        position.positionY = window.at.y();
        if (window.bCell) {
            // 40 less than the cell each way, which leaves a gap: a window at x 20 ends at 460 and
            // its neighbour starts at 500.
            position.width = 440;
            position.height = 230;
        }
        pWindow->setResolutionPosition(position);
        // Only these kinds get one of the imported materials; the others stay as addWindow made
        // them. The button takes the picture as its background, not as a play item.
        switch (window.enumType) {
        case ProgramWindowType::Picture: pWindow->addPlayItem(materials.iPicture, false); break;
        case ProgramWindowType::Document: pWindow->addPlayItem(materials.iText, false); break;
        case ProgramWindowType::Audio: pWindow->addPlayItem(materials.iAudio, false); break;
        case ProgramWindowType::App: pWindow->setSingleMaterial(materials.iApp); break;
        case ProgramWindowType::Button: pWindow->setBackgroundPictureId(materials.iPicture); break;
        default: break;
        }
    }
}

// One picture to take: strName becomes the file name without its extension, and show brings the
// running window into that state.
struct State
{
    QString strName;
    std::function<void()> show;
};

} // namespace

// The stores start before the first import, and the page is filled before the scene loads its
// window items. The widgets are shown and laid out before the view is fitted; only then are states
// applied.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const CEditorGallerySetup setup(app);
    auto* pMaterials = Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
    pMaterials->initManager();
    Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance()->initManager();
    Materials materials;
    materials.iPicture = setup.addPicture(QStringLiteral("Harbour at dawn.png"), QColor(200, 120, 60));
    setup.addPicture(QStringLiteral("A very long picture name that does not fit the list.png"), QColor(60, 140, 200));
    setup.addPicture(QStringLiteral("Menu board.png"), QColor(90, 170, 90));
    materials.iText = pMaterials->addTextMaterial(QStringLiteral("Welcome to the harbour"));
    materials.iAudio = setup.addSilence(QStringLiteral("Harbour bells.wav"), 500);
    materials.iApp = setup.addMaterial(QStringLiteral("Ferry times.apk"), QByteArray("PK\x03\x04 app package"));
    Datacourt::ProgramModuleNameSpace::Page templatePage;
    Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance()->addPageTemplate(templatePage, nullptr, "Two columns",
                                                                                   0);
    Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance()->addPageTemplate(templatePage, nullptr,
                                                                                   "Portrait menu", 1);

    CTestProgramContext context;
    // The table in fillPage relies on this size: its rightmost cell ends at 1460 + 440 = 1900 and
    // its lowest at 840 + 230 = 1070.
    context.setProgram("normal", 1920, 1080);
    auto pPage = std::make_shared<CPageDataContainer>(1, QStringLiteral("Morning news"));
    pPage->getPageInfoDataContainer().lock()->setBackgroundColor(QColor(40, 90, 160));
    fillPage(*pPage, materials);

    QWidget window;
    window.setObjectName(QStringLiteral("GalleryWindow"));
    // The selector names this one widget, so the background is not passed on to the list and the
    // view inside it.
    window.setStyleSheet(QStringLiteral("#GalleryWindow { background-color: #2B2D30; }"));
    auto* pLayout = new QHBoxLayout(&window);
    auto* pList = new Datacourt::MultiMaterialWidget(&window);
    pList->setFixedWidth(300);
    pLayout->addWidget(pList);
    CProgramPageScene scene(pPage);
    Datacourt::ProgramModuleNameSpace::Resolution resolution;
    scene.setResolution(resolution);
    scene.loadWindowItems();
    auto* pView = new CProgramPageView(&window);
    // The view does not own the scene. The scene is a local of main declared after the window, so
    // it outlives the event loop and is destroyed before the view.
    pView->setScene(&scene);
    pLayout->addWidget(pView, 1);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(screen);
    // The page with a margin of 40 on every side: 1920 + 80 by 1080 + 80, starting at -40.
    const auto fit = [&] { pView->fitInView(QRectF(-40, -40, 2000, 1160), Qt::KeepAspectRatio); };
    const auto select = [&](std::vector<int> vecIndexes) { pPage->setSelectedWindows(vecIndexes); };
    // The lambdas capture locals of main by reference, so they may run only while main does. The
    // clock state asks for a clock on a page that already holds one from fillPage.
    const std::vector<State> states = {
        {"page_two_selected",
         [&] {
             select({0, 12});
         }},
        {"refusal_toast", [&] { scene.createWindowOfType(QPointF(100, 100), ProgramWindowType::Clock); }},
        {"material_list_groups",
         [&] {
             // The channel kinds folded, so that all three groups show.
             QTreeView* pTree = pList->treeView();
             // The third top-level row. Only its direct children are collapsed, so the row itself
             // stays as it was.
             const QModelIndex channels = pTree->model()->index(2, 0);
             for (int i = 0; i < pTree->model()->rowCount(channels); ++i)
                 pTree->collapse(pTree->model()->index(i, 0, channels));
         }},
    };

    const QStringList listArgs = app.arguments();
    // -1 when the option is absent; index 0 is the program's own name, hence the test for greater
    // than 0 below.
    const int nShot = listArgs.indexOf("--screenshot");
    window.show();
    QApplication::setActiveWindow(&window);
    // Lets the pending show and layout events run first, because fitInView scales to the size the
    // viewport has at that moment.
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    fit();
    // The option without a folder after it falls through to the interactive run.
    if (nShot > 0 && nShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(nShot + 1));
        // Nothing is reset between states, so each picture also shows what the earlier ones left
        // behind; reordering the list changes the pictures.
        for (const State& state : states) {
            state.show();
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            // Window id 0 stands for the whole screen, so other top-level windows on it are in the
            // picture too.
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
            // The folder is not created here; when it does not exist the save fails and the run
            // ends with 1.
            if (!shot.save(folder.filePath(state.strName + QStringLiteral(".png"))))
                return 1;
        }
        return 0;
    }
    // The interactive run applies just the first state, the one with two windows selected.
    states.front().show();
    return app.exec();
}
