// Page canvas gallery: the editor's material list beside a page view that
// shows a page holding a window of every kind, two of them selected, in the
// toolkit's style (until the editor frame places them).
//   editor_page_gallery                        interactive
//   editor_page_gallery --screenshot <folder>  writes one picture of the
//                                              whole screen per state and exits
#include "CTestProgramContext.h"
#include "model/CPageDataContainer.h"
#include "model/CPageInfoDataContainer.h"
#include "page/CProgramPageScene.h"
#include "page/CProgramPageView.h"

#include <Datacourt/CDatabaseCreator.h>
#include <Datacourt/CDatacourt.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Datacourt/MultiMaterialWidget.h>
#include <Datacourt/MultiTemplateManager.h>
#include <Keel/CSingleton.h>
#include <Loomkit/CFile.h>

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QScreen>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QTreeView>

#include <functional>
#include <memory>
#include <vector>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

int addPicture(const QTemporaryDir& folder, const QString& strName, const QColor& colour)
{
    QImage image(320, 180, QImage::Format_RGB32);
    image.fill(colour);
    const QString strPath = folder.filePath(strName);
    image.save(strPath, "PNG");
    return Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance()->addStaticMaterial(strPath, false);
}

// A window of every kind in a grid of 4 by 4 cells of the 1920 by 1080 page.
void fillPage(CPageDataContainer& page, int iPicture, int iText)
{
    const ProgramWindowType::Type kinds[] = {
        ProgramWindowType::Picture, ProgramWindowType::Video, ProgramWindowType::Audio,     ProgramWindowType::Document,
        ProgramWindowType::Pdf,     ProgramWindowType::App,   ProgramWindowType::LiveVideo, ProgramWindowType::Web,
        ProgramWindowType::Button,  ProgramWindowType::Clock, ProgramWindowType::Countdown, ProgramWindowType::Event,
        ProgramWindowType::Empty,
    };
    int iCell = 0;
    for (ProgramWindowType::Type enumType : kinds) {
        const auto pWindow = page.addWindow(enumType, -1);
        pWindow->setResolutionPosition(
            CWindowDataContainer::Position((iCell % 4) * 480 + 20, (iCell / 4) * 270 + 20, 230, 440));
        if (enumType == ProgramWindowType::Picture)
            pWindow->addPlayItem(iPicture, false);
        if (enumType == ProgramWindowType::Document && iText > 0)
            pWindow->addPlayItem(iText, false);
        ++iCell;
    }
}

struct State
{
    QString strName;
    std::function<void()> show;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create("COvixStyle"));
    const QString strFolder = ":/Loomkit/Qss/Qss/Loomkit";
    app.setStyleSheet(Loomkit::CFile::ReadAll(QDir(strFolder).entryList(QDir::Files, QDir::NoSort), strFolder));
    QTranslator translator;
    if (translator.load(QStringLiteral(":/Canvasmith/Translations/Canvasmith_en.qm")))
        QCoreApplication::installTranslator(&translator);

    QTemporaryDir programFolder;
    Datacourt::CDatacourt::setProgramFolder(programFolder.path());
    Datacourt::CDatabaseCreator::createMissing(programFolder.filePath(QStringLiteral("db")), nullptr, nullptr);
    auto* pMaterials = Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
    pMaterials->initManager();
    Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance()->initManager();
    const int iPicture = addPicture(programFolder, QStringLiteral("Harbour at dawn.png"), QColor(200, 120, 60));
    addPicture(programFolder, QStringLiteral("A very long picture name that does not fit the list.png"),
               QColor(60, 140, 200));
    addPicture(programFolder, QStringLiteral("Menu board.png"), QColor(90, 170, 90));
    const int iText = pMaterials->addTextMaterial(QStringLiteral("Welcome to the harbour"));
    Datacourt::ProgramModuleNameSpace::Page templatePage;
    Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance()->addPageTemplate(templatePage, nullptr, "Two columns",
                                                                                   0);
    Keel::CSingleton<Datacourt::MultiTemplateManager>::Instance()->addPageTemplate(templatePage, nullptr,
                                                                                   "Portrait menu", 1);

    CTestProgramContext context;
    context.setProgram("normal", 1920, 1080);
    auto pPage = std::make_shared<CPageDataContainer>(1, QStringLiteral("Morning news"));
    pPage->getPageInfoDataContainer().lock()->setBackgroundColor(QColor(40, 90, 160));
    fillPage(*pPage, iPicture, iText);

    QWidget window;
    window.setObjectName(QStringLiteral("GalleryWindow"));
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
    pView->setScene(&scene);
    pLayout->addWidget(pView, 1);

    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window.setGeometry(screen);
    const auto fit = [&] { pView->fitInView(QRectF(-40, -40, 2000, 1160), Qt::KeepAspectRatio); };
    const auto select = [&](std::vector<int> vecIndexes) { pPage->setSelectedWindows(vecIndexes); };
    const std::vector<State> states = {
        {"page_two_selected",
         [&] {
             select({0, 9});
         }},
        {"refusal_toast", [&] { scene.createWindowOfType(QPointF(100, 100), ProgramWindowType::Clock); }},
        {"material_list_groups", [&] { pList->treeView()->scrollTo(pList->treeView()->model()->index(2, 0)); }},
    };

    const QStringList listArgs = app.arguments();
    const int nShot = listArgs.indexOf("--screenshot");
    window.show();
    QApplication::setActiveWindow(&window);
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
    fit();
    if (nShot > 0 && nShot + 1 < listArgs.size()) {
        const QDir folder(listArgs.at(nShot + 1));
        for (const State& state : states) {
            state.show();
            for (int i = 0; i < 4; ++i)
                QApplication::processEvents();
            const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
            if (!shot.save(folder.filePath(state.strName + QStringLiteral(".png"))))
                return 1;
        }
        return 0;
    }
    states.front().show();
    return app.exec();
}
