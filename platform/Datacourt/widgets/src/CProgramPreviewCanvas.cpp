/*
 * Paints a still preview of one program page, fitted into the widget on a black ground. Painting
 * fills the page's background, orders the windows by layer and draws them from the lowest up: text
 * windows as text, the others as a thumbnail, an icon or a picture of their kind. Stored positions
 * become widget pixels through programArea and windowRect. Thumbnails and texts are fetched at
 * first use and then kept, failed loads included.
 */
#include "CProgramPreviewCanvas.h"

#include "Datacourt/CProgramResourceManager.h"
#include "Datacourt/ColorConvert.h"
#include "Datacourt/KindPicture.h"
#include "Datacourt/ProgramWindowType.h"

#include <Keel/CSingleton.h>

#include <QHash>
#include <QImageReader>
#include <QPainter>

#include <algorithm>

namespace Datacourt {

namespace {

const int kUniformSize = 1920; // stored positions are in 1920 by 1920 units

// The picture the program editor's canvas draws for a kind without
// thumbnail: the editor's resources hold them (the preview is opened from the
// editor); null elsewhere. GUI thread.
QImage kindIcon(ProgramWindowType::Type type)
{
    static QHash<int, QImage> s_hashLoaded;
    const auto it = s_hashLoaded.constFind(type);
    if (it != s_hashLoaded.constEnd())
        return *it;
    QImage icon;
    if (type == ProgramWindowType::LiveVideo)
        icon.load(QStringLiteral(":/VLM/Images/ProgramEditor/IPCIcon.svg"));
    else if (type == ProgramWindowType::Pdf)
        icon.load(QStringLiteral(":/VLM/Images/ProgramEditor/PDF.svg"));
    // Only an icon that loaded is kept, so a failed load is tried again at the next call.
    if (!icon.isNull())
        s_hashLoaded.insert(type, icon);
    return icon;
}

// The first material a window plays, 0 when none.
int firstMaterial(const ProgramModuleNameSpace::Windows& window)
{
    for (const auto& item : window.PlayItemList) {
        if (item.materialNo > 0)
            return item.materialNo;
    }
    return 0;
}

// Draws the image as large as fits without distortion, centred: 400 x 300 in a 200 x 100 window
// becomes 133 x 100.
void drawFitted(QPainter& painter, const QRect& rect, const QImage& image)
{
    if (image.isNull() || rect.isEmpty())
        return;
    const QSize size = image.size().scaled(rect.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(rect.center());
    painter.drawImage(target, image);
}

} // namespace

CProgramPreviewCanvas::CProgramPreviewCanvas(QWidget* pParent) : QWidget(pParent)
{
    setObjectName(QStringLiteral("previewCanvas"));
    setMinimumSize(480, 270);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CProgramPreviewCanvas::setPage(int nProgramWidth, int nProgramHeight, const ProgramModuleNameSpace::Page* pPage)
{
    m_nProgramWidth = nProgramWidth > 0 ? nProgramWidth : 1920;
    m_nProgramHeight = nProgramHeight > 0 ? nProgramHeight : 1080;
    // The page is not copied: the caller must keep it alive until it sets another page or null,
    // which leaves the canvas black.
    m_pPage = pPage;
    update();
}

QRect CProgramPreviewCanvas::programArea() const
{
    // A 1920 x 1080 program in a 600 x 600 widget gets an area of 600 x 337.
    const QSize size = QSize(m_nProgramWidth, m_nProgramHeight).scaled(this->size(), Qt::KeepAspectRatio);
    QRect area(QPoint(0, 0), size);
    area.moveCenter(rect().center());
    return area;
}

QRect CProgramPreviewCanvas::windowRect(const ProgramModuleNameSpace::Windows& window) const
{
    const QRect area = programArea();
    // Both axes use the same 1920 units whatever the program's shape: in an area of 960 x 540, x
    // 480 becomes 240 and y 480 becomes 135. The product is taken in 64 bits so that a large
    // stored value does not overflow.
    const auto scaleX = [&area](int nValue) { return static_cast<int>(qint64(nValue) * area.width() / kUniformSize); };
    const auto scaleY = [&area](int nValue) { return static_cast<int>(qint64(nValue) * area.height() / kUniformSize); };
    const auto& position = window.Position;
    return QRect(area.x() + scaleX(position.positionX), area.y() + scaleY(position.positionY), scaleX(position.width),
                 scaleY(position.height));
}

const QImage& CProgramPreviewCanvas::thumbnail(int nMaterialId)
{
    auto it = m_hashThumbnails.find(nMaterialId);
    if (it != m_hashThumbnails.end())
        return *it;
    QImage image;
    std::weak_ptr<CProgramResourceInfo> weakInfo;
    Keel::CSingleton<CProgramResourceManager>::Instance()->getResourceInfoByID(weakInfo, nMaterialId);
    // The lock holds the resource while its paths are read; without a resource the image stays
    // null.
    if (const auto pInfo = weakInfo.lock()) {
        image.load(pInfo->getPorgramResourceThumbnailPath());
        if (image.isNull())
            image.load(pInfo->getPorgramResourceFilePathQString());
    }
    // A null image is stored too, so a material without a picture is not loaded again at each
    // paint. The reference points into the hash: use or copy it before the hash changes.
    return *m_hashThumbnails.insert(nMaterialId, image);
}

const QString& CProgramPreviewCanvas::documentText(int nMaterialId)
{
    auto it = m_hashTexts.find(nMaterialId);
    if (it != m_hashTexts.end())
        return *it;
    QString strText; // a text that cannot be read stays empty (the store logs why)
    Keel::CSingleton<CProgramResourceManager>::Instance()->getDocumentTextByID(strText, nMaterialId);
    return *m_hashTexts.insert(nMaterialId, strText);
}

void CProgramPreviewCanvas::drawText(QPainter& painter, const QRect& rect,
                                     const ProgramModuleNameSpace::Windows& window, double dScale)
{
    // As the editor shows a text window: its first text on its background,
    // in its colour and size, from the top left, wrapped at the window's width.
    if (window.PlayItemList.empty())
        return;
    const ProgramModuleNameSpace::PlayItem& item = window.PlayItemList.front();
    const auto& effect = item.CharactersEffect;
    QColor background = Int2Color(effect.BackColor);
    // The value serves as alpha, so 0 makes the background invisible and 255 makes it solid.
    background.setAlpha(qBound(0, effect.backTransparent, 255));
    painter.fillRect(rect, background);
    // Tested after the fill, so a window without a text still shows its background.
    if (item.materialNo <= 0)
        return;
    const QString& strText = documentText(item.materialNo);
    if (strText.isEmpty())
        return;
    // Font, pen and the narrower clip belong to this window; restoring brings back the page's clip
    // for the next ones.
    painter.save();
    QFont font = painter.font();
    // The scale is the drawn page height over the program's height: size 48 on a 1080-high program
    // drawn 540 high becomes 24. Qt refuses a pixel size of 0, hence the lower bound of 1.
    font.setPixelSize(qMax(1, qRound(effect.fontSize * dScale)));
    painter.setFont(font);
    painter.setPen(Int2Color(effect.FontColor));
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, strText);
    painter.restore();
}

void CProgramPreviewCanvas::paintEvent(QPaintEvent* /*pEvent*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!m_pPage)
        return;
    const QRect area = programArea();
    // This QColor constructor ignores the alpha bits, so the page's ground is opaque.
    painter.fillRect(area, QColor(QRgb(static_cast<unsigned>(m_pPage->PageBasicInfo.BackgroundColor))));
    if (m_pPage->PageBasicInfo.backgroundPic > 0) {
        const QImage& background = thumbnail(m_pPage->PageBasicInfo.backgroundPic);
        if (!background.isNull())
            painter.drawImage(area, background);
    }
    std::vector<const ProgramModuleNameSpace::Windows*> windows;
    for (const auto& window : m_pPage->WindowsList)
        windows.push_back(&window);
    // Sorting pointers leaves the page's own list untouched. The sort is stable, so of two windows
    // on one layer the later in the list is drawn on top.
    std::stable_sort(windows.begin(), windows.end(),
                     [](const auto* pLeft, const auto* pRight) { return pLeft->layerNo < pRight->layerNo; });
    // Windows that reach past the page are cut at its edge and do not spill onto the black around
    // it.
    painter.setClipRect(area);
    for (const auto* pWindow : windows) {
        const QRect rect = windowRect(*pWindow);
        const ProgramWindowType::Type type = ProgramWindowType::winMaterialInfo2WindowType(pWindow->WinMaterialInfo);
        if (type == ProgramWindowType::Document) {
            drawText(painter, rect, *pWindow, double(area.height()) / m_nProgramHeight);
        } else {
            // Live video goes straight to its icon, even if its play list names a material.
            const int nMaterial = type == ProgramWindowType::LiveVideo ? 0 : firstMaterial(*pWindow);
            const QImage picture = nMaterial ? thumbnail(nMaterial) : QImage();
            const QImage icon = picture.isNull() ? kindIcon(type) : QImage();
            if (picture.isNull() && icon.isNull()) {
                // Clocks, countdowns, web pages, audio and apps: the picture of their kind.
                KindPicture::paintWindow(painter, type, rect);
            } else if (picture.isNull()) {
                // Live video and a PDF without thumbnail: their icon fills the
                // whole window, as on the canvas.
                painter.save();
                painter.setRenderHint(QPainter::SmoothPixmapTransform);
                painter.drawImage(rect, icon);
                painter.restore();
            } else {
                painter.fillRect(rect, QColor(0x3a, 0x3a, 0x3a));
                drawFitted(painter, rect, picture);
            }
        }
        // The frame comes last, to lie over the content. A one-pixel pen draws the right and
        // bottom edges one pixel outside the rectangle, so both are pulled in by 1.
        painter.setPen(QColor(0xc0, 0xc0, 0xc0));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

} // namespace Datacourt
