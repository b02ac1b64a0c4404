/*
 * Draws simple pictures that stand for a kind of material or window. The public functions turn a
 * type number into a glyph, and one shared routine draws it in proportions of the box it is given,
 * so the same shapes serve small pixmaps and a caller's own painter. A type without a glyph yields
 * just the dark ground.
 */
#include "Datacourt/KindPicture.h"

#include "Datacourt/MaterialType.h"
#include "Datacourt/ProgramWindowType.h"

#include <QPainter>
#include <QPainterPath>

namespace Datacourt {

namespace KindPicture {

namespace {

// Both material and window types map onto this set: Text is reached from materials only, Clock,
// Countdown and Event from windows only.
enum class Glyph
{
    None,
    Audio,
    Text,
    Pdf,
    App,
    Web,
    Clock,
    Countdown,
    Event
};

// The same colour lies behind the thumbnails in MultiMaterialModel.cpp, so change both together.
const QColor kGround(0x1c, 0x1f, 0x26);
const QColor kInk(0xd8, 0xdc, 0xe4);
const QColor kAccent(0x3d, 0x8b, 0xfd);

// A page with a folded corner, the shape of the document kinds.
void drawPage(QPainter& painter, const QRectF& box)
{
    // On a page 21 wide the fold is 7: the cut runs from 14 along the top edge to 7 down the right
    // one.
    const qreal fold = box.width() / 3;
    QPainterPath path;
    path.moveTo(box.topLeft());
    path.lineTo(box.right() - fold, box.top());
    path.lineTo(box.right(), box.top() + fold);
    path.lineTo(box.bottomRight());
    path.lineTo(box.bottomLeft());
    path.closeSubpath();
    painter.drawPath(path);
}

void drawLabel(QPainter& painter, const QRectF& box, const QString& strLabel)
{
    QFont font = painter.font();
    font.setBold(true);
    // The floor of 6 keeps the size positive and legible in small boxes; a box 40 high gives 10.
    font.setPixelSize(qMax(6, static_cast<int>(box.height() / 4)));
    painter.setFont(font);
    painter.drawText(box, Qt::AlignCenter, strLabel);
}

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& box)
{
    // The glyph keeps its shape in a wide box by using the largest centred square: a 52 by 24 box
    // gives a side of 24 and a page 16.8 wide.
    const qreal side = qMin(box.width(), box.height());
    const QRectF square(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    const QRectF page(square.center().x() - side * 0.35, square.top(), side * 0.7, side);
    // The line grows with the glyph but stays at 1.5 up to a side of 21; a side of 42 gives 3.
    QPen pen(kInk, qMax<qreal>(1.5, side / 14));
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::None: break;
    case Glyph::Audio: {
        // A beamed pair of notes.
        const qreal r = side * 0.14;
        painter.setBrush(kInk);
        painter.drawEllipse(QPointF(square.left() + side * 0.28, square.bottom() - r * 1.4), r * 1.2, r);
        painter.drawEllipse(QPointF(square.left() + side * 0.78, square.bottom() - r * 2.0), r * 1.2, r);
        painter.setBrush(Qt::NoBrush);
        // The heads are 1.2 r wide to each side, so a stem at r stands just inside the right edge
        // of its head. The right note sits higher, and the beam rises with it.
        const qreal x1 = square.left() + side * 0.28 + r;
        const qreal x2 = square.left() + side * 0.78 + r;
        painter.drawLine(QPointF(x1, square.bottom() - r * 1.4), QPointF(x1, square.top() + side * 0.2));
        painter.drawLine(QPointF(x2, square.bottom() - r * 2.0), QPointF(x2, square.top() + side * 0.1));
        painter.drawLine(QPointF(x1, square.top() + side * 0.2), QPointF(x2, square.top() + side * 0.1));
        break;
    }
    case Glyph::Text:
        drawPage(painter, page);
        for (int i = 0; i < 3; ++i) {
            // The lines lie at 0.45, 0.62 and 0.79 of the page height, below the fold, which ends
            // at about 0.23.
            const qreal y = page.top() + page.height() * (0.45 + 0.17 * i);
            painter.drawLine(QPointF(page.left() + page.width() * 0.2, y),
                             QPointF(page.right() - page.width() * 0.2, y));
        }
        break;
    case Glyph::Pdf:
        drawPage(painter, page);
        painter.setPen(QColor(0xf0, 0x5a, 0x4a));
        // The label is centred in the lower 70 percent of the page, clear of the fold.
        drawLabel(painter, page.adjusted(0, page.height() * 0.3, 0, 0), QStringLiteral("PDF"));
        break;
    case Glyph::App: {
        // Four rounded tiles.
        painter.setBrush(kAccent);
        painter.setPen(Qt::NoPen);
        // Tiles of 0.4 at a step of 0.55 with an inset of 0.025 cover 0.025 to 0.425 and 0.575 to
        // 0.975 of the side, so the outer margins are equal.
        const qreal tile = side * 0.4;
        for (int i = 0; i < 4; ++i) {
            // Two by two: the column and row are whole numbers.
            const int iColumn = i % 2;
            const int iRow = i / 2;
            painter.drawRoundedRect(QRectF(square.left() + iColumn * side * 0.55 + side * 0.025,
                                           square.top() + iRow * side * 0.55 + side * 0.025, tile, tile),
                                    tile / 4, tile / 4);
        }
        break;
    }
    case Glyph::Web: {
        // A globe.
        const QRectF globe = square.adjusted(side * 0.08, side * 0.08, -side * 0.08, -side * 0.08);
        painter.drawEllipse(globe);
        // Taking 28 percent off each side leaves an ellipse 44 percent as wide as the globe, which
        // reads as its meridians.
        painter.drawEllipse(globe.adjusted(globe.width() * 0.28, 0, -globe.width() * 0.28, 0));
        painter.drawLine(QPointF(globe.left(), globe.center().y()), QPointF(globe.right(), globe.center().y()));
        break;
    }
    case Glyph::Clock: {
        const QRectF face = square.adjusted(side * 0.08, side * 0.08, -side * 0.08, -side * 0.08);
        painter.drawEllipse(face);
        // The upright hand is the longer one, 0.3 of the face against 0.25, so the clock shows
        // three.
        painter.drawLine(face.center(), QPointF(face.center().x(), face.top() + face.height() * 0.2));
        painter.drawLine(face.center(), QPointF(face.right() - face.width() * 0.25, face.center().y()));
        break;
    }
    case Glyph::Countdown: {
        // An hourglass.
        const QRectF glass = square.adjusted(side * 0.2, side * 0.06, -side * 0.2, -side * 0.06);
        QPainterPath path;
        path.moveTo(glass.topLeft());
        path.lineTo(glass.topRight());
        // Going from the top right to the bottom left, and closing from the bottom right to the
        // top left, makes the sides cross at the waist.
        path.lineTo(glass.bottomLeft());
        path.lineTo(glass.bottomRight());
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case Glyph::Event: {
        // A person.
        painter.drawEllipse(QPointF(square.center().x(), square.top() + side * 0.3), side * 0.17, side * 0.17);
        // Angles count in sixteenths of a degree, anticlockwise from the right, so this is the
        // upper half of the ellipse. Its box reaches 1.35 of the side, but the drawn half ends at
        // 0.95, within the square.
        painter.drawArc(QRectF(square.left() + side * 0.2, square.top() + side * 0.55, side * 0.6, side * 0.8), 0,
                        180 * 16);
        break;
    }
    }
}

QPixmap picture(Glyph glyph, const QSize& size)
{
    QPixmap pixmap(size);
    // A new pixmap has undefined content, so it is filled before anything is drawn.
    pixmap.fill(kGround);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 64 by 36 picture gets a margin of 6, which leaves a 52 by 24 box for the glyph.
    const int margin = qMax(2, size.height() / 6);
    drawGlyph(painter, glyph, QRectF(pixmap.rect()).adjusted(margin, margin, -margin, -margin));
    return pixmap;
}

Glyph windowGlyph(int nWindowType)
{
    switch (nWindowType) {
    case ProgramWindowType::Audio: return Glyph::Audio;
    case ProgramWindowType::Pdf: return Glyph::Pdf;
    case ProgramWindowType::App: return Glyph::App;
    case ProgramWindowType::Web: return Glyph::Web;
    case ProgramWindowType::Clock: return Glyph::Clock;
    case ProgramWindowType::Countdown: return Glyph::Countdown;
    case ProgramWindowType::Event: return Glyph::Event;
    default: return Glyph::None;
    }
}

} // namespace

QPixmap ofMaterial(int nMaterialType, const QSize& size)
{
    switch (nMaterialType) {
    case MaterialType::Audio: return picture(Glyph::Audio, size);
    case MaterialType::Document: return picture(Glyph::Text, size);
    case MaterialType::Pdf: return picture(Glyph::Pdf, size);
    case MaterialType::App: return picture(Glyph::App, size);
    case MaterialType::Web: return picture(Glyph::Web, size);
    // Types not listed, Picture and Video among them, get the bare ground.
    default: return picture(Glyph::None, size);
    }
}

QPixmap ofWindow(int nWindowType, const QSize& size)
{
    return picture(windowGlyph(nWindowType), size);
}

void paintWindow(QPainter& painter, int nWindowType, const QRectF& rect)
{
    if (rect.isEmpty())
        return;
    // drawGlyph changes the pen, brush and font, so the caller's painter state is saved here and
    // restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, kGround);
    // The glyph takes half the shorter side: in a 160 by 90 rectangle, a centred square of 45.
    const qreal side = qMin(rect.width(), rect.height()) / 2;
    QRectF square(0, 0, side, side);
    square.moveCenter(rect.center());
    drawGlyph(painter, windowGlyph(nWindowType), square);
    painter.restore();
}

} // namespace KindPicture

} // namespace Datacourt
