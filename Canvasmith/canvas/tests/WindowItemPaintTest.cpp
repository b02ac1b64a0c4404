// What window items draw, checked on rendered images: type icons, the event
// window's white fill, the kind's picture of an audio, app or web window
// without picture, and the empty window's placeholder.
#include "CanvasFixture.h"
#include "canvas/CAppWindowItem.h"
#include "canvas/CAudioWindowItem.h"
#include "canvas/CButtonWindowItem.h"
#include "canvas/CEmptyWindow.h"
#include "canvas/CLiveVideoWindowItem.h"
#include "canvas/CPDFWindowItem.h"
#include "canvas/CPictureWindowItem.h"
#include "canvas/CVideoWindowItem.h"
#include "canvas/CWebPageWindowItem.h"

#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace Canvasmith {

namespace {

using Datacourt::ProgramWindowType;

const QRect kWindow(200, 100, 160, 120);
const QRgb kGround = qRgb(0x55, 0x66, 0x77); // under the scene, which has no background

class WindowPaintTest : public CanvasTest
{
protected:
    // The scene's area of the window rendered 1:1 on a ground of its own.
    QImage renderWindow(const QRect& rect = kWindow)
    {
        QImage image(rect.size(), QImage::Format_ARGB32);
        image.fill(kGround);
        QPainter painter(&image);
        m_scene.render(&painter, QRectF(QPointF(0, 0), rect.size()), rect);
        return image;
    }
    // The picture rendered the same way, as the expected content.
    static QImage renderIcon(const QString& strName, const QSize& size = kWindow.size())
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(kGround);
        QPainter painter(&image);
        QSvgRenderer renderer(QStringLiteral(":/VLM/Images/ProgramEditor/") + strName);
        EXPECT_TRUE(renderer.isValid()) << qPrintable(strName);
        renderer.render(&painter, QRectF(QPointF(0, 0), size));
        return image;
    }
    // The bounding box of the pixels of that colour.
    static QRect pixelsOf(const QImage& image, QRgb colour)
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == colour)
                    box |= QRect(x, y, 1, 1);
        return box;
    }
};

TEST_F(WindowPaintTest, WindowsWithoutPictureShowTheirTypeIcon)
{
    const std::pair<ProgramWindowType::Type, const char*> cases[] = {
        {ProgramWindowType::Video, "video.svg"},
        {ProgramWindowType::Pdf, "PDF.svg"},
        {ProgramWindowType::LiveVideo, "IPCIcon.svg"},
    };
    for (const auto& [enumType, szIcon] : cases) {
        CNormalWindowItem* pItem = addWindow(enumType, kWindow);
        EXPECT_EQ(renderWindow(), renderIcon(QLatin1String(szIcon))) << szIcon;
        delete pItem;
    }
}

TEST_F(WindowPaintTest, AnEventWindowWithoutBackgroundIsFilledWhite)
{
    addWindow(ProgramWindowType::Event, kWindow);
    const QImage image = renderWindow();
    EXPECT_EQ(pixelsOf(image, qRgb(255, 255, 255)), QRect(QPoint(0, 0), kWindow.size()));
}

TEST_F(WindowPaintTest, AudioAppAndWebWindowsWithAnEmptyPathShowTheirKind)
{
    // No thumbnail (a web page, most audio): the kind's picture, as the material list shows it, not an
    // empty window the operator cannot see on the page.
    const QRgb kindGround = qRgb(0x1c, 0x1f, 0x26);
    for (const auto type : {ProgramWindowType::Audio, ProgramWindowType::App, ProgramWindowType::Web}) {
        CNormalWindowItem* pItem = addWindow(type, kWindow);
        ASSERT_TRUE(pItem->getWindowDataContainer().lock()->getMaterialPicturePath().isEmpty());
        const QImage image = renderWindow();
        EXPECT_EQ(image.pixel(2, kWindow.height() / 2), kindGround) << type;
        QSet<QRgb> colours;
        for (int y = 0; y < kWindow.height(); ++y)
            for (int x = 0; x < kWindow.width(); ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 2) << type << ": the glyph on the ground";
        pItem->setItemSelected(true);
        const QRgb outline = qRgb(0x19, 0x1C, 0x1F);
        EXPECT_EQ(renderWindow().pixel(kWindow.width() / 2, 0), outline) << type;
        delete pItem;
    }
}

TEST_F(WindowPaintTest, ItemTypes)
{
    const auto pModel = addModel(ProgramWindowType::Picture, kWindow);
    EXPECT_EQ(CPictureWindowItem(pModel).type(), 1);
    EXPECT_EQ(CVideoWindowItem(pModel).type(), 1);
    EXPECT_EQ(CAudioWindowItem(pModel).type(), 1);
    EXPECT_EQ(CPDFWindowItem(pModel).type(), 1);
    EXPECT_EQ(CAppWindowItem(pModel).type(), 1);
    EXPECT_EQ(CButtonWindowItem(pModel).type(), 1);
    EXPECT_EQ(CLiveVideoWindowItem(pModel).type(), 1);
    EXPECT_EQ(CWebPageWindowItem(pModel).type(), 1);
    EXPECT_EQ(CEmptyWindow(addModel(ProgramWindowType::Empty, kWindow), nullptr).type(), 5);
}

TEST_F(WindowPaintTest, ThePlaceholderSizeFollowsTheProgramsLargerSide)
{
    const std::tuple<int, int, int> cases[] = {{1920, 1080, 50}, {3840, 2160, 90}, {2160, 3840, 90}, {2159, 1080, 50}};
    for (const auto& [iWidth, iHeight, iPixelSize] : cases) {
        Datacourt::CoordinateTransformationParam param;
        param.programWidth = iWidth;
        param.programHeight = iHeight;
        m_context.setCoordinateTransformation(std::make_shared<Datacourt::CCoordinateTransformation>(param));
        CEmptyWindow item(addModel(ProgramWindowType::Empty, kWindow), nullptr);
        EXPECT_EQ(item.placeholderPixelSize(), iPixelSize) << iWidth << "x" << iHeight;
    }
}

TEST_F(WindowPaintTest, ThePlaceholderIsWholeAndCentredOrElidedWithinTheWindow)
{
    const QRgb grey = qRgb(0x99, 0x99, 0x99);
    addItem<CEmptyWindow>(addModel(ProgramWindowType::Empty, QRect(100, 100, 1200, 200)));
    const QRect wide = pixelsOf(renderWindow(QRect(0, 0, 1920, 400)), grey);
    ASSERT_FALSE(wide.isEmpty());
    EXPECT_NEAR(wide.center().x(), 700, 2);
    EXPECT_NEAR(wide.center().y(), 200, 2);

    m_scene.clear();
    addItem<CEmptyWindow>(addModel(ProgramWindowType::Empty, QRect(800, 500, 150, 200)));
    const QRect narrow = pixelsOf(renderWindow(QRect(0, 400, 1920, 400)), grey);
    ASSERT_FALSE(narrow.isEmpty());
    // Drawn whole, the text would spill over both sides.
    EXPECT_GE(narrow.left(), 800);
    EXPECT_LE(narrow.right(), 950);
    EXPECT_LT(wide.width(), 1200);
    EXPECT_GT(wide.width(), 150);
}

} // namespace

} // namespace Canvasmith
