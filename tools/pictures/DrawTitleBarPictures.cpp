// Draws the pictures of the title bar, its menus, the about box, the screen
// lock and the first-use guide. Not part of the build: the pictures are committed, and
// this program is run again only to change them:
//
//   g++ -std=c++17 -fPIC tools/pictures/DrawTitleBarPictures.cpp $(pkg-config --cflags --libs Qt5Gui) -o /tmp/DrawTitleBarPictures
//   QT_QPA_PLATFORM=offscreen /tmp/DrawTitleBarPictures <repository>/Velmora/ui
//
// The Chinese guide pages need a CJK font (Debian: fonts-wqy-microhei).
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

namespace {

// Output folder that save() puts in front of its relative paths. main() sets it from the command
// line before the first picture is drawn; nothing here gives it a default.
QString g_root;

const QColor kAccent(226, 62, 54);
const QColor kAccentDark(168, 28, 34);
// Also the keyhole colour of the small padlocks: it is painted as solid colour, so it passes for a
// hole only on a background of this same grey.
const QColor kBar(59, 61, 64);
const QColor kPanel(47, 49, 52);
const QColor kGlyph(228, 230, 233);

// Gives a fully transparent picture to paint on. The fill is needed because a QImage made from a
// size starts with undefined pixels, which would show wherever nothing is painted.
QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Writes one picture below g_root and replaces a file already there. A failed write is reported on
// stderr and the program goes on to the next picture, so one bad path does not stop the run.
void save(const QImage& image, const QString& relPath, const char* format = "png")
{
    const QString path = g_root + QLatin1Char('/') + relPath;
    // QImageWriter does not create folders, so the missing ones are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, format);
    // Painting is done on premultiplied pixels; converting to plain ARGB32 hands the writer
    // straight colour and alpha values.
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        std::fprintf(stderr, "cannot write %s: %s\n", qPrintable(path), qPrintable(writer.errorString()));
}

// Starts the painter with the same smoothing for the pictures in this program. Callers declare the
// image before the painter and call end() before the image is saved or returned, so no painter is
// still active on it then.
void begin(QPainter& p, QImage& image)
{
    p.begin(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The product logo: a red rounded square holding a white screen with a play mark.
QImage logo(int size)
{
    // Nearly every measure below is a fraction of the side length, so 24, 48 and 56 pixel logos
    // come from the same code and keep their proportions.
    QImage image = canvas(size, size);
    QPainter p;
    begin(p, image);
    const qreal s = size;
    QLinearGradient back(0, 0, 0, s);
    back.setColorAt(0, kAccent.lighter(112));
    back.setColorAt(1, kAccentDark);
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    // The half-pixel inset keeps the smoothed edge inside the canvas; the corner radius is 22 % of
    // the side.
    p.drawRoundedRect(QRectF(0.5, 0.5, s - 1, s - 1), s * 0.22, s * 0.22);
    // Screen.
    const QRectF screen(s * 0.18, s * 0.22, s * 0.64, s * 0.44);
    // The lower limit of 1.2 keeps the outline visible in tiny logos. It takes effect below about
    // 17 pixels; at 24 the width is 24 * 0.07 = 1.68.
    p.setPen(QPen(Qt::white, qMax(1.2, s * 0.07), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(screen, s * 0.05, s * 0.05);
    // Stand.
    p.drawLine(QPointF(s * 0.5, screen.bottom()), QPointF(s * 0.5, s * 0.78));
    // The foot lies at 0.8 of the height, just under the end of the stand at 0.78, and the round,
    // thick strokes join the two.
    p.drawLine(QPointF(s * 0.34, s * 0.8), QPointF(s * 0.66, s * 0.8));
    // Play mark.
    QPainterPath play;
    // The play mark hangs on the centre of the screen, (0.5, 0.44) of the side, so it follows when
    // the screen rectangle is changed. With size 48, r is 5.76 and the triangle runs from x =
    // 19.97 to its tip at 29.76.
    const QPointF c = screen.center();
    const qreal r = s * 0.12;
    play.moveTo(c.x() - r * 0.7, c.y() - r);
    play.lineTo(c.x() + r, c.y());
    play.lineTo(c.x() - r * 0.7, c.y() + r);
    play.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(play);
    p.end();
    return image;
}

// Common stroke of the line glyphs: round caps and joins, so that separately drawn lines meeting
// in a point look joined.
QPen glyphPen(qreal width = 1.4, QColor color = kGlyph)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The padlock of the lock button, in a 22 x 21 box (scale the painter for
// larger pictures); the keyhole is cut in the given colour.
void drawPadlock(QPainter& p, const QColor& keyhole)
{
    // Works in box coordinates and leaves its own pen and brush set on the painter. A caller that
    // needs its old state or transformation back must wrap the call in save() and restore().
    p.setPen(glyphPen(1.4));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock, so 0
    // to 180 * 16 is the upper half. The ellipse is centred on y = 8, which is where the arc ends
    // and the two legs below take over, down to the body at 9.5.
    p.drawArc(QRectF(7.5, 4, 7, 8), 0, 180 * 16);
    p.drawLine(QPointF(7.5, 8), QPointF(7.5, 9.5));
    p.drawLine(QPointF(14.5, 8), QPointF(14.5, 9.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kGlyph);
    p.drawRoundedRect(QRectF(5.5, 9.5, 11, 8), 1.5, 1.5);
    // The keyhole is drawn after the body because it is painted over it, not cut out of it.
    p.setBrush(keyhole);
    p.drawEllipse(QPointF(11, 12.8), 1.3, 1.3);
    p.drawRect(QRectF(10.5, 13, 1, 2.6));
}

// The picture of the screen lock: the lock button's padlock, 88 x 84, in a
// ring, on the lock's dark overlay.
void lockPicture()
{
    QImage image = canvas(88, 84);
    QPainter p;
    begin(p, image);
    p.setPen(QPen(kGlyph, 2.5));
    p.setBrush(QColor(255, 255, 255, 18));
    p.drawEllipse(QRectF(4, 2, 80, 80));
    // Puts the middle of the 22 x 21 box, (11, 10.5), on the middle of the ring, (44, 42): the
    // shift is (15.4, 14.7), and 15.4 + 11 * 2.6 = 44. The translation must come before the
    // scaling, or the shift itself would be multiplied by 2.6.
    p.translate(44 - 11 * 2.6, 42 - 10.5 * 2.6);
    p.scale(2.6, 2.6);
    // The pen is scaled with the rest, so the 1.4 stroke becomes about 3.6 pixels wide. The
    // keyhole takes a dark colour here instead of the title bar's grey, to match what lies behind
    // this picture.
    drawPadlock(p, QColor(30, 32, 35));
    p.end();
    save(image, QStringLiteral("Lock/images/locked.png"));
}

// Title-bar button glyphs, 22 x 21, white on transparent.
void titleButtons()
{
    const int w = 22, h = 21;
    // Gives the paint function a fresh transparent canvas and saves the result under the given
    // name, so no pen, brush or pixel carries over from one button to the next.
    auto draw = [&](const char* name, auto paint) {
        QImage image = canvas(w, h);
        QPainter p;
        begin(p, image);
        paint(p);
        p.end();
        save(image, QStringLiteral("TitleBar/images/MainFrame/TitleBar/%1.png").arg(QLatin1String(name)));
    };
    draw("close", [](QPainter& p) {
        p.setPen(glyphPen(1.5));
        // Both strokes cross at (11, 10.5), the exact middle of the 22 x 21 picture.
        p.drawLine(QPointF(6.5, 6), QPointF(15.5, 15));
        p.drawLine(QPointF(15.5, 6), QPointF(6.5, 15));
    });
    draw("minimize", [](QPainter& p) {
        p.setPen(glyphPen(1.5));
        p.drawLine(QPointF(6.5, 11), QPointF(15.5, 11));
    });
    draw("maximize", [](QPainter& p) {
        p.setPen(glyphPen(1.3));
        p.drawRect(QRectF(6.5, 6, 9, 9));
    });
    draw("restore", [](QPainter& p) {
        p.setPen(glyphPen(1.3));
        // The rear window is an open line showing just the part that the front one leaves visible.
        // It stops one unit short of the front square, whose top is at 7.5 and right side at 13.5,
        // so the two outlines stay apart.
        p.drawPolyline(QPolygonF(
            {QPointF(8.5, 6.5), QPointF(8.5, 4.5), QPointF(16.5, 4.5), QPointF(16.5, 12.5), QPointF(14.5, 12.5)}));
        p.drawRect(QRectF(5.5, 7.5, 8, 8));
    });
    draw("lock", [](QPainter& p) { drawPadlock(p, kBar); });
    // Backgrounds (border images): blank, hover and pressed; the close button's are red.
    draw("blank", [](QPainter&) {});
    // Hover and pressed are see-through tints, about 15 % white and 27 % black, so the bar's
    // colour still shows. The two red ones for the close button are opaque.
    draw("hover", [](QPainter& p) { p.fillRect(QRectF(0, 0, 22, 21), QColor(255, 255, 255, 38)); });
    draw("pressed", [](QPainter& p) { p.fillRect(QRectF(0, 0, 22, 21), QColor(0, 0, 0, 70)); });
    draw("close_hover", [](QPainter& p) { p.fillRect(QRectF(0, 0, 22, 21), QColor(224, 47, 42)); });
    draw("close_pressed", [](QPainter& p) { p.fillRect(QRectF(0, 0, 22, 21), QColor(176, 30, 30)); });
}

// The help button (question mark in a ring) and the account menu arrow, 24 x 24.
void userAreaButtons()
{
    // Two passes of the same drawing: 0 is the normal picture, 1 the hover one with a light plate
    // behind and a pure white glyph. The plate has to be painted before the glyph.
    for (int hover = 0; hover < 2; ++hover) {
        QImage image = canvas(24, 24);
        QPainter p;
        begin(p, image);
        const QColor color = hover ? Qt::white : kGlyph.darker(108);
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 38));
            p.drawRoundedRect(QRectF(0, 0, 24, 24), 3, 3);
        }
        p.setPen(glyphPen(1.4, color));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        font.setBold(true);
        p.setFont(font);
        // The rectangle is half a pixel taller than the picture, which lowers the centred question
        // mark by a quarter pixel within the ring. drawMockWindow() repeats this 24 x 24.5 box.
        p.drawText(QRectF(0, 0, 24, 24.5), Qt::AlignCenter, QStringLiteral("?"));
        p.end();
        save(image,
             hover ? QStringLiteral("TitleBar/images/MainFrame/TitleBar/help_hover.png")
                   : QStringLiteral("TitleBar/images/MainFrame/TitleBar/help.png"));
    }
    // The same two passes for the arrow; here the glyph is a filled triangle, so its colour goes
    // into the brush and no outline is drawn.
    for (int hover = 0; hover < 2; ++hover) {
        QImage image = canvas(24, 24);
        QPainter p;
        begin(p, image);
        if (hover) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 38));
            p.drawRoundedRect(QRectF(0, 0, 24, 24), 3, 3);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(hover ? QColor(Qt::white) : kGlyph.darker(108));
        p.drawPolygon(QPolygonF({QPointF(7.5, 10), QPointF(16.5, 10), QPointF(12, 15)}));
        p.end();
        save(image,
             hover ? QStringLiteral("TitleBar/images/MainFrame/TitleBar/user_menu_hover.png")
                   : QStringLiteral("TitleBar/images/MainFrame/TitleBar/user_menu.png"));
    }
}

// 16 x 16 menu icons.
void menuIcons()
{
    // Unlike the helper in titleButtons(), this one takes the whole relative path, because the
    // icons go to two different folders.
    auto draw = [](const QString& path, auto paint) {
        QImage image = canvas(16, 16);
        QPainter p;
        begin(p, image);
        paint(p);
        p.end();
        save(image, path);
    };
    draw(QStringLiteral("TitleBar/images/MainFrame/help/shouce.png"), [](QPainter& p) {
        // An open book.
        p.setPen(glyphPen(1.1));
        p.setBrush(QColor(255, 255, 255, 40));
        // The path is built by a lambda that is called on the spot. It runs from the top of the
        // spine round the left page, through the foot of the spine and back along the right page.
        // The halves mirror each other about x = 8 (1.5 and 14.5, 6 and 10), so a change on one
        // side needs its twin on the other.
        p.drawPath([] {
            QPainterPath path;
            path.moveTo(8, 4);
            path.cubicTo(6, 2.8, 3.5, 2.8, 1.5, 3.5);
            path.lineTo(1.5, 13);
            path.cubicTo(3.5, 12.3, 6, 12.3, 8, 13.5);
            path.cubicTo(10, 12.3, 12.5, 12.3, 14.5, 13);
            path.lineTo(14.5, 3.5);
            path.cubicTo(12.5, 2.8, 10, 2.8, 8, 4);
            path.closeSubpath();
            return path;
        }());
        p.drawLine(QPointF(8, 4), QPointF(8, 13.2));
        p.setPen(glyphPen(0.8, QColor(kGlyph.red(), kGlyph.green(), kGlyph.blue(), 170)));
        // Each height gives one text line per page, slanting slightly towards the spine; the right
        // one is the left one mirrored about x = 8.
        for (qreal y : {6.0, 8.3, 10.6}) {
            p.drawLine(QPointF(3.2, y - 0.3), QPointF(6.4, y));
            p.drawLine(QPointF(9.6, y), QPointF(12.8, y - 0.3));
        }
    });
    draw(QStringLiteral("TitleBar/images/MainFrame/help/OpenSourceSoftwareLicenses.png"), [](QPainter& p) {
        // A page with a folded corner and a seal.
        QPainterPath page;
        page.moveTo(3, 1.5);
        page.lineTo(10, 1.5);
        page.lineTo(13, 4.5);
        page.lineTo(13, 14.5);
        page.lineTo(3, 14.5);
        page.closeSubpath();
        p.setPen(glyphPen(1.0));
        p.setBrush(QColor(255, 255, 255, 40));
        p.drawPath(page);
        // The fold joins the two ends of the cut corner of the page outline, (10, 1.5) and (13,
        // 4.5), so those points have to move together.
        p.drawPolyline(QPolygonF({QPointF(10, 1.5), QPointF(10, 4.5), QPointF(13, 4.5)}));
        p.setPen(glyphPen(0.8));
        p.drawLine(QPointF(5, 6), QPointF(9, 6));
        p.drawLine(QPointF(5, 8), QPointF(11, 8));
        p.setPen(Qt::NoPen);
        // The seal comes last because it has to lie on top of the page. It spans y = 9.1 to 13.9
        // and so stays clear of the lower text line at 8.
        p.setBrush(kAccent);
        p.drawEllipse(QPointF(9.5, 11.5), 2.4, 2.4);
    });
    draw(QStringLiteral("TitleBar/images/MainFrame/help/about.png"), [](QPainter& p) {
        p.setPen(glyphPen(1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
        p.setPen(Qt::NoPen);
        p.setBrush(kGlyph);
        p.drawEllipse(QPointF(8, 4.9), 1.1, 1.1);
        // The stem is 1.8 wide from 7.1, which centres it on x = 8 under the dot. It starts at
        // 6.8, leaving a gap below the dot's lower edge at 6.0.
        p.drawRoundedRect(QRectF(7.1, 6.8, 1.8, 5.6), 0.6, 0.6);
    });
    draw(QStringLiteral("TitleBar/images/MainFrame/help/Language.png"), [](QPainter& p) {
        // A globe.
        p.setPen(glyphPen(1.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
        p.drawEllipse(QPointF(8, 8), 2.8, 6.3);
        p.drawLine(QPointF(8, 1.7), QPointF(8, 14.3));
        p.drawLine(QPointF(1.7, 8), QPointF(14.3, 8));
        // The parallels are cut to fit the circle: 3.2 above or below the centre a radius of 6.3
        // leaves a half width of about 5.4, and the lines use 5.2.
        p.drawLine(QPointF(2.8, 4.8), QPointF(13.2, 4.8));
        p.drawLine(QPointF(2.8, 11.2), QPointF(13.2, 11.2));
    });
    draw(QStringLiteral("TitleBar/images/ovixhub/Menu/Exit.png"), [](QPainter& p) {
        // A door with an arrow leaving it.
        p.setPen(glyphPen(1.1));
        p.setBrush(Qt::NoBrush);
        // The outline is left open on the right between y = 4 and y = 12 so that the arrow at y =
        // 8 passes through the gap.
        p.drawPolyline(QPolygonF(
            {QPointF(9, 4), QPointF(9, 2), QPointF(2.5, 2), QPointF(2.5, 14), QPointF(9, 14), QPointF(9, 12)}));
        p.drawLine(QPointF(6, 8), QPointF(14, 8));
        p.drawPolyline(QPolygonF({QPointF(11.5, 5.5), QPointF(14, 8), QPointF(11.5, 10.5)}));
    });
    draw(QStringLiteral("TitleBar/images/ovixhub/Menu/LockUser.png"), [](QPainter& p) {
        p.setPen(glyphPen(1.2));
        p.setBrush(Qt::NoBrush);
        // The same shapes as in drawPadlock(), moved by (-3, -2.5) into the 16 x 16 picture and
        // with a thinner shackle. It is a separate copy, so a change to one padlock does not reach
        // the other.
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7));
        p.setPen(Qt::NoPen);
        p.setBrush(kGlyph);
        p.drawRoundedRect(QRectF(2.5, 7, 11, 8), 1.5, 1.5);
        p.setBrush(kBar);
        p.drawEllipse(QPointF(8, 10.3), 1.3, 1.3);
        p.drawRect(QRectF(7.5, 10.5, 1, 2.6));
    });
}

// The language entries: a small flag of each language's country.
void languageFlags()
{
    struct Stripes
    {
        // Becomes the file name of the picture, letter for letter, so changing the spelling here
        // changes which file is written.
        const char* name;
        bool vertical;
        // Stripes from left to right if vertical is set, else from top to bottom. They come out
        // equally wide; a wider band is made by repeating its colour, as in the four-stripe entry,
        // whose doubled yellow gives a 1 : 2 : 1 split.
        QList<QColor> colors;
    };
    const QList<Stripes> stripes = {
        {"French", true, {QColor(0, 85, 164), Qt::white, QColor(239, 65, 53)}},
        {"Italiano", true, {QColor(0, 146, 70), Qt::white, QColor(206, 43, 55)}},
        {"Deutsch", false, {QColor(20, 20, 20), QColor(221, 0, 0), QColor(255, 206, 0)}},
        {"Polish", false, {Qt::white, QColor(220, 20, 60)}},
        {"Spainish", false, {QColor(170, 21, 27), QColor(241, 191, 0), QColor(241, 191, 0), QColor(170, 21, 27)}},
    };
    // The half-pixel offsets put the one-pixel border of finish() exactly on whole pixels: it
    // covers column 0 to column 15 and row 2 to row 13 of the picture.
    const QRectF flag(0.5, 2.5, 15, 11);
    // Draws the thin dark edge that sets a white stripe off from a light background. It is called
    // last, so that the stripes do not paint over it, and without a brush, so that it does not
    // cover them.
    auto finish = [&](QPainter& p) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1));
        p.drawRect(flag);
    };
    for (const Stripes& s : stripes) {
        QImage image = canvas(16, 16);
        QPainter p;
        begin(p, image);
        // With smoothing on, stripes that meet inside a pixel would blend with the transparent
        // canvas and leave a faint seam.
        p.setRenderHint(QPainter::Antialiasing, false);
        const int n = s.colors.size();
        // Positions are computed from the whole width or height, not added up, so rounding does
        // not build up. For three vertical stripes the second starts at 0.5 + 15 * 1 / 3 = 5.5 and
        // is 5 wide.
        for (int i = 0; i < n; ++i) {
            QRectF part = s.vertical
                ? QRectF(flag.left() + flag.width() * i / n, flag.top(), flag.width() / n, flag.height())
                : QRectF(flag.left(), flag.top() + flag.height() * i / n, flag.width(), flag.height() / n);
            p.fillRect(part, s.colors.at(i));
        }
        finish(p);
        p.end();
        save(image, QStringLiteral("TitleBar/images/MainFrame/help/%1.png").arg(QLatin1String(s.name)));
    }
    {
        QImage image = canvas(16, 16);
        QPainter p;
        begin(p, image);
        p.fillRect(flag, QColor(222, 41, 16));
        QPainterPath star;
        // Centre of the big star. Its ten corners alternate between radius 2.3 and 0.95, in steps
        // of 36 degrees.
        const QPointF c(4.2, 6);
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? 0.95 : 2.3;
            // Starts at -90 degrees, which is straight up because y grows downwards: corner 0 is
            // at (4.2, 3.7), and corner 5, an inner one, is directly below the centre at (4.2,
            // 6.95).
            const qreal a = -M_PI / 2 + i * M_PI / 5;
            const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
            // The first corner must be a moveTo; a new path starts at (0, 0), and a lineTo would
            // drag a spike in from there.
            i ? star.lineTo(pt) : star.moveTo(pt);
        }
        star.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 222, 0));
        p.drawPath(star);
        // At this size the four small stars are reduced to dots just over one pixel across.
        for (const QPointF& pt : {QPointF(7.3, 4.2), QPointF(8.2, 5.6), QPointF(8.2, 7.2), QPointF(7.3, 8.5)})
            p.drawEllipse(pt, 0.55, 0.55);
        finish(p);
        p.end();
        save(image, QStringLiteral("TitleBar/images/MainFrame/help/Chinese.png"));
    }
    {
        QImage image = canvas(16, 16);
        QPainter p;
        begin(p, image);
        // The thick diagonals end in the corners and would stick out past the flag without this
        // clip.
        p.setClipRect(flag);
        p.fillRect(flag, QColor(1, 33, 105));
        p.setPen(QPen(Qt::white, 2.6));
        p.drawLine(flag.topLeft(), flag.bottomRight());
        p.drawLine(flag.bottomLeft(), flag.topRight());
        p.setPen(QPen(QColor(200, 16, 46), 1));
        p.drawLine(flag.topLeft(), flag.bottomRight());
        p.drawLine(flag.bottomLeft(), flag.topRight());
        // Order matters from here back to the blue ground: the white bars cover the middle of the
        // diagonals, and the red ones go on top of the white. Both crosses are centred on (8, 8);
        // upright, 4 wide white under 2.2 wide red leaves 0.9 of white on either side.
        p.fillRect(QRectF(6, flag.top(), 4, flag.height()), Qt::white);
        p.fillRect(QRectF(flag.left(), 6.5, flag.width(), 3), Qt::white);
        p.fillRect(QRectF(6.9, flag.top(), 2.2, flag.height()), QColor(200, 16, 46));
        p.fillRect(QRectF(flag.left(), 7.1, flag.width(), 1.8), QColor(200, 16, 46));
        // Must be undone before finish(), since the border straddles the flag's edge and its outer
        // half would be cut off.
        p.setClipping(false);
        finish(p);
        p.end();
        save(image, QStringLiteral("TitleBar/images/MainFrame/help/English.png"));
    }
}

// ---- About box logo -------------------------------------------------------

void aboutLogo()
{
    // The biggest of the logos; main() makes the other two files from the same function.
    save(logo(56), QStringLiteral("About/images/EyeAbout.png"));
}

// ---- First-use guide ------------------------------------------------------
// The main window's tour; the program editor's beginner guide has pictures of
// its own, taken from the editor frame (editor_frame_gallery --guide).

const int kPageW = 1258;
// The highlights and button positions in guidePages() and most positions in drawMockWindow() are
// plain pixel numbers for this page size. Changing the size means working those out again.
const int kPageH = 746;

// The wording of one note in one language. The body is wrapped to the note's width when drawn, so
// it needs no line breaks of its own.
struct GuideText
{
    QString title;
    QString body;
};

// One step of the tour. The points are the top left corners of the 96 x 32 buttons, in pixels of
// the page picture, and the arrays share the language index. Within one language next and close
// have the same y, because the note is placed by next alone.
struct GuidePage
{
    QRect highlight; // empty: no highlight
    QPoint next[2];  // per language (0 English, 1 Chinese)
    QPoint close[2];
    GuideText text[2];
};

// Sizes are in pixels, so the result does not depend on the screen's resolution setting. Qt
// silently replaces a font that is not installed, which changes the text widths or leaves Chinese
// characters as boxes without any error.
QFont uiFont(int language, int pixelSize, bool bold = false)
{
    QFont font(language == 1 ? QStringLiteral("WenQuanYi Micro Hei") : QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A still of the main window as this build lays it out at the guide's size:
// title bar, the one page tab (manager plug-ins add theirs), the Control
// Panel's three home buttons and the program browser in card view. The
// window's own texts are English in both variants (the build's language).
void drawMockWindow(QPainter& p)
{
    // Covers the whole page and leaves the painter's pen, brush and font changed. The highlights
    // in guidePages() point at what is drawn here: (315, 72, 640, 136), for example, surrounds the
    // three home buttons, which span x = 325 to 933 and y = 80 to 200. Moving a part here means
    // moving its highlight too.
    const QColor page(35, 37, 40), tabStrip(25, 28, 31), field(33, 35, 38), border(74, 77, 82);
    const QColor text(221, 223, 226), muted(138, 141, 146), card(61, 64, 69);
    p.fillRect(QRect(0, 0, kPageW, kPageH), page);
    // Draws one input box. It leaves the 13 pixel font set, which the labels drawn after it make
    // use of, but also its own pen and brush, which is why callers set those again.
    auto fieldBox = [&](const QRect& box, const QString& label, bool arrow) {
        p.setPen(QPen(border, 1));
        p.setBrush(field);
        p.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
        p.setPen(label.isEmpty() ? muted : text);
        p.setFont(uiFont(0, 13));
        // The 24 pixels kept free on the right make room for the drop-down arrow.
        p.drawText(box.adjusted(8, 0, -24, 0), Qt::AlignVCenter, label);
        if (arrow) {
            p.setPen(glyphPen(1.3, muted));
            const QPointF c(box.right() - 12, box.center().y());
            p.drawPolyline(QPolygonF({c + QPointF(-4, -2), c + QPointF(0, 2), c + QPointF(4, -2)}));
        }
    };

    // Title bar: logo and name at the left; user, help, lock and window buttons at the right.
    p.fillRect(QRect(0, 0, kPageW, 32), kBar);
    // Four pixels above and below centre the 24 pixel logo in the 32 pixel bar.
    p.drawImage(QPoint(16, 4), logo(24));
    p.setPen(Qt::white);
    p.setFont(uiFont(0, 14));
    p.drawText(QRect(56, 0, 300, 32), Qt::AlignVCenter, QStringLiteral("Plakard Lite"));
    p.setFont(uiFont(0, 12));
    p.drawText(QRect(1060, 0, 45, 32), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("admin"));
    p.setPen(glyphPen(1.4));
    p.drawPolygon(QPolygonF({QPointF(1110, 14), QPointF(1118, 14), QPointF(1114, 18.5)}));
    p.drawEllipse(QPointF(1140, 16), 7.5, 7.5);
    p.setFont(uiFont(0, 11, true));
    p.drawText(QRectF(1128, 4, 24, 24.5), Qt::AlignCenter, QStringLiteral("?"));
    p.setPen(QColor(90, 93, 98));
    p.drawLine(1160, 8, 1160, 24);
    // Keeps the shift, and the pen and brush that drawPadlock() changes, from reaching the rest of
    // the bar.
    p.save();
    p.translate(1166, 5);
    drawPadlock(p, kBar);
    p.restore();
    p.setPen(glyphPen(1.5));
    // Left edge of the lock button. The window buttons follow in steps of 22, the width of the
    // pictures from titleButtons(), and repeat the horizontal offsets used there; the last one
    // ends at 1166 + 88 = 1254.
    const int bx = 1166;
    p.drawLine(QPointF(bx + 22 + 6.5, 16), QPointF(bx + 22 + 15.5, 16));
    p.setPen(glyphPen(1.3));
    p.drawRect(QRectF(bx + 44 + 6.5, 11.5, 9, 9));
    p.setPen(glyphPen(1.5));
    p.drawLine(QPointF(bx + 66 + 6.5, 11.5), QPointF(bx + 66 + 15.5, 20.5));
    p.drawLine(QPointF(bx + 66 + 15.5, 11.5), QPointF(bx + 66 + 6.5, 20.5));

    // The page tab strip with the Control Panel's tab.
    p.fillRect(QRect(0, 32, kPageW, 32), tabStrip);
    const QRect tab(8, 32, 150, 31);
    p.fillRect(tab, QColor(43, 45, 48));
    // QRect::bottom() is the last row inside the rectangle, here 62, so starting at bottom() - 1
    // puts the red line on the tab's two lowest rows, 61 and 62.
    p.fillRect(QRect(tab.left(), tab.bottom() - 1, tab.width(), 2), kAccent);
    p.setPen(Qt::NoPen);
    p.setBrush(kAccent);
    p.drawRoundedRect(QRect(tab.left() + 12, tab.top() + 8, 16, 16), 3, 3);
    p.setPen(Qt::white);
    p.setFont(uiFont(0, 14));
    p.drawText(tab.adjusted(36, 0, 0, 0), Qt::AlignVCenter, QStringLiteral("Control Panel"));

    // Home buttons, 160 x 120, centred 64 apart.
    const QStringList buttons = {QStringLiteral("Create Program"), QStringLiteral("Create Schedule"),
                                 QStringLiteral("Insert Text")};
    for (int i = 0; i < buttons.size(); ++i) {
        // The step of 224 is the button's 160 plus the gap of 64. The left edges are 325, 549 and
        // 773; the last button ends at 933, which leaves 325 on both sides of the page.
        const QRect button(325 + i * 224, 80, 160, 120);
        p.setPen(QPen(QColor(58, 61, 66), 1));
        p.setBrush(QColor(43, 45, 48));
        p.drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        p.setPen(QPen(kAccent, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        const QPoint c(button.center().x(), button.top() + 46);
        // The icon is chosen by position, so the branches must stay in the order of the captions:
        // a frame with a plus, a calendar, a frame with a letter T.
        if (i == 0) {
            p.drawRect(QRect(c.x() - 20, c.y() - 16, 40, 32));
            p.drawLine(c.x() - 8, c.y(), c.x() + 8, c.y());
            p.drawLine(c.x(), c.y() - 8, c.x(), c.y() + 8);
        } else if (i == 1) {
            p.drawRect(QRect(c.x() - 20, c.y() - 16, 40, 34));
            p.drawLine(c.x() - 20, c.y() - 6, c.x() + 20, c.y() - 6);
            // Single points show up as round dots because the pen is 3 wide with round caps.
            for (int k = 0; k < 3; ++k)
                p.drawPoint(c.x() - 10 + k * 10, c.y() + 6);
        } else {
            p.drawRect(QRect(c.x() - 20, c.y() - 16, 40, 32));
            p.setFont(uiFont(0, 20, true));
            p.setPen(kAccent);
            p.drawText(QRect(c.x() - 20, c.y() - 16, 40, 32), Qt::AlignCenter, QStringLiteral("T"));
        }
        p.setPen(text);
        p.setFont(uiFont(0, 13));
        p.drawText(QRect(button.left(), button.bottom() - 40, button.width(), 28), Qt::AlignCenter, buttons.at(i));
    }

    // The browser's filter bar.
    const int barTop = 216;
    // From here down the vertical positions hang on barTop: the wall of cards begins 48 below it
    // and the cards 40 below that. The paging bar is measured from the page's lower edge instead,
    // so moving barTop changes the gap between them.
    p.setPen(QPen(border, 1));
    p.setBrush(QColor(43, 45, 48));
    p.drawRoundedRect(QRectF(14.5, barTop + 8.5, 95, 31), 3, 3);
    p.setPen(muted);
    p.setFont(uiFont(0, 13));
    p.drawText(QRect(14, barTop + 8, 96, 32), Qt::AlignCenter, QStringLiteral("Delete"));
    p.drawText(QRect(110, barTop + 8, 148, 32), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("Program Resolution"));
    fieldBox(QRect(266, barTop + 8, 220, 32), QStringLiteral("All"), true);
    p.setPen(muted);
    p.drawText(QRect(500, barTop + 8, 70, 32), Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("Mod Time"));
    fieldBox(QRect(578, barTop + 8, 104, 32), QString(), true);
    p.setPen(text);
    p.drawText(QRect(682, barTop + 8, 10, 32), Qt::AlignCenter, QStringLiteral("-"));
    fieldBox(QRect(692, barTop + 8, 104, 32), QString(), true);
    p.setPen(glyphPen(1.3, muted));
    p.drawLine(QPointF(806, barTop + 19), QPointF(814, barTop + 27));
    p.drawLine(QPointF(814, barTop + 19), QPointF(806, barTop + 27));
    fieldBox(QRect(846, barTop + 8, 240, 32), QStringLiteral("Please input the program name"), false);
    p.setPen(QPen(QColor(200, 203, 208), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1096.5, barTop + 8.5, 95, 31), 3, 3);
    p.setPen(text);
    p.drawText(QRect(1096, barTop + 8, 96, 32), Qt::AlignCenter, QStringLiteral("Reset"));
    p.setPen(glyphPen(1.4, text));
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            p.drawRect(QRectF(1206.5 + k * 10, barTop + 14.5 + j * 10, 7, 7));

    // "Select All", then two rows of five cards.
    const int wallTop = barTop + 48;
    p.setPen(QPen(muted, 1.2));
    p.setBrush(field);
    p.drawRoundedRect(QRectF(22.5, wallTop + 12.5, 13, 13), 2, 2);
    p.setPen(text);
    p.drawText(QRect(42, wallTop + 8, 120, 24), Qt::AlignVCenter, QStringLiteral("Select All"));
    const QColor thumbs[] = {QColor(63, 118, 184), QColor(196, 120, 50), QColor(70, 150, 110), QColor(150, 80, 160),
                             QColor(180, 70, 70)};
    // The columns start at 22 and step by 244, so the fifth ends at 1234. The rows cover y = 304
    // to 490 and 498 to 684, which just clears the paging bar at 692 and fits into the highlight
    // of the third guide page.
    const int cardW = 236, cardH = 186, cardTop = wallTop + 40;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Runs from 1 to 10 and feeds the name, the date and the colour: row 1, column 2 gives
            // 8.
            const int n = row * 5 + col + 1;
            const QRect rect(22 + col * (cardW + 8), cardTop + row * (cardH + 8), cardW, cardH);
            p.fillRect(rect, card);
            p.setPen(QColor(230, 230, 230));
            p.setFont(uiFont(0, 12));
            p.drawText(QRect(rect.left() + 8, rect.top() + 8, 148, 20), Qt::AlignVCenter,
                       QStringLiteral("%1-Program %1-Landscape").arg(n));
            // Centres the 216 wide thumbnail in the card: 4 + (236 - 8 - 216) / 2 = 10 on either
            // side. The 64 taken off the height leaves 32 above for the name and 32 below for the
            // state and date.
            const QRect thumb(rect.left() + 4 + (cardW - 8 - 216) / 2, rect.top() + 32, 216, cardH - 64);
            QLinearGradient g(thumb.topLeft(), thumb.bottomRight());
            // There are as many colours as columns, so a card has the same colour as the one above
            // it.
            const QColor base = thumbs[(n - 1) % 5];
            g.setColorAt(0, base.lighter(125));
            g.setColorAt(1, base.darker(140));
            p.fillRect(thumb, g);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 60));
            p.drawEllipse(QPoint(thumb.left() + 36, thumb.top() + 36), 16, 16);
            p.setPen(QColor(179, 179, 179));
            p.setFont(uiFont(0, 12));
            p.drawText(QRect(rect.left() + 8, rect.bottom() - 23, 100, 20), Qt::AlignVCenter, QStringLiteral("Normal"));
            // The day is padded to two digits, from 05 for the first card to 14 for the tenth.
            p.drawText(QRect(rect.right() - 154, rect.bottom() - 23, 150, 20), Qt::AlignVCenter | Qt::AlignRight,
                       QStringLiteral("2026-06-%1 09:30:00").arg(n + 4, 2, 10, QLatin1Char('0')));
            p.setPen(QPen(muted, 1.2));
            p.setBrush(field);
            p.drawRoundedRect(QRectF(rect.right() - 26.5, rect.top() + 10.5, 15, 15), 2, 2);
        }
    }

    // Paging bar.
    const int pagingTop = kPageH - 8 - 46;
    p.setPen(text);
    p.setFont(uiFont(0, 13));
    // The numbers of the paging bar belong together: 23 programs at 20 per page make the 2 pages
    // shown at its right end.
    p.drawText(QRect(30, pagingTop, 110, 46), Qt::AlignVCenter, QStringLiteral("Total of 23"));
    fieldBox(QRect(116, pagingTop + 7, 80, 32), QStringLiteral("20"), true);
    p.setPen(glyphPen(1.5, text));
    // First, previous, next and last page, 40 apart. dir mirrors the arrow, so -1 points left for
    // the first two and 1 points right for the others; the outer two also get a bar on the side
    // they point to.
    for (int k = 0; k < 4; ++k) {
        const QPointF c(930 + k * 40, pagingTop + 23);
        const qreal dir = k < 2 ? -1 : 1;
        p.drawPolyline(QPolygonF({c + QPointF(-3 * dir, -5), c + QPointF(3 * dir, 0), c + QPointF(-3 * dir, 5)}));
        if (k == 0 || k == 3)
            p.drawLine(c + QPointF(5 * dir, -5), c + QPointF(5 * dir, 5));
    }
    p.drawText(QRect(1080, pagingTop, 30, 46), Qt::AlignVCenter, QStringLiteral("Go"));
    fieldBox(QRect(1108, pagingTop + 7, 72, 32), QStringLiteral("1"), false);
    p.setPen(text);
    p.drawText(QRect(1186, pagingTop, 60, 46), Qt::AlignVCenter, QStringLiteral("/2Page"));
}

// Draws a button whose outline fills 96 x 32 pixels from topLeft. The primary kind has a red
// gradient and bold text and no outline; the other two are outlines without a fill, told apart by
// how grey they are.
void drawGuideButton(QPainter& p, const QPoint& topLeft, const QString& text, int language, int kind)
{
    // kind 0: primary, 1: secondary, 2: inactive.
    const QRectF rect(topLeft.x() + 0.5, topLeft.y() + 0.5, 95, 31);
    p.setPen(kind == 0 ? Qt::NoPen : QPen(kind == 1 ? QColor(200, 203, 208) : QColor(110, 113, 118), 1));
    if (kind == 0) {
        QLinearGradient g(rect.topLeft(), rect.bottomLeft());
        g.setColorAt(0, kAccent.lighter(108));
        g.setColorAt(1, kAccentDark.lighter(115));
        p.setBrush(g);
    } else {
        p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(rect, 4, 4);
    p.setPen(kind == 2 ? QColor(110, 113, 118) : QColor(Qt::white));
    p.setFont(uiFont(language, 14, kind == 0));
    p.drawText(rect, Qt::AlignCenter, text);
}

void drawGuidePage(const GuidePage& page, int language, int index)
{
    // Needs no transparent fill, because the first thing drawMockWindow() does is to paint the
    // whole page.
    QImage image(kPageW, kPageH, QImage::Format_ARGB32_Premultiplied);
    QPainter p;
    begin(p, image);
    drawMockWindow(p);

    // Shade everything but the highlighted area.
    QPainterPath shade;
    // The highlight is cut out of the shade, not painted over it, so the window keeps its full
    // brightness there. An empty highlight, as on the first page, leaves the whole page dark.
    shade.addRect(QRectF(0, 0, kPageW, kPageH));
    if (!page.highlight.isEmpty()) {
        QPainterPath hole;
        hole.addRoundedRect(QRectF(page.highlight), 6, 6);
        shade = shade.subtracted(hole);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 165));
    p.drawPath(shade);
    if (!page.highlight.isEmpty()) {
        p.setPen(QPen(kAccent.lighter(115), 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        // One pixel larger all round, so that the dashed line frames the area instead of covering
        // its edge.
        p.drawRoundedRect(QRectF(page.highlight).adjusted(-1, -1, 1, 1), 6, 6);
    }

    // The note with its two buttons; the buttons sit exactly on the hot spots.
    const QPoint next = page.next[language];
    const QPoint close = page.close[language];
    // The page count of six is written out here, in the "/ 6" label, and in the table and loop of
    // guidePages(); adding a page means changing them together.
    const bool bLast = index == 5;
    // The note reaches 300 pixels to the left of the leftmost button, but not past x = 12.
    const int left = qMax(12, qMin(next.x(), close.x()) - 300);
    // The right edge is the rightmost button's 96 plus a margin of 18, held within the page:
    // buttons at 653 and 757 give a note from 353 to 871, while one at 1148 would reach 1262 and
    // is held at 1250.
    const int right = qMin(kPageW - 8, qMax(next.x(), close.x()) + 96 + 18);
    // 150 pixels for title and body above the buttons, the buttons' 32, and 18 below. With the
    // buttons at y = 315 the note starts at 165.
    const QRect note(left, next.y() - 150, right - left, 150 + 32 + 18);
    if (!page.highlight.isEmpty()) {
        // The pointer leaves the note from the edge that faces the highlight, which assumes that
        // the note lies wholly above or below it. On the second page the note's top, 234, is below
        // the highlight's last row, 207, so the line goes up from the note to y = 209.
        const QPointF from(note.center().x(), note.top() > page.highlight.bottom() ? note.top() : note.bottom());
        // The target follows the middle of the note but stays 10 pixels inside the highlight's
        // sides, so a highlight must be more than 20 wide. For the English lock page the note's
        // middle is at 927 and the highlight spans 1162 to 1191, so the line ends at 1172.
        const QPointF to(qBound(page.highlight.left() + 10, note.center().x(), page.highlight.right() - 10),
                         note.top() > page.highlight.bottom() ? page.highlight.bottom() + 2 : page.highlight.top() - 2);
        p.setPen(QPen(kAccent.lighter(115), 2));
        p.drawLine(from, to);
        p.setBrush(kAccent.lighter(115));
        p.drawEllipse(to, 4, 4);
    }
    p.setPen(QPen(QColor(96, 99, 105), 1));
    p.setBrush(QColor(50, 52, 56));
    // Painted after the shade and the pointer, so the note stays bright and covers the near end of
    // the line.
    p.drawRoundedRect(QRectF(note).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.fillRect(QRect(note.left() + 24, note.top() + 22, 4, 24), kAccent);
    p.setPen(Qt::white);
    p.setFont(uiFont(language, 20, true));
    p.drawText(QRect(note.left() + 38, note.top() + 16, note.width() - 60, 36), Qt::AlignVCenter,
               page.text[language].title);
    p.setPen(QColor(205, 208, 212));
    p.setFont(uiFont(language, 14));
    // The text area ends at 58 + 80 = 138, 12 above the buttons. Text that does not fit is cut off
    // at its edge, so look at the result in both languages after changing a body.
    p.drawText(QRect(note.left() + 24, note.top() + 58, note.width() - 48, 80), Qt::TextWordWrap,
               page.text[language].body);
    p.setPen(QColor(140, 144, 150));
    p.setFont(uiFont(0, 13));
    p.drawText(QRect(note.left() + 24, next.y(), 80, 32), Qt::AlignVCenter, QStringLiteral("%1 / 6").arg(index + 1));

    const QString strNext = language == 1 ? QStringLiteral("下一步") : QStringLiteral("Next");
    const QString strClose = language == 1 ? QStringLiteral("关闭") : QStringLiteral("Skip");
    const QString strDone = language == 1 ? QStringLiteral("完成") : QStringLiteral("Finish");
    // On the last page equal positions mean that there is one button, Finish. If they differ, Next
    // is still drawn in its place but greyed out; in the table the English last page is the first
    // case and the Chinese one the second.
    if (bLast && next == close) {
        drawGuideButton(p, close, strDone, language, 0);
    } else if (bLast) {
        drawGuideButton(p, next, strNext, language, 2);
        drawGuideButton(p, close, strDone, language, 0);
    } else {
        drawGuideButton(p, next, strNext, language, 0);
        drawGuideButton(p, close, strClose, language, 1);
    }
    p.end();
    // The first arg() fills in the language folder and the second the page number, counted from 1:
    // guide1.png to guide6.png in each folder.
    save(image,
         QStringLiteral("Guide/images/%1/guide%2.png")
             .arg(language == 1 ? QStringLiteral("CN") : QStringLiteral("en"))
             .arg(index + 1));
}

void guidePages()
{
    // In tour order; the position in the table becomes the page number. Where the two buttons
    // differ they are 104 apart, a button's 96 plus a gap of 8. These numbers move only what is
    // drawn, so an area that reacts to clicks has to be kept in step separately.
    const GuidePage pages[6] = {
        {QRect(),
         {QPoint(653, 315), QPoint(579, 296)},
         {QPoint(757, 315), QPoint(683, 296)},
         {{QStringLiteral("Welcome to Plakard Lite"),
           QStringLiteral("Compose programs, plan when they play and release them to your signage terminals. "
                          "This short tour shows where everything is.")},
          {QStringLiteral("欢迎使用 Plakard Lite"),
           QStringLiteral("制作节目、安排播放时间并发布到信息发布终端。本向导带您快速了解各项功能的位置。")}}},
        {QRect(315, 72, 640, 136),
         {QPoint(473, 384), QPoint(570, 365)},
         {QPoint(577, 384), QPoint(674, 365)},
         {{QStringLiteral("Start from the Control Panel"),
           QStringLiteral("Create a program, build a schedule or insert a text with the three buttons of the "
                          "home page.")},
          {QStringLiteral("从控制面板开始"), QStringLiteral("使用首页的三个按钮新建节目、制作日程或插播文字。")}}},
        {QRect(14, 296, 1230, 392),
         {QPoint(820, 232), QPoint(838, 232)},
         {QPoint(924, 232), QPoint(942, 232)},
         {{QStringLiteral("Your programs"),
           QStringLiteral("Every saved program is listed here, as cards or as a table (the button at the right "
                          "of the filters). Filter by name, resolution or date; edit, preview or release from each "
                          "entry.")},
          {QStringLiteral("您的节目"),
           QStringLiteral(
               "所有已保存的节目都列在这里，可显示为卡片或表格（筛选栏右侧的按钮切换）。可按名称、分辨率或日期筛选，"
               "并可对每个节目编辑、预览或发布。")}}},
        {QRect(1162, 2, 30, 28),
         {QPoint(969, 219), QPoint(1044, 219)},
         {QPoint(1073, 219), QPoint(1148, 219)},
         {{QStringLiteral("Lock the screen"),
           QStringLiteral("Stepping away? The lock button covers the window until your password is typed again.")},
          {QStringLiteral("锁定屏幕"), QStringLiteral("暂时离开时，锁定按钮会遮住窗口，直到再次输入您的密码。")}}},
        {QRect(1056, 2, 70, 28),
         {QPoint(1044, 219), QPoint(1044, 219)},
         {QPoint(1148, 219), QPoint(1148, 219)},
         {{QStringLiteral("Your account"),
           QStringLiteral("Change your login password or the automatic login from the menu beside your user "
                          "name.")},
          {QStringLiteral("您的账户"), QStringLiteral("在用户名旁的菜单中修改登录密码或自动登录设置。")}}},
        {QRect(1124, 2, 32, 28),
         {QPoint(571, 366), QPoint(433, 366)},
         {QPoint(571, 366), QPoint(537, 366)},
         {{QStringLiteral("Help is always at hand"),
           QStringLiteral("Open this guide again, read the user manual or switch the language from the Help menu.")},
          {QStringLiteral("随时获取帮助"), QStringLiteral("可从帮助菜单再次打开本向导、查看用户手册或切换语言。")}}},
    };
    // Twelve pictures in all. The language number doubles as the index into the arrays of
    // GuidePage, so 0 must stay English and 1 Chinese.
    for (int language = 0; language < 2; ++language) {
        for (int i = 0; i < 6; ++i)
            drawGuidePage(pages[i], language, i);
    }
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used. It also takes its own options out
    // of argc and argv, so it is made before the folder is read from argv[1].
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <Velmora/ui folder>\n", argv[0]);
        return 2;
    }
    // Has to come before the first save(). Among the calls below the order is free, since each one
    // writes its own files and this path is all they share.
    g_root = QString::fromLocal8Bit(argv[1]);
    save(logo(24), QStringLiteral("TitleBar/images/MainFrame/logo_new.png"));
    // The format is passed because save() would otherwise write PNG data whatever the file's
    // ending. The icon holds this one 48 pixel size.
    save(logo(48), QStringLiteral("TitleBar/images/Common/logo.ico"), "ico");
    titleButtons();
    userAreaButtons();
    menuIcons();
    languageFlags();
    aboutLogo();
    lockPicture();
    guidePages();
    // Also returned when a picture could not be written; messages on stderr are the sign of that.
    return 0;
}
