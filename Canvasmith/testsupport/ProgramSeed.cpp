/*
 * Builds a program of a requested shape and stores it. seedProgram checks the shape, writes and
 * imports the pictures, then assembles pages in memory from the kinds seededPageKinds gives, and
 * saves the program once at the end. The pictures come first because the play items refer to them
 * by the ids the material store returns. The first failure ends the run with -1.
 */
#include "ProgramSeed.h"

#include <Datacourt/CProgramBasicInfoManager.h>
#include <Datacourt/CProgramResourceManager.h>
#include <Keel/CSingleton.h>

#include <QColor>
#include <QImage>
#include <QPainter>

namespace Canvasmith {

namespace {

using Datacourt::ProgramWindowType;
namespace Records = Datacourt::ProgramModuleNameSpace;

// Four columns of 480 make 1920 and four rows of 270 make 1080, so sixteen cells fill the program
// exactly.
constexpr int kColumns = 4;
constexpr int kCellWidth = 480;
constexpr int kCellHeight = 270;
constexpr int kPicturesPerWindow = 2;

// Sixteen kinds that may share a page: no app window (it excludes nearly
// every other kind) and one audio or video window, never both.
std::vector<ProgramWindowType::Type> pageKinds(bool bVideoPage)
{
    // The order matters: seededPageKinds keeps the front of this list, so a page of six windows or
    // fewer holds pictures alone, and the audio or video window appears from the seventh on.
    return {ProgramWindowType::Picture,
            ProgramWindowType::Picture,
            ProgramWindowType::Picture,
            ProgramWindowType::Picture,
            ProgramWindowType::Picture,
            ProgramWindowType::Picture,
            bVideoPage ? ProgramWindowType::Video : ProgramWindowType::Audio,
            ProgramWindowType::Document,
            ProgramWindowType::Pdf,
            ProgramWindowType::Web,
            ProgramWindowType::Web,
            ProgramWindowType::Clock,
            ProgramWindowType::Countdown,
            ProgramWindowType::Button,
            ProgramWindowType::Event,
            ProgramWindowType::DynamicPic};
}

QImage picture(int iIndex)
{
    QImage image(160, 90, QImage::Format_RGB32);
    // 37 and 360 share no factor, so the hue repeats only after 360 pictures; index 10 gives 370 %
    // 360 = 10.
    image.fill(QColor::fromHsv((iIndex * 37) % 360, 160, 220));
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::number(iIndex + 1));
    return image;
}

// Answers -1 after putting the reason into *pError.
int fail(QString* pError, const QString& strReason)
{
    // A caller that does not want the reason may pass null.
    if (pError)
        *pError = strReason;
    return -1;
}

// The reason when a picture cannot be written or imported, else empty.
QString importPictures(const QString& strFolder, int iCount, std::vector<int>& vecIds)
{
    // Ids are appended in file order, so with an empty vector at the start, entry 0 belongs to
    // seed1.png. A failure stops the loop but leaves the earlier files and imported materials in
    // place.
    auto* pStore = Keel::CSingleton<Datacourt::CProgramResourceManager>::Instance();
    for (int i = 0; i < iCount; ++i) {
        const QString strPath = QStringLiteral("%1/seed%2.png").arg(strFolder).arg(i + 1);
        if (!picture(i).save(strPath, "PNG"))
            return QStringLiteral("cannot write %1").arg(strPath);
        const int iId = pStore->addStaticMaterial(strPath, false);
        if (iId < 0)
            return QStringLiteral("the material store refused %1").arg(strPath);
        vecIds.push_back(iId);
    }
    return QString();
}

Records::Windows window(ProgramWindowType::Type enumType, int iIndex)
{
    Records::Windows window;
    window.id = iIndex + 1;
    window.layerNo = iIndex + 1;
    // Each window sits 10 inside its cell on every side, and height is passed before width. Index
    // 5 is column 1, row 1: x 490, y 280, height 250, width 460.
    window.Position = Datacourt::TinyXMLNameSpace::Position((iIndex % kColumns) * kCellWidth + 10,
                                                            (iIndex / kColumns) * kCellHeight + 10, kCellHeight - 20,
                                                            kCellWidth - 20);
    window.WinMaterialInfo = ProgramWindowType::windowType2WinMaterialInfo(enumType);
    return window;
}

} // namespace

std::vector<ProgramWindowType::Type> seededPageKinds(int iPage, int iWindows)
{
    // Pages with an odd index get the video window, the others audio: page 0 has audio, page 1
    // video.
    std::vector<ProgramWindowType::Type> kinds = pageKinds(iPage % 2 == 1);
    // The bound keeps resize from growing the list with made-up kinds: 20 gives 16, and a negative
    // count gives none.
    kinds.resize(static_cast<size_t>(qBound(0, iWindows, static_cast<int>(kinds.size()))));
    return kinds;
}

int seedProgram(const QString& strFolder, const ProgramSeedShape& shape, QString* pError)
{
    // Checked before anything is written. At least one picture is also what keeps the modulo below
    // from dividing by zero.
    if (shape.iPages < 1 || shape.iWindowsPerPage < 1 || shape.iWindowsPerPage > 16 || shape.iPictures < 1)
        return fail(pError, QStringLiteral("a program needs a page, 1 to 16 windows and a picture"));
    std::vector<int> vecPictures;
    const QString strImportError = importPictures(strFolder, shape.iPictures, vecPictures);
    if (!strImportError.isEmpty())
        return fail(pError, strImportError);

    Records::Program program;
    program.programName = "Benchmark";
    program.programType = "normal";
    program.Resolution.resolutionName = "1920*1080";
    program.Resolution.imageWidth = 1920;
    program.Resolution.imageHeight = 1080;
    // Runs on across windows and pages. The default shape has 32 pages of 6 picture windows with 2
    // items each, 384 items, so 256 pictures are used once and the first 128 again.
    size_t nNextPicture = 0;
    for (int iPage = 0; iPage < shape.iPages; ++iPage) {
        Records::Page page;
        page.id = iPage + 1;
        page.PageBasicInfo.initDefault();
        page.PageBasicInfo.pageName = "Page " + std::to_string(iPage + 1);
        const auto kinds = seededPageKinds(iPage, shape.iWindowsPerPage);
        for (size_t i = 0; i < kinds.size(); ++i) {
            Records::Windows item = window(kinds[i], static_cast<int>(i));
            if (kinds[i] == ProgramWindowType::Picture) {
                // Every picture is used before any is used again.
                for (int j = 0; j < kPicturesPerWindow; ++j) {
                    Records::PlayItem playItem;
                    playItem.id = j + 1;
                    playItem.materialNo = vecPictures[nNextPicture++ % vecPictures.size()];
                    item.PlayItemList.push_back(playItem);
                }
            }
            page.WindowsList.push_back(item);
        }
        program.PageList.push_back(page);
    }
    if (!Keel::CSingleton<Datacourt::CProgramBasicInfoManager>::Instance()->saveProgram(program, QImage()))
        return fail(pError, QStringLiteral("the program store refused the program"));
    // Read only after the save, since nothing here assigns the program an id.
    return static_cast<int>(program.id);
}

} // namespace Canvasmith
