// One picture that a canvas item draws, loaded once per path: an SVG
// renderer, or an image taken from the data library's image cache. Painting
// then reads no file and parses nothing; a new path drops what was loaded
// for the old one, and reset() drops it too (the file behind the path may
// have been written again). GUI thread.
#pragma once
#include <QImage>
#include <QString>

#include <memory>

class QPainter;
class QRectF;
class QSvgRenderer;

namespace Canvasmith {

class CItemPicture
{
public:
    CItemPicture();
    ~CItemPicture();
    CItemPicture(const CItemPicture&) = delete;
    CItemPicture& operator=(const CItemPicture&) = delete;

    // Renders the path as an SVG picture into the rectangle; false (nothing
    // drawn) when the path is empty or not a valid SVG picture.
    bool renderSvg(QPainter* pPainter, const QString& strPath, const QRectF& rect);
    // Draws the image cache's temporary picture of the path into the
    // rectangle; false (nothing drawn) when there is none.
    bool drawImage(QPainter* pPainter, const QString& strPath, const QRectF& rect);
    void reset();

private:
    void load(const QString& strPath, bool bSvg);

    QString m_strPath;
    bool m_bSvg = false;
    bool m_bLoaded = false;
    std::unique_ptr<QSvgRenderer> m_pRenderer;
    QImage m_image;
};

// A shared renderer of one of the editor's own SVG resources (icons), built
// on first use and kept for the process; null when it is not a valid picture.
QSvgRenderer* resourceRenderer(const QString& strPath);
// Renders that resource into the rectangle.
void renderResource(QPainter* pPainter, const QString& strPath, const QRectF& rect);

} // namespace Canvasmith
