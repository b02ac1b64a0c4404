// canvasbench: builds a large program in the editor's models and canvas
// items and times each stage.
//
//   canvasbench [--pages N] [--materials M]
//
// A 1920 by 1080 program of N pages (32) with 16 windows each, one of every
// item kind within the per-page limits, over M distinct materials (256)
// seeded in a temporary material store and spread over the play items. It
// times building the page models, building each page's items in a scene,
// the first render of each page into a 1920 by 1080 image, one drag step,
// one container resize step and toPage of all pages, and prints the figures.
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
#include "canvas/CLiveVideoWindowItem.h"
#include "canvas/CPDFWindowItem.h"
#include "canvas/CPictureWindowItem.h"
#include "canvas/CWebPageWindowItem.h"
#include "model/CPageDataContainer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QPainter>

#include <cstdio>
#include <memory>
#include <vector>

using namespace Canvasmith;
using Datacourt::ProgramWindowType;

namespace {

using Type = ProgramWindowType::Type;

// The 16 windows of a page: every kind once, pictures for the rest.
const Type kKinds[16] = {
    ProgramWindowType::Picture,   ProgramWindowType::Picture,   ProgramWindowType::Picture,  ProgramWindowType::Picture,
    ProgramWindowType::Picture,   ProgramWindowType::Button,    ProgramWindowType::Audio,    ProgramWindowType::Pdf,
    ProgramWindowType::App,       ProgramWindowType::LiveVideo, ProgramWindowType::Web,      ProgramWindowType::Clock,
    ProgramWindowType::Countdown, ProgramWindowType::Event,     ProgramWindowType::Document, ProgramWindowType::Empty};

CNormalWindowItem* makeItem(const std::shared_ptr<CWindowDataContainer>& pModel)
{
    switch (pModel->getWindowType()) {
    case ProgramWindowType::Button: return new CButtonWindowItem(pModel);
    case ProgramWindowType::Audio: return new CAudioWindowItem(pModel);
    case ProgramWindowType::Pdf: return new CPDFWindowItem(pModel);
    case ProgramWindowType::App: return new CAppWindowItem(pModel);
    case ProgramWindowType::LiveVideo: return new CLiveVideoWindowItem(pModel);
    case ProgramWindowType::Web: return new CWebPageWindowItem(pModel);
    case ProgramWindowType::Clock: return new CClockWindowItem(pModel, nullptr);
    case ProgramWindowType::Countdown: return new CCountDownWindowItem(pModel, nullptr);
    case ProgramWindowType::Event: return new CEventWindowItem(pModel, nullptr);
    case ProgramWindowType::Document: return new CDocumentWindowItem(pModel);
    case ProgramWindowType::Empty: return new CEmptyWindow(pModel, nullptr);
    default: return new CPictureWindowItem(pModel);
    }
}

int argValue(const QStringList& args, const QString& strName, int iDefault)
{
    const int i = args.indexOf(strName);
    return i > 0 && i + 1 < args.size() ? args.at(i + 1).toInt() : iDefault;
}

void report(const char* szWhat, qint64 nNanoseconds, int iCount)
{
    std::printf("%-40s %10.2f ms total %10.3f ms each (%d)\n", szWhat, nNanoseconds / 1e6,
                iCount > 0 ? nNanoseconds / 1e6 / iCount : 0.0, iCount);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int iPages = qMax(1, argValue(args, QStringLiteral("--pages"), 32));
    const int iMaterials = qMax(2, argValue(args, QStringLiteral("--materials"), 256));

    CanvasGallery::CGalleryContent content;
    if (!content.start())
        return 1;
    CTestProgramContext context;
    if (!context.setProgram("normal", 1920, 1080)) {
        std::fprintf(stderr, "canvasbench: no capability for a 1920 by 1080 normal program\n");
        return 1;
    }
    // Distinct materials: texts for the text windows, pictures for the rest.
    std::vector<int> vecPictures;
    std::vector<int> vecTexts;
    for (int i = 0; i < iMaterials; ++i) {
        const int iId = i % 8 == 7
            ? content.addText(QStringLiteral("Text material %1").arg(i))
            : content.addPicture(QStringLiteral("m%1.png").arg(i), QColor::fromHsv((i * 37) % 360, 160, 220), 160, 100);
        if (iId < 0) {
            std::fprintf(stderr, "canvasbench: the store refused material %d\n", i);
            return 1;
        }
        (i % 8 == 7 ? vecTexts : vecPictures).push_back(iId);
    }

    QElapsedTimer timer;
    timer.start();
    std::vector<std::shared_ptr<CPageDataContainer>> vecPages;
    int iNextPicture = 0;
    int iNextText = 0;
    for (int iPage = 0; iPage < iPages; ++iPage) {
        auto pPage = std::make_shared<CPageDataContainer>(iPage + 1, QStringLiteral("Page %1").arg(iPage + 1));
        for (int i = 0; i < 16; ++i) {
            auto pWindow = pPage->addWindow(kKinds[i], -1);
            pWindow->setResolutionPosition(
                Datacourt::TinyXMLNameSpace::Position((i % 4) * 480, (i / 4) * 270, 260, 460));
            if (kKinds[i] == ProgramWindowType::Picture || kKinds[i] == ProgramWindowType::Pdf) {
                pWindow->addPlayItem(vecPictures[iNextPicture++ % vecPictures.size()], false);
                pWindow->addPlayItem(vecPictures[iNextPicture++ % vecPictures.size()], false);
            } else if (kKinds[i] == ProgramWindowType::Document) {
                pWindow->addPlayItem(vecTexts[iNextText++ % vecTexts.size()], false);
            }
            if (!pWindow->getPlayItems().isEmpty())
                pWindow->setSelectedPlayItems({0});
        }
        vecPages.push_back(pPage);
    }
    const qint64 nModels = timer.nsecsElapsed();

    std::vector<std::unique_ptr<QGraphicsScene>> vecScenes;
    qint64 nItems = 0;
    qint64 nRender = 0;
    CNormalWindowItem* pPicture = nullptr;
    CNormalWindowItem* pClock = nullptr;
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    for (const auto& pPage : vecPages) {
        timer.restart();
        auto pScene = std::make_unique<QGraphicsScene>(0, 0, 1920, 1080);
        for (int i = 0; i < pPage->getWindowCount(); ++i) {
            CNormalWindowItem* pItem = makeItem(pPage->getWindowDataContainerByIndex(i));
            pScene->addItem(pItem);
            if (!pPicture && pItem->getWindowType() == ProgramWindowType::Picture)
                pPicture = pItem;
            if (!pClock && pItem->getWindowType() == ProgramWindowType::Clock)
                pClock = pItem;
        }
        nItems += timer.nsecsElapsed();
        timer.restart();
        image.fill(Qt::white);
        QPainter painter(&image);
        pScene->render(&painter);
        painter.end();
        nRender += timer.nsecsElapsed();
        vecScenes.push_back(std::move(pScene));
    }

    // One drag step goes through the default movement: a new position, the
    // clamp and the write to the model, which moves the item back.
    timer.restart();
    pPicture->setPos(pPicture->pos() + QPointF(7, 5));
    const qint64 nDrag = timer.nsecsElapsed();
    // One container resize step, as a handle asks it.
    pClock->startScale();
    QRectF rect = pClock->getRectInParent().adjusted(0, 0, 40, 60);
    timer.restart();
    pClock->resizeTo(rect);
    const qint64 nResize = timer.nsecsElapsed();

    timer.restart();
    int iWindows = 0;
    for (const auto& pPage : vecPages)
        iWindows += static_cast<int>(pPage->toPage().WindowsList.size());
    const qint64 nToPage = timer.nsecsElapsed();

    std::printf("canvasbench: %d pages, %d windows, %d materials\n", iPages, iPages * 16, iMaterials);
    report("page models", nModels, iPages);
    report("items in a scene", nItems, iPages);
    report("first render 1920x1080", nRender, iPages);
    report("build and first render", nModels + nItems + nRender, iPages);
    report("drag step", nDrag, 1);
    report("container resize step", nResize, 1);
    report("toPage of all pages", nToPage, iPages);
    if (iWindows != iPages * 16)
        std::fprintf(stderr, "canvasbench: toPage gave %d windows, not %d\n", iWindows, iPages * 16);
    vecScenes.clear();
    return iWindows == iPages * 16 ? 0 : 1;
}
